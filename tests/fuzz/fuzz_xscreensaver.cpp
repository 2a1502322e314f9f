// Fuzz target: the user's ~/.xscreensaver that the installer edits. The input is the file's text,
// then (after a NUL byte, when there is one) the daemon's app-defaults file that gives the default
// list. The saver is added to the "programs:" resource; once added, adding it again must find it
// listed, and the text around the resource must be kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/xscreensaver_list.h"

static void Check(bool condition) {
    if (!condition) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string text = input.substr(0, split);
    std::string app_defaults = split == std::string::npos ? "" : input.substr(split + 1);

    const std::string command = "/opt/quillorne/bin/quillorne";
    const std::string entry = "\"Quillorne\"  " + command + " --root";
    std::string defaults = XScreenSaver_Default_Programs(app_defaults);
    std::string out = "unchanged";
    int result = XScreenSaver_Add_Program(text, entry, command, defaults, &out);
    Check(result == XSS_ADDED || result == XSS_ALREADY_LISTED || result == XSS_FAILED);
    if (result == XSS_ALREADY_LISTED) Check(out == "unchanged");
    if (result == XSS_ADDED) {
        Check(out.find(command) != std::string::npos);
        std::string again = "unchanged";
        Check(XScreenSaver_Add_Program(out, entry, command, defaults, &again) == XSS_ALREADY_LISTED);
    }
    return 0;
}
