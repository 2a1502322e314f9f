// quillorne-error-sound: writes the short error sound, a falling two-note chime.
//   quillorne-error-sound OUT.wav
// 16-bit mono PCM at 22050 Hz, about a third of a second, each note with a soft attack and an
// exponential decay so that it does not click.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

static void Put_32(std::vector<uint8_t>* out, uint32_t value) {
    for (int i = 0; i < 4; i++) out->push_back((uint8_t)(value >> (8 * i)));
}
static void Put_16(std::vector<uint8_t>* out, uint16_t value) {
    out->push_back((uint8_t)value);
    out->push_back((uint8_t)(value >> 8));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillorne-error-sound OUT.wav\n");
        return 2;
    }
    const int rate = 22050;
    const double pi = 3.14159265358979323846;
    const double notes[2] = {880.0, 587.33};  // A5 then D5
    const int note_samples = rate * 16 / 100;
    std::vector<int16_t> samples;
    for (int n = 0; n < 2; n++) {
        for (int i = 0; i < note_samples; i++) {
            double t = (double)i / rate;
            double attack = i < 110 ? i / 110.0 : 1.0;
            double envelope = attack * std::exp(-t * 14.0);
            double wave = std::sin(2 * pi * notes[n] * t) + 0.25 * std::sin(4 * pi * notes[n] * t);
            samples.push_back((int16_t)std::lround(wave / 1.25 * envelope * 0.6 * 32767.0));
        }
    }
    std::vector<uint8_t> file;
    uint32_t data_size = (uint32_t)(samples.size() * 2);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    Put_32(&file, 36 + data_size);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put_32(&file, 16);
    Put_16(&file, 1);  // PCM
    Put_16(&file, 1);  // mono
    Put_32(&file, rate);
    Put_32(&file, rate * 2);
    Put_16(&file, 2);
    Put_16(&file, 16);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    Put_32(&file, data_size);
    for (int16_t s : samples) Put_16(&file, (uint16_t)s);

    FILE* out = fopen(argv[1], "wb");
    int ok = out && fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && fclose(out) != 0) ok = 0;
    if (!ok) {
        fprintf(stderr, "quillorne-error-sound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
