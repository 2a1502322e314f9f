// Fuzz target: the "system.ini" that the installer edits. The input is the file as found; the
// installer's entry is written into it and must then read back exactly, and a second write of
// the same entry must leave the file byte for byte as the first one did.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "installer/profile_strings.h"
#include "tests/fuzz/robust_support.h"

static std::string Read_All(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = 0;
    if (!started) {
        if (!robust::Start(false)) robust::Fail("the Windows directory");
        started = 1;
    }
    const std::string path = robust::Dir().path + "/system.ini";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) abort();
    if (size) fwrite(data, 1, size, file);
    fclose(file);

    const char* value = "/tmp/quillorne-robust/Quillorne.scr";
    if (!Write_Profile_String("boot", "SCRNSAVE.EXE", value, path.c_str())) abort();
    char out[512];
    if (!Read_Profile_String("boot", "SCRNSAVE.EXE", path.c_str(), out, sizeof out)) abort();
    if (strcmp(out, value) != 0) abort();
    std::string first = Read_All(path);
    if (!Write_Profile_String("boot", "SCRNSAVE.EXE", value, path.c_str())) abort();
    if (Read_All(path) != first) abort();
    return 0;
}
