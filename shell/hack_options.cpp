/*
 * Decides whether a command line uses the long-option grammar and turns it into a Hack_Options
 * record. Is_Hack_Command_Line looks only at the first argument; Parse_Hack_Options then reads all
 * of them with getopt_long_only and stops at the first error with a one-line reason.
 * Preset_Is_Path and Preset_Word sort out the preset value: a path is recognised by its slash, and
 * a name is brought to one spelling for comparison.
 */
#include "shell/hack_options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <strings.h>

// Must hold the same names as long_options in Parse_Hack_Options: a name missing here is not
// recognised when it comes first with a single dash.
static const char* const Option_Names[] = {"root",   "window",  "window-id", "fps",
                                           "no-fps", "preset",  "journey",   "help",
                                           "add-to-xscreensaver", "remove-from-xscreensaver", "native"};

int Is_Hack_Command_Line(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return 0;
    const char* arg = argv[1];
    if (arg[0] == '-' && arg[1] == '-') return 1;
    if (arg[0] != '-') return 0;
    const char* word = arg + 1;
    // Only the part before an equals sign is compared, so -preset=x is tested as "preset".
    size_t length = strcspn(word, "=");
    if (length < 2) return 0;  // -s, -p, -c, -a, -l are the saver's own switches
    // A prefix is enough, since getopt_long_only accepts shortened names: -wind matches "window".
    for (const char* name : Option_Names)
        if (strncmp(name, word, length) == 0) return 1;
    return 0;
}

// The first character must be a digit because strtoul would also accept blanks and a sign, and
// would turn -1 into a huge number. Base 0 reads 0x1a as 26. On failure *id is left as it was.
int Parse_Window_Id(const char* text, unsigned long* id) {
    if (!text || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    unsigned long value = strtoul(text, &end, 0);
    if (errno || !end || *end || value == 0) return 0;
    *id = value;
    return 1;
}

int Parse_Hack_Options(int argc, char** argv, Hack_Options* options, char* error, size_t error_size) {
    memset(options, 0, sizeof *options);
    // -1 stands for "not given", because 0 is a real choice for both: frame rate hidden, and no
    // journey.
    options->fps = -1;
    options->journey_seconds = -1;
    // The values run from 1 to 11 and so stay clear of ':' and '?', which getopt returns for
    // errors.
    enum { ROOT = 1, WINDOW, WINDOW_ID, FPS, NO_FPS, PRESET, JOURNEY, HELP, ADD_TO_LIST, REMOVE_FROM_LIST, NATIVE };
    static const option long_options[] = {
        {"root", no_argument, nullptr, ROOT},       {"window", no_argument, nullptr, WINDOW},
        {"window-id", required_argument, nullptr, WINDOW_ID},
        {"fps", no_argument, nullptr, FPS},         {"no-fps", no_argument, nullptr, NO_FPS},
        {"preset", required_argument, nullptr, PRESET},
        {"journey", required_argument, nullptr, JOURNEY},
        {"help", no_argument, nullptr, HELP},
        {"add-to-xscreensaver", no_argument, nullptr, ADD_TO_LIST},
        {"remove-from-xscreensaver", no_argument, nullptr, REMOVE_FROM_LIST},
        {"native", no_argument, nullptr, NATIVE},
        {nullptr, 0, nullptr, 0}};
    optind = 0;  // start afresh (GNU getopt), so the parser can run more than once
    // Keeps getopt from printing its own messages; the reason goes into error instead.
    opterr = 0;
    int c;
    // The leading colon in the option string makes a missing value come back as ':' rather than
    // '?', so it gets a message of its own.
    while ((c = getopt_long_only(argc, argv, ":", long_options, nullptr)) != -1) {
        switch (c) {
        case ROOT: options->root = 1; break;
        case WINDOW: options->window = 1; break;
        case WINDOW_ID:
            if (!Parse_Window_Id(optarg, &options->window_id)) {
                snprintf(error, error_size, "--window-id: not a window id: %s", optarg);
                return 0;
            }
            options->have_window_id = 1;
            break;
        case FPS: options->fps = 1; break;
        case NO_FPS: options->fps = 0; break;
        case PRESET:
            // snprintf returns the length the whole text needs, so a path that would be cut is
            // refused: 4095 characters fit, 4096 do not.
            if (snprintf(options->preset, sizeof options->preset, "%s", optarg) >= (int)sizeof options->preset) {
                snprintf(error, error_size, "--preset: the path is too long");
                return 0;
            }
            break;
        case JOURNEY: {
            char* end = nullptr;
            long seconds = strtol(optarg, &end, 10);
            // Refuses an empty value, trailing text such as 30s, and numbers too large for a long,
            // which strtol clamps to a limit outside 0..500.
            if (!*optarg || *end || seconds < 0 || seconds > 500) {
                snprintf(error, error_size, "--journey: seconds must be 0..500: %s", optarg);
                return 0;
            }
            options->journey_seconds = (int)seconds;
            break;
        }
        case HELP: options->help = 1; break;
        case ADD_TO_LIST: options->add_to_xscreensaver = 1; break;
        case REMOVE_FROM_LIST: options->remove_from_xscreensaver = 1; break;
        case NATIVE: options->native = 1; break;
        case ':':
            snprintf(error, error_size, "%s needs a value", argv[optind - 1]);
            return 0;
        default:
            snprintf(error, error_size, "unknown option: %s", argv[optind - 1]);
            return 0;
        }
    }
    // GNU getopt moves plain words behind the options, so any that were given are found from
    // optind on.
    if (optind < argc) {
        snprintf(error, error_size, "unexpected argument: %s", argv[optind]);
        return 0;
    }
    if (options->add_to_xscreensaver && options->remove_from_xscreensaver) {
        snprintf(error, error_size, "--add-to-xscreensaver and --remove-from-xscreensaver exclude each other");
        return 0;
    }
    return 1;
}

int Preset_Is_Path(const char* value) { return value && strchr(value, '/') != nullptr; }

// Lower-cases the name, turns blanks into dashes and drops a .dat ending in any case: "Lava
// Lamp.DAT" has 13 characters, keeps 9 and becomes "lava-lamp". The buffer needs one byte more for
// the end mark.
int Preset_Word(const char* name, char* word, size_t size) {
    if (!name || !word || size == 0) return 0;
    size_t length = strlen(name);
    if (length >= 4 && strcasecmp(name + length - 4, ".dat") == 0) length -= 4;
    if (length == 0 || length >= size || memchr(name, '/', length)) return 0;
    int only_dots = 1;
    for (size_t i = 0; i < length; i++) {
        // Taken as unsigned because tolower is undefined for negative values, which bytes above
        // 127 could give as plain char.
        unsigned char c = (unsigned char)name[i];
        if (c != '.') only_dots = 0;
        word[i] = c == ' ' ? '-' : (char)tolower(c);
    }
    word[length] = 0;
    // Names such as "." and ".." would mean folders, so they are refused and the buffer is
    // emptied.
    if (only_dots) {
        word[0] = 0;
        return 0;
    }
    return 1;
}

const char* Hack_Usage() {
    return "usage: quillorne [/c | /s | /p ID | /a ID]\n"
           "       quillorne [--root | --window | --window-id ID] [--fps | --no-fps]\n"
           "                 [--preset NAME] [--journey SECONDS] [--native] [--help]\n"
           "       quillorne --add-to-xscreensaver | --remove-from-xscreensaver\n"
           "  --root            draw into $XSCREENSAVER_WINDOW, or the root window\n"
           "  --window          draw into a window of its own\n"
           "  --window-id ID    draw into the X window ID (decimal or 0x hex)\n"
           "  --fps, --no-fps   show or hide the frame rate\n"
           "  --preset NAME     start from this preset instead of default.dat: its name\n"
           "                    (lava-lamp for Lava Lamp.DAT, from the data folder or the\n"
           "                    installed presets) or the path of a preset file\n"
           "  --journey SECONDS move to a random preset every SECONDS (0 = never)\n"
           "  --native          one picture pixel per screen pixel, instead of the picture\n"
           "                    at the preset's resolution scaled to fill the window\n"
           "  --add-to-xscreensaver       add Quillorne to XScreenSaver's list in ~/.xscreensaver\n"
           "  --remove-from-xscreensaver  take it out of that list again\n"
           "Options take one or two dashes. With no option, or with /c, it opens the\n"
           "configure window.\n";
}
