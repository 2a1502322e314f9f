// Fuzz target: the command line. The input is split at NUL bytes into arguments (the first is
// the program's name); they are parsed the way the saver's main does: the hack grammar when it
// applies, the Windows-style switches of the rebuilt process command line always, and the input
// as one raw command line as the system would hand it over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/entry.h"
#include "shell/globals.h"
#include "hack/hack_options.h"

static void Check(bool condition) {
    if (!condition) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += (char)data[i];
    }
    if (words.size() > 64) return 0;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    int argc = (int)words.size();

    if (Is_Hack_Command_Line(argc, argv.data())) {
        Hack_Options options;
        char error[256];
        error[0] = 0;
        if (Parse_Hack_Options(argc, argv.data(), &options, error, sizeof error)) {
            Check(options.journey_seconds >= -1 && options.journey_seconds <= 500);
            Check(options.fps >= -1 && options.fps <= 1);
            Check(memchr(options.preset, 0, sizeof options.preset) != nullptr);
            Check(!options.have_window_id || options.window_id != 0);
        } else {
            Check(error[0] != 0 && memchr(error, 0, sizeof error) != nullptr);
        }
    }
    unsigned long id = 0;
    if (argc > 1 && Parse_Window_Id(argv[1], &id)) Check(id != 0);

    Set_Process_Command_Line(argc, argv.data());
    int mode = Parse_Command_Line();
    Check(mode >= CONFIGURE && mode <= SAVER);

    std::string raw(reinterpret_cast<const char*>(data), size);
    raw = raw.c_str();  // the system's command line ends at the first NUL
    Set_Process_Command_Line_Text(raw.c_str());
    mode = Parse_Command_Line();
    Check(mode >= CONFIGURE && mode <= SAVER);
    return 0;
}
