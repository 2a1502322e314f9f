// quillorne-fuzz-corpus OUT_DIR: writes the seed corpora of the fuzz targets, one folder per
// target (preset, bitmap, frames, command_line, system_ini, xscreensaver), from the program's own record code
// and a small BMP encoder of every layout the loader takes. Nothing here is committed; the
// fuzz script runs this program before each campaign and adds the medium's presets.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "kaleidoscope/scope.h"
#include "settings/plasma_settings.h"
#include "slides/colour_slides.h"

// Builds seeds in memory as byte vectors and writes each as one file. Low-level helpers append
// little-endian fields, picture encoders assemble whole files from them, and wrappers add what a
// target expects around the payload: a leading control byte, or NUL separators. One function per
// kind of seed holds a table of cases, numbers or names the files and passes them to Save. Success
// travels back as 0 or 1, combined with a bitwise and, so one failed write does not stop the rest.
// The preset seeds alone go through shared program state, the global Plasma_Settings.
typedef std::vector<uint8_t> Bytes;

// The root folder; main must set it before the first Save, which builds its paths from it.
static std::string Out;

// Creates one folder level only, so Out itself must exist already. A file of the same name is
// overwritten.
static int Save(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::string dir = Out + "/" + folder;
    // The result is ignored because the folder usually exists from an earlier seed; a real failure
    // shows up when fopen fails.
    mkdir(dir.c_str(), 0755);
    FILE* file = fopen((dir + "/" + name).c_str(), "wb");
    if (!file) return 0;
    // An empty seed is valid: nothing is written, and the zero count still matches the size below.
    size_t written = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), file);
    // fclose comes first in the test so that the file is closed even after a short write; buffered
    // data may also fail only at this point.
    return fclose(file) == 0 && written == bytes.size();
}

// Keeps the low 16 bits and drops the rest, which lets Put32 pass v >> 16 unmasked.
static void Put16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
static void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A picture of w x h: colour of pixel (x, y) as 0xRRGGBB; black is the transparent colour.
static uint32_t Pixel(int x, int y, int w, int h) {
    // y % w starts the disc again every w rows, so a 16 x 64 strip shows four discs, one per
    // square frame, while the green below still rises over the full height.
    int cx = x - w / 2, cy = y % w - w / 2;
    if (cx * cx + cy * cy > (w / 2) * (w / 2)) return 0;
    // The constant blue part keeps a pixel inside the disc from ever being black. In a 16 x 16
    // picture, pixel (8, 8) gives 8 * 255 / 16 = 127 for red and green, thus 0x7F7F80.
    return (uint32_t)((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x80);
}

// Uncompressed BMP with the 40-byte header: 1, 4, 8 (palette), 16 (5:6:5 bit fields), 24 or 32.
static Bytes Bmp(int w, int h, int bits, bool top_down = false) {
    int palette = bits <= 8 ? (1 << bits) : 0;
    int masks = bits == 16 ? 12 : 0;
    // Rows are padded to a multiple of 4 bytes: one 24-bit pixel gives (24 + 31) / 32 = 1 word, so
    // 4 bytes for 3 bytes of colour.
    int row = ((w * bits + 31) / 32) * 4;
    // The pixels start after the file header, info header, masks and palette, so this sum must
    // match what is appended below: 14 + 40 + 12 = 66 for 16 bits, 14 + 40 + 1024 = 1078 for 8
    // bits.
    uint32_t offset = 14 + 40 + masks + palette * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + (uint32_t)(row * h));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, (uint32_t)w);
    // A negative height marks rows stored from the top; the cast keeps its two's complement bits,
    // so -32 is written as 0xFFFFFFE0.
    Put32(b, (uint32_t)(top_down ? -h : h));
    Put16(b, 1);
    Put16(b, (uint32_t)bits);
    // Compression 3 announces the three colour masks that follow the header; 0 means plain pixels.
    Put32(b, bits == 16 ? 3 : 0);
    Put32(b, (uint32_t)(row * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, (uint32_t)palette);
    Put32(b, 0);
    if (bits == 16) {
        Put32(b, 0xF800);
        Put32(b, 0x07E0);
        Put32(b, 0x001F);
    }
    // Entries are stored as blue, green, red and a zero byte. With 16 colours, entry 1 has level
    // 17 and becomes 17, 238, 255, 0.
    for (int i = 0; i < palette; i++) {
        int level = palette == 2 ? i * 255 : i * 255 / (palette - 1);
        b.push_back((uint8_t)level);
        b.push_back((uint8_t)(255 - level));
        b.push_back((uint8_t)(i & 1 ? 255 : 0));
        b.push_back(0);
    }
    for (int r = 0; r < h; r++) {
        // The rows go out in file order; without top_down the first one written is the bottom row,
        // y = h - 1.
        int y = top_down ? r : h - 1 - r;
        // The zero fill supplies the row padding and the fourth byte of 32-bit pixels, and the
        // palette branch needs it because it ors indices into the bytes.
        Bytes line((size_t)row, 0);
        for (int x = 0; x < w; x++) {
            uint32_t c = Pixel(x, y, w, h);
            uint8_t red = (uint8_t)(c >> 16), green = (uint8_t)(c >> 8), blue = (uint8_t)c;
            if (bits == 24 || bits == 32) {
                int at = x * (bits / 8);
                line[at] = blue;
                line[at + 1] = green;
                line[at + 2] = red;
            } else if (bits == 16) {
                // The shifts must agree with the masks written above: 0x7F7F80 becomes 15, 31 and
                // 16, packed as 0x7BF0.
                uint16_t v = (uint16_t)((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
                line[x * 2] = (uint8_t)v;
                line[x * 2 + 1] = (uint8_t)(v >> 8);
            } else {
                int index = c ? (int)((red + green) % palette) : 0;
                int per_byte = 8 / bits;
                // The leftmost pixel takes the highest bits of its byte. At 1 bit, x = 10 lies in
                // byte 1 with shift 7 - 2 = 5; at 8 bits the shift is always 0.
                int shift = (per_byte - 1 - x % per_byte) * bits;
                line[x / per_byte] |= (uint8_t)(index << shift);
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// Run-length coded 8-bit picture: each row a run of one index per half, end of line, end of file.
static Bytes Rle8(int w, int h) {
    Bytes data;
    for (int y = 0; y < h; y++) {
        data.push_back((uint8_t)(w / 2));
        data.push_back((uint8_t)(y & 1 ? 1 : 0));
        data.push_back((uint8_t)(w - w / 2));
        data.push_back(2);
        data.push_back(0);
        data.push_back(0);
    }
    // The coded data is built before the headers because they need its length: 16 rows of 6 bytes
    // and this end mark make 98.
    data.push_back(0);
    data.push_back(1);
    uint32_t offset = 14 + 40 + 256 * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + (uint32_t)data.size());
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, (uint32_t)w);
    Put32(b, (uint32_t)h);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 1);
    Put32(b, (uint32_t)data.size());
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    // The multiplier repeats i in the blue, green and red bytes and leaves the fourth 0, which
    // makes a grey ramp.
    for (int i = 0; i < 256; i++) Put32(b, (uint32_t)(i * 0x010101));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 12-byte (OS/2) header with a 24-bit picture.
static Bytes Core24(int w, int h) {
    int row = ((w * 24 + 31) / 32) * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 26 + (uint32_t)(row * h));
    Put32(b, 0);
    Put32(b, 26);
    Put32(b, 12);
    Put16(b, (uint32_t)w);
    Put16(b, (uint32_t)h);
    Put16(b, 1);
    Put16(b, 24);
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < row; x++) b.push_back(x < w * 3 ? (uint8_t)(Pixel(x / 3, y, w, h) >> (8 * (x % 3))) : 0);
    return b;
}

static Bytes Prefixed(uint8_t first, const Bytes& rest) {
    Bytes b(rest.size() + 1);
    b[0] = first;
    std::copy(rest.begin(), rest.end(), b.begin() + 1);
    return b;
}

// Takes a snapshot of the global settings, so the caller must fill them first; the byte changed
// below is changed in the copy only.
static Bytes Record(int depth_code) {
    Plasma_Settings_Record* s = &Plasma_Settings;
    uint8_t bytes[PLASMA_SETTINGS_SIZE];
    memcpy(bytes, s, sizeof bytes);
    bytes[0x14] = (uint8_t)depth_code;  // a gap: the fuzz target reads the depth from it
    return Bytes(bytes, bytes + sizeof bytes);
}

static int Presets() {
    int ok = 1, n = 0;
    struct Look {
        const char* title;
        int kaleidoscope, slides, background, scope, shape, symmetry, multi;
    };
    static const Look looks[] = {
        {"Plain plasma", 0, 0, BACKGROUND_NONE, 0, SCOPE_CIRCLE, 0, 0},
        {"Three plasmas", 0, 0, BACKGROUND_NONE, 0, SCOPE_CIRCLE, 3, 1},
        {"Kaleidoscope", 1, 0, BACKGROUND_NONE, 1, SCOPE_STAR, 0, 0},
        {"Gradient slides", 1, 1, BACKGROUND_COLOUR_GRADIENT, 0, SCOPE_DIAMOND, 0, 0},
        {"Gradual slides", 1, 1, BACKGROUND_GRADUAL_FILL, 1, SCOPE_ELLIPSE, 0, 0},
        {"Still plasma slides", 1, 1, BACKGROUND_STILL_PLASMA, 0, SCOPE_CIRCLE, 0, 0},
        {"Moving plasma slides", 1, 1, BACKGROUND_MOVING_PLASMA, 1, SCOPE_CUSTOM, 0, 0},
        {"Sine waves", 1, 1, BACKGROUND_SINE_WAVES, 0, SCOPE_CIRCLE, 0, 1},
        {"Four-fold", 0, 0, BACKGROUND_NONE, 1, SCOPE_DIAMOND, 2, 0},
        {"Eight-fold", 0, 0, BACKGROUND_NONE, 0, SCOPE_CIRCLE, 1, 1},
    };
    for (const Look& look : looks) {
        // Starting from the defaults each time keeps one look's settings out of the next.
        Set_Default_Plasma_Settings();
        Plasma_Settings_Record& s = Plasma_Settings;
        snprintf(s.title, sizeof s.title, "%s", look.title);
        s.kaleidoscope_on = look.kaleidoscope;
        s.slides_on = look.slides;
        s.background = look.background;
        s.scope_on = look.scope;
        s.scope_shape = look.shape;
        s.symmetry = look.symmetry;
        s.multi_colour = look.multi;
        s.titles_on = 1;
        snprintf(s.custom_scope_path, sizeof s.custom_scope_path, "Data\\Bmp\\Overlays\\Ring.bmp");
        for (int i = 0; i < 4; i++) {
            s.object_selected[i] = 1;
            s.object_frequency[i] = 50;
        }
        // Ten looks with n % 5 give each code from 0 to 4 to two seeds.
        ok &= Save("preset", "seed" + std::to_string(n) + ".dat", Record(n % 5));
        n++;
    }
    return ok;
}

static int Bitmaps() {
    int ok = 1;
    struct Picture {
        const char* name;
        Bytes bytes;
    };
    const Picture pictures[] = {
        {"frame16_24", Bmp(16, 16, 24)},       {"strip16x64_24", Bmp(16, 64, 24)},
        {"frame16_32", Bmp(16, 16, 32)},       {"frame16_16", Bmp(16, 16, 16)},
        {"frame16_8", Bmp(16, 16, 8)},         {"frame16_4", Bmp(16, 16, 4)},
        {"frame16_1", Bmp(16, 16, 1)},         {"topdown16_24", Bmp(16, 32, 24, true)},
        {"rle8_16", Rle8(16, 16)},             {"core24_8", Core24(8, 8)},
        {"wide40x8_24", Bmp(40, 8, 24)},       {"tiny1_24", Bmp(1, 1, 24)},
    };
    // Every picture is tried in every role, also where its shape does not suit it: 4 roles by 12
    // pictures make 48 files.
    for (int role = 0; role < 4; role++)
        for (const Picture& p : pictures)
            ok &= Save("bitmap", std::to_string(role) + "_" + p.name + ".bin", Prefixed((uint8_t)role, p.bytes));
    for (const Picture& p : pictures) {
        // The frames target computes 1 + (first & 3) % 3 copies and saves when bit 7 is set: 0
        // means one copy and a cancelled dialog, 0x82 means three copies, saved.
        ok &= Save("frames", std::string("one_") + p.name + ".bin", Prefixed(0, p.bytes));
        ok &= Save("frames", std::string("three_saved_") + p.name + ".bin", Prefixed(0x82, p.bytes));
    }
    return ok;
}

// NUL goes between words and not after the last, since the target would turn a trailing one into
// an extra empty argument. Its raw command line pass stops at the first NUL, so from these seeds
// it sees only the first word.
static Bytes Words(std::initializer_list<const char*> words) {
    Bytes b;
    bool first = true;
    for (const char* w : words) {
        if (!first) b.push_back(0);
        first = false;
        b.insert(b.end(), w, w + strlen(w));
    }
    return b;
}

static int Command_Lines() {
    // Besides ordinary switches these hold edge cases: a number too large for 64 bits, a journey
    // at the target's upper bound of 500, an unknown option, and --preset without its value.
    const Bytes lines[] = {
        Words({"quillorne"}),
        Words({"quillorne", "/s"}),
        Words({"quillorne", "/c"}),
        Words({"quillorne", "/p", "1234"}),
        Words({"quillorne", "-P:1234"}),
        Words({"quillorne", "/l", "99999999999999999999"}),
        Words({"quillorne", "/a", "5678"}),
        Words({"quillorne", "/c:4567"}),
        Words({"C:\\Program Files\\Quillorne.scr", "/S"}),
        Words({"quillorne", "--root"}),
        Words({"quillorne", "--window", "--fps"}),
        Words({"quillorne", "--window-id", "0x2a00007"}),
        Words({"quillorne", "-window-id=12345", "-no-fps"}),
        Words({"quillorne", "--preset", "/tmp/Aurora.DAT", "--journey", "30"}),
        Words({"quillorne", "--journey=500", "--help"}),
        Words({"quillorne", "-root", "extra"}),
        Words({"quillorne", "--bogus"}),
        Words({"quillorne", "--preset"}),
    };
    int ok = 1, n = 0;
    for (const Bytes& line : lines) ok &= Save("command_line", "seed" + std::to_string(n++) + ".bin", line);
    return ok;
}

// Measures with strlen, so a text cannot contain a NUL itself; With_Defaults adds that byte
// separately.
static Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

static int System_Ini() {
    // The cases vary what the edit has to find: no text at all, an existing entry, a section
    // without one or in other case, a repeated section, an unclosed header, a last line without a
    // break, and a key without "=".
    const Bytes files[] = {
        Text(""),
        Text("[boot]\r\nshell=Explorer.exe\r\nSCRNSAVE.EXE=C:\\WINDOWS\\OLD.SCR\r\nsystem.drv=system.drv\r\n\r\n"
             "[386Enh]\r\nwoafont=dosapp.fon\r\n"),
        Text("[drivers]\nwave=mmsound.drv\n[Boot]\nshell=Explorer.exe\n"),
        Text("; comment\n[boot]\n  scrnsave.exe = old.scr  \n[boot]\nSCRNSAVE.EXE=second.scr\n"),
        Text("[boot"),
        Text("[386Enh]\r\nEMMExclude=C000-CFFF"),
        Text("\r\n\r\n[ boot ]\r\n=novalue\r\nSCRNSAVE.EXE\r\n"),
    };
    int ok = 1, n = 0;
    for (const Bytes& file : files) ok &= Save("system_ini", "seed" + std::to_string(n++) + ".ini", file);
    return ok;
}

// A null app_defaults leaves the separator out, while an empty string still writes it; the target
// ends up with empty app-defaults in both cases, but by different paths.
static Bytes With_Defaults(const char* file, const char* app_defaults) {
    Bytes b = Text(file);
    if (app_defaults) {
        b.push_back(0);
        Bytes d = Text(app_defaults);
        b.insert(b.end(), d.begin(), d.end());
    }
    return b;
}

static int XScreenSaver_Files() {
    // In the resulting file each list line ends in a literal \n, and a further backslash at the
    // line's end continues the resource; the flame line lacks that backslash and so ends the list.
    const char* programs =
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:10:00\n"
        "mode:\t\trandom\n"
        "programs:\t\t\t\t\t\t\t      \\\n"
        "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
        "  GL: \t\t\t\tsuperquadrics -root\t\t    \\n\\\n"
        "- \t\t\t\tflame -root\t\t\t    \\n\n"
        "\n"
        "pointerPollTime:    0:00:05\n";
    const char* app_defaults = "*mode: random\n*programs:\t\t\t\t\t\t\t      \\\n  attraction -root \\n\\\n  xflame -root\n";
    const Bytes files[] = {
        With_Defaults("", nullptr),
        With_Defaults(programs, nullptr),
        With_Defaults("timeout: 0:05:00\n", app_defaults),
        With_Defaults("programs: \"Quillorne\"  /opt/quillorne/bin/quillorne --root \\n\n", nullptr),
        With_Defaults("programs:\n", app_defaults),
        With_Defaults("programs: maze -root \\n\\\n", ""),
    };
    int ok = 1, n = 0;
    for (const Bytes& file : files) ok &= Save("xscreensaver", "seed" + std::to_string(n++) + ".bin", file);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillorne-fuzz-corpus OUT_DIR\n");
        return 2;
    }
    Out = argv[1];
    mkdir(Out.c_str(), 0755);
    // A plain & runs all five writers even after one fails, where && would skip the rest; it works
    // because each returns exactly 0 or 1.
    int ok = Presets() & Bitmaps() & Command_Lines() & System_Ini() & XScreenSaver_Files();
    if (!ok) fprintf(stderr, "quillorne-fuzz-corpus: could not write every seed into %s\n", Out.c_str());
    return ok ? 0 : 1;
}
