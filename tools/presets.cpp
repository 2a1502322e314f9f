// quillorne-presets: writes preset files through the program's own record code, from a readable
// description file.
//   quillorne-presets DESCRIPTIONS OUT_DIR [OBJECTS_DIR]
// DESCRIPTIONS holds "key = value" lines; "#" starts a comment. "preset = NAME.DAT" starts a
// preset from the defaults of a 1024 x 768 x 32 display; the lines after it change the fields
// that give it its look, until the next "preset" line. OBJECTS_DIR, when given, is the object
// folder the presets go with: its numbered sets (0.bmp, 1.bmp, ...) are the ones "objects"
// can select. See data/presets.txt for every key.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "shell/globals.h"
#include "slides/objects.h"

namespace {

// Fields that a description sets by their record name, one number each.
enum Field_Kind { INT32, FLOAT32, FLOAT64 };
// One plain numeric setting: its key, its byte offset in the record, its stored type and its
// inclusive limits. The limits are doubles, which hold every 32-bit integer exactly, so one range
// check serves all three kinds.
struct Number_Field {
    const char* name;
    size_t offset;
    Field_Kind kind;
    double low, high;
};

// The key text and the offset both come from the member's name, so they cannot drift apart. The
// kind is given by hand and must match the member's real type, because Store_Number copies exactly
// that many bytes.
#define NUMBER(field, kind, low, high) {#field, offsetof(Plasma_Settings_Record, field), kind, low, high}
// Apply_Key searches this table only after its own named keys. The main loop lowers keys before
// the lookup, so an entry must be spelled in lower case to be found.
const Number_Field Number_Fields[] = {
    NUMBER(multi_colour, INT32, 0, 1),
    NUMBER(contrast, INT32, 1, 60),
    NUMBER(speed, FLOAT64, 1, 499),
    NUMBER(ripples, FLOAT32, -1000, 1000),
    NUMBER(interference, FLOAT32, -1000, 1000),
    NUMBER(sway, FLOAT32, -1000, 1000),
    NUMBER(complexity, INT32, 0, 10000),
    NUMBER(blend_mode, INT32, 0, 16),
    NUMBER(preview_active, INT32, 0, 1),
    NUMBER(invert_colour, INT32, 0, 1),
    NUMBER(stretch, INT32, 0, 1),
    NUMBER(granularity, INT32, 0, 4096),
    NUMBER(brighten, INT32, 0, 1),
    NUMBER(darken_red, INT32, 0, 8),
    NUMBER(darken_green, INT32, 0, 8),
    NUMBER(darken_blue, INT32, 0, 8),
    NUMBER(slide_speed, FLOAT64, 0, 1000),
    NUMBER(gradient_variable, INT32, 0, 1000),
    NUMBER(gradient_brightness, INT32, 0, 255),
    NUMBER(zone_frequency, INT32, 0, 100000),
    NUMBER(zone_duration, INT32, 0, 100000),
    NUMBER(multicolour_zones, INT32, 0, 1),
    NUMBER(shape_kind, INT32, 0, 100),
    NUMBER(shape_size, INT32, 0, 1000),
    NUMBER(shape_frequency, INT32, 0, 100000),
    NUMBER(slide_direction, INT32, 0, 3),
    NUMBER(direction_change_frequency, INT32, 0, 100000),
    NUMBER(vsync, INT32, 0, 1),
    NUMBER(ignore_fps, INT32, 0, 1),
    NUMBER(plasma_ignore_fps, INT32, 0, 1),
    NUMBER(random_colour_interval, FLOAT64, 0, 100000),
    NUMBER(wave_density, FLOAT64, 0, 1),
    NUMBER(fade_light, INT32, 0, 1),
    NUMBER(fade_hue, INT32, 0, 1),
    NUMBER(fade_saturation, INT32, 0, 1),
    NUMBER(random_preset_interval, INT32, 0, 500),
    NUMBER(random_preset_transition_speed, INT32, 0, 800),
    NUMBER(titles_on, INT32, 0, 1),
    NUMBER(wave_pixels_per_frame, INT32, 0, 256),
    NUMBER(wave_variance, INT32, 0, 10000),
    NUMBER(wave_amplitude, INT32, 0, 10000),
    NUMBER(wave_clear_screen, INT32, 0, 1),
    NUMBER(multicolour_waves, INT32, 0, 1),
    NUMBER(wave_band_width, INT32, 1, 256),
};
#undef NUMBER

// Names that a few keys accept besides their numbers, in the order of their values.
const char* const Symmetry_Names[] = {"none", "bipolar", "four-fold", "eight-fold"};
// Apply_Key passes the length, 6, and the highest value, 5, as literals; both have to change along
// with this list. Entries must be lower case, since Parse_Choice lowers the text first.
const char* const Background_Names[] = {"none",         "gradual fill",  "colour gradient",
                                        "still plasma", "moving plasma", "sine waves"};
const char* const Overlay_Names[] = {"circle", "ellipse", "diamond", "star"};

// State carried from line to line. An empty name means that no preset is open. The line and error
// counts run over the whole file, while the name, the selection and the lists belong to one
// preset.
struct Reader {
    std::string file;
    int line = 0;
    int errors = 0;
    int object_sets = 0;
    // The preset being described, and what is applied to its objects once it is complete.
    std::string name;
    // Tells "objects = none", which clears the selection, from a preset without an "objects" line,
    // which keeps the default one. An empty vector alone could not show the difference.
    int selection_given = 0;
    std::vector<int> selection;
    std::vector<double> frequency, animation_speed, object_speed;
};

// Counts the mistake and lets reading go on, so one run reports as many as it can. The count is
// never reset, and once it is above zero Finish_Preset saves nothing more.
void Error(Reader& reader, const std::string& text) {
    fprintf(stderr, "%s:%d: %s\n", reader.file.c_str(), reader.line, text.c_str());
    reader.errors++;
}

// Carriage returns count as blanks, so files with CRLF line ends read the same. Inner blanks stay:
// "  a b " has first 2 and last 4, which gives the three characters "a b".
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast.
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// Accepts the text only as a whole and leaves *out alone on failure. Empty text is refused first,
// because strtod would leave end on the terminator and it would pass as 0.
int Parse_Number(const std::string& text, double* out) {
    if (text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    double value = strtod(text.c_str(), &end);
    // errno catches values out of range, *end catches leftovers as in "12abc", and isfinite
    // refuses "inf" and "nan", which strtod reads as numbers.
    if (errno || *end || !std::isfinite(value)) return 0;
    *out = value;
    return 1;
}

// A number in low..high, or one of the names (its position is the value).
int Parse_Choice(const std::string& text, const char* const* names, int count, int low, int high, int* out) {
    // For the backgrounds, "Still Plasma" and "3" both give 3.
    std::string lower = Lower(text);
    for (int i = 0; i < count; i++)
        if (lower == names[i]) {
            *out = i;
            return 1;
        }
    double value = 0;
    // The range is checked before the cast to int, which would be undefined for a value too large.
    // "2.5" fails the floor test.
    if (!Parse_Number(text, &value) || value != std::floor(value) || value < low || value > high) return 0;
    *out = (int)value;
    return 1;
}

int Parse_Switch(const std::string& text, int* out) {
    std::string lower = Lower(text);
    if (lower == "on" || lower == "1" || lower == "yes") *out = 1;
    else if (lower == "off" || lower == "0" || lower == "no") *out = 0;
    else return 0;
    return 1;
}

// Splits at whitespace only, so "1 2" gives two values while "1,2" fails as one bad word. An empty
// list also fails. After a failure *out may hold the words read so far.
int Parse_List(const std::string& text, std::vector<double>* out) {
    out->clear();
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        double value = 0;
        if (!Parse_Number(word, &value)) return 0;
        out->push_back(value);
    }
    return !out->empty();
}

std::string Format_Number(double value) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits, enough to print the table's
    // largest limit as 100000 rather than with an exponent.
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// Writes straight into the global record without any check. Apply_Key has already tested the range
// and, for INT32, that the number is whole, so the cast loses nothing.
void Store_Number(const Number_Field& field, double value) {
    unsigned char* at = reinterpret_cast<unsigned char*>(&Plasma_Settings) + field.offset;
    if (field.kind == INT32) {
        int32_t v = (int32_t)value;
        memcpy(at, &v, sizeof v);
    } else if (field.kind == FLOAT32) {
        float v = (float)value;
        memcpy(at, &v, sizeof v);
    } else {
        memcpy(at, &value, sizeof value);
    }
}

// "1024x768x32": the index of that display mode in the resolution table.
int Parse_Resolution(const std::string& text, int* out) {
    int width = 0, height = 0, bpp = 0;
    char rest = 0;
    // The %c must find nothing: "1024x768x32" converts three items, but "1024x768x32x" converts
    // four and is refused.
    if (sscanf(text.c_str(), "%dx%dx%d%c", &width, &height, &bpp, &rest) != 3) return 0;
    for (int index = 0; index < RESOLUTION_COUNT; index++) {
        int w = 0, h = 0, b = 0;
        Decode_Resolution(index, &w, &h, &b);
        if (w == width && h == height && b == bpp) {
            *out = index;
            return 1;
        }
    }
    return 0;
}

// Resets the global record as well as the reader's lists, so no value leaks from one preset into
// the next.
void Start_Preset(Reader& reader, const std::string& name) {
    Set_Default_Plasma_Settings();
    reader.name = name;
    reader.selection_given = 0;
    reader.selection.clear();
    reader.frequency.clear();
    reader.animation_speed.clear();
    reader.object_speed.clear();
}

// The object selection and the per-set values (each list is repeated over the selected sets).
void Apply_Objects(Reader& reader) {
    Plasma_Settings_Record& s = Plasma_Settings;
    // This waits until the preset is complete because the value lists may come before the
    // "objects" line, and they can be dealt out only once the selection is known.
    if (reader.selection_given) {
        for (int i = 0; i < MAX_OBJECT_SETS; i++) s.object_selected[i] = 0;
        for (int set : reader.selection) s.object_selected[set] = 1;
    }
    // Counts selected sets only, in rising set number, whatever order the description listed them
    // in. With sets 5, 2 and 9 selected and frequencies "10 20", set 2 gets 10, set 5 gets 20 and
    // set 9 gets 10 again.
    int n = 0;
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        if (!s.object_selected[i]) continue;
        if (!reader.frequency.empty()) s.object_frequency[i] = (int32_t)reader.frequency[n % reader.frequency.size()];
        if (!reader.animation_speed.empty())
            s.object_animation_speed[i] = reader.animation_speed[n % reader.animation_speed.size()];
        if (!reader.object_speed.empty()) s.object_speed[i] = reader.object_speed[n % reader.object_speed.size()];
        n++;
    }
}

// Returns 0 only when the save itself fails. Every path clears the name, which closes the preset
// and keeps the end of the input from finishing it a second time.
int Finish_Preset(Reader& reader, const char* out) {
    if (reader.name.empty()) return 1;
    // After a mistake in the descriptions nothing more is written; the run fails.
    if (reader.errors) {
        reader.name.clear();
        return 1;
    }
    Apply_Objects(reader);
    if (!Plasma_Settings.title[0]) snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", "default");
    std::string path = std::string(out) + "/" + reader.name;
    reader.name.clear();
    if (!Save_Plasma_Settings_To_File(path.c_str())) {
        fprintf(stderr, "quillorne-presets: cannot write %s\n", path.c_str());
        return 0;
    }
    return 1;
}

// Most keys change the global record at once, in line order, so a repeated key overrides the
// earlier one. The object keys only fill the reader, for Apply_Objects to use later. A refused
// value is reported and reading continues.
void Apply_Key(Reader& reader, const std::string& key, const std::string& value) {
    Plasma_Settings_Record& s = Plasma_Settings;
    int choice = 0;
    if (key == "title") {
        if (value.size() >= 64) return Error(reader, "a title this long does not fit the screen");
        snprintf(s.title, sizeof s.title, "%s", value.c_str());
    } else if (key == "resolution") {
        if (!Parse_Resolution(value, &choice)) return Error(reader, "resolution is WIDTHxHEIGHTxBPP of the table");
        s.resolution = choice;
    } else if (key == "colour") {
        int red = 0, green = 0, blue = 0;
        char rest = 0;
        // The blank before %c skips spaces, so a fourth number such as in "10 20 30 40" is caught
        // and makes the count 4.
        if (sscanf(value.c_str(), "%d %d %d %c", &red, &green, &blue, &rest) != 3 || red < 0 || red > 255 ||
            green < 0 || green > 255 || blue < 0 || blue > 255)
            return Error(reader, "colour is three numbers 0..255: red green blue");
        s.colour_red = (uint8_t)red;
        s.colour_green = (uint8_t)green;
        s.colour_blue = (uint8_t)blue;
    } else if (key == "symmetry") {
        if (!Parse_Choice(value, Symmetry_Names, 4, 0, 3, &choice))
            return Error(reader, "symmetry is none, bipolar, four-fold or eight-fold");
        s.symmetry = choice;
    } else if (key == "kaleidoscope") {
        if (!Parse_Switch(value, &choice)) return Error(reader, "kaleidoscope is on or off");
        s.kaleidoscope_on = choice;
        // The kaleidoscope folds an unmirrored picture.
        if (choice) s.symmetry = 0;
    } else if (key == "slides") {
        if (!Parse_Switch(value, &choice)) return Error(reader, "slides is on or off");
        s.slides_on = choice;
        // The slides are always drawn through the kaleidoscope.
        if (choice) {
            s.kaleidoscope_on = 1;
            s.symmetry = 0;
        }
    } else if (key == "background") {
        if (!Parse_Choice(value, Background_Names, 6, 0, 5, &choice))
            return Error(reader, "background is none, gradual fill, colour gradient, still plasma, moving plasma or sine waves");
        s.background = choice;
    } else if (key == "overlay") {
        // Tested before the names because "off" is not a shape. The stored shape is left as it
        // was.
        if (Lower(value) == "off") {
            s.scope_on = 0;
            return;
        }
        if (!Parse_Choice(value, Overlay_Names, 4, 0, 3, &choice))
            return Error(reader, "overlay is off, circle, ellipse, diamond or star");
        s.scope_on = 1;
        s.scope_shape = choice;
    } else if (key == "objects") {
        reader.selection_given = 1;
        reader.selection.clear();
        std::string lower = Lower(value);
        if (lower == "none") return;
        if (lower == "all") {
            for (int i = 0; i < reader.object_sets; i++) reader.selection.push_back(i);
            return;
        }
        std::vector<double> sets;
        if (!Parse_List(value, &sets)) return Error(reader, "objects is all, none or a list of set numbers");
        // Everything kept here is below MAX_OBJECT_SETS, which Apply_Objects relies on when it
        // uses the values as indexes. With ten sets in the folder, 12 is dropped silently but 300
        // is an error.
        for (double set : sets) {
            if (set != std::floor(set) || set < 0 || set >= MAX_OBJECT_SETS)
                return Error(reader, "an object set number is 0..249");
            // A set the object folder does not hold is left out, as the saver would leave it.
            if ((int)set < reader.object_sets) reader.selection.push_back((int)set);
        }
    } else if (key == "object_frequency" || key == "object_animation_speed" || key == "object_speed") {
        // A reference, so parsing fills the reader's own list. Values are checked after they are
        // stored, which does no harm: an error keeps this preset from being saved.
        std::vector<double>& list = key == "object_frequency"         ? reader.frequency
                                    : key == "object_animation_speed" ? reader.animation_speed
                                                                      : reader.object_speed;
        if (!Parse_List(value, &list)) return Error(reader, key + " is a list of numbers");
        double high = key == "object_frequency" ? 200 : key == "object_animation_speed" ? 500 : 100;
        for (double v : list)
            if (v < 0 || v > high) return Error(reader, key + " values are 0.." + std::to_string((int)high));
    } else {
        // A key that matches returns from inside the loop, whether its value is stored or refused,
        // so running off the end means the key is unknown.
        for (const Number_Field& field : Number_Fields) {
            if (key != field.name) continue;
            double number = 0;
            if (!Parse_Number(value, &number) || number < field.low || number > field.high ||
                (field.kind == INT32 && number != std::floor(number)))
                return Error(reader, key + " is a number " + Format_Number(field.low) + ".." +
                                         Format_Number(field.high));
            Store_Number(field, number);
            return;
        }
        Error(reader, "unknown key '" + key + "'");
    }
}

// Counts upwards from 0.bmp and stops at the first gap: with 0, 1 and 3 present the result is 2.
// Without a folder it is 0, and then every valid number in an "objects" line is left out.
int Count_Object_Sets(const char* folder) {
    if (!folder) return 0;
    int count = 0;
    struct stat st;
    while (count < MAX_OBJECT_SETS &&
           stat((std::string(folder) + "/" + std::to_string(count) + ".bmp").c_str(), &st) == 0)
        count++;
    return count;
}

// A preset's file name: a plain name ending in ".DAT", so the saver's search finds it.
int Valid_Preset_Name(const std::string& name) {
    // Five characters is the shortest fit, as in "a.DAT", and makes the size() - 4 below valid.
    // Refusing both slashes keeps the file directly inside OUT_DIR.
    if (name.size() < 5 || name.size() > 200 || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name[0] == '.')
        return 0;
    return Lower(name.substr(name.size() - 4)) == ".dat";
}

}  // namespace

// Reads the descriptions line by line. A preset is written only when the next "preset" line or the
// end of the input closes it, so its own mistakes are known by then. Exits with 2 for wrong usage,
// and with 1 for unreadable input, any mistake, a failed save or no preset.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: quillorne-presets DESCRIPTIONS OUT_DIR [OBJECTS_DIR]\n");
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        fprintf(stderr, "quillorne-presets: cannot read %s\n", argv[1]);
        return 1;
    }
    const char* out = argv[2];
    // The result is ignored since the folder may already exist. Only the last folder is made, not
    // its parents; if it is missing, the saves fail and report it.
    mkdir(out, 0755);
    // Set before the first Start_Preset, so the defaults are made for this display and not for the
    // machine the tool runs on.
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = 32;
    Reader reader;
    reader.file = argv[1];
    reader.object_sets = Count_Object_Sets(argc == 4 ? argv[3] : nullptr);
    // The defaults select every loaded set; the tool has loaded none, so it says how many there are.
    Objects_Loaded = reader.object_sets;

    // ok is combined with &=, so one failed save does not stop later presets from being written
    // but still fails the run.
    int ok = 1, written = 0;
    std::string text;
    while (std::getline(input, text)) {
        reader.line++;
        // A "#" cuts the line wherever it stands, even inside a value: "title = a # b" gives the
        // title "a".
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        text = Trim(text);
        if (text.empty()) continue;
        // Only the first "=" separates, so a value may contain more of them.
        size_t equals = text.find('=');
        if (equals == std::string::npos) {
            Error(reader, "expected key = value");
            continue;
        }
        std::string key = Lower(Trim(text.substr(0, equals)));
        std::string value = Trim(text.substr(equals + 1));
        if (key == "preset") {
            // The open preset is finished before the new name is checked, so a bad name on this
            // line does not keep the preset before it from being saved.
            if (!reader.name.empty()) {
                ok &= Finish_Preset(reader, out);
                written++;
            }
            if (!Valid_Preset_Name(value)) {
                Error(reader, "a preset is a plain file name ending in .DAT");
                continue;
            }
            Start_Preset(reader, value);
        } else if (reader.name.empty()) {
            Error(reader, "'" + key + "' before the first preset line");
        } else {
            Apply_Key(reader, key, value);
        }
    }
    // No "preset" line follows the last preset, so it is closed here.
    if (!reader.name.empty()) {
        ok &= Finish_Preset(reader, out);
        written++;
    }
    // Finish_Preset returns 1 when it skips a preset because of mistakes, so ok does not show them
    // and the count has to be tested separately.
    if (reader.errors) {
        fprintf(stderr, "quillorne-presets: %d error(s) in %s\n", reader.errors, argv[1]);
        return 1;
    }
    if (written == 0) {
        fprintf(stderr, "quillorne-presets: %s describes no preset\n", argv[1]);
        return 1;
    }
    return ok ? 0 : 1;
}
