// Shared set-up of the fuzz targets, the soak and the fault sweep: a private Windows directory
// holding a copy of this build's installation medium, the display state of a small full-screen
// saver, and a way to run frames the way the frame driver does.
#ifndef QUILLORNE_TESTS_FUZZ_ROBUST_SUPPORT_H
#define QUILLORNE_TESTS_FUZZ_ROBUST_SUPPORT_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "display/display_setup.h"
#include "platform/ddraw.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"
#include "plasma/plasma.h"
#include "settings/plasma_settings.h"
#include "settings/random_presets.h"
#include "shell/error_log.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"

#ifndef QUILLORNE_MEDIUM_DIR
#define QUILLORNE_MEDIUM_DIR "build/medium/Quillorne"
#endif

namespace robust {

// The Windows directory of this process (no trailing slash), made once.
struct Windows_Dir {
    std::string path;
    ~Windows_Dir() {
        if (!path.empty() && !getenv("QUILLORNE_KEEP_TEMP")) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

inline Windows_Dir& Dir() {
    static Windows_Dir dir;
    return dir;
}

// A path in the data folder. Only after Start: before it there is no Windows directory, and the
// path would name a folder at the root of the file system.
inline std::string Data(const std::string& relative) {
    if (Dir().path.empty()) {
        fprintf(stderr, "robustness driver: a data folder path asked for before the Windows directory was made\n");
        abort();
    }
    return Dir().path + "/Quillorne/" + relative;
}

// The medium: $QUILLORNE_MEDIUM (a folder holding Quillorne's data folder), else this build's.
inline std::string Medium() {
    const char* from_environment = getenv("QUILLORNE_MEDIUM");
    return from_environment && *from_environment ? std::string(from_environment) : std::string(QUILLORNE_MEDIUM_DIR);
}

// Puts a fresh copy of the medium's data folder in place (presets, object sets, fonts...).
inline int Reinstall_Data_Folder() {
    std::error_code error;
    std::filesystem::remove_all(Dir().path + "/Quillorne", error);
    std::filesystem::copy(Medium(), Dir().path + "/Quillorne", std::filesystem::copy_options::recursive, error);
    if (error) {
        fprintf(stderr, "cannot copy the medium %s: %s\n", Medium().c_str(), error.message().c_str());
        return 0;
    }
    return 1;
}

// Writes a fuzz input as the file at path (the run cannot go on without it).
inline void Write_Input(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) abort();
    if (size) fwrite(data, 1, size, file);
    fclose(file);
}

// Writes a single-frame object set of side x side pixels (24 bits, bottom-up): a ring of
// colours on the black that the sets are keyed on, so that the loader expands it into a hue
// cycle. Small sets keep each load and each object drawn cheap.
inline int Write_Small_Object_Set(const std::string& path, int side, int shade) {
    const int row_bytes = (side * 3 + 3) & ~3;
    const uint32_t image = (uint32_t)(row_bytes * side), file_size = 54 + image;
    uint8_t header[54] = {'B', 'M'};
    auto put = [&header](int at, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; k++) header[at + k] = (uint8_t)(v >> (8 * k));
    };
    put(2, file_size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, (uint32_t)side, 4);
    put(22, (uint32_t)side, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, image, 4);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    int ok = fwrite(header, 1, sizeof header, file) == sizeof header;
    std::string row((size_t)row_bytes, '\0');
    const int centre = side / 2, outer = (side / 2) * (side / 2), inner = (side / 4) * (side / 4);
    for (int y = 0; y < side && ok; y++) {
        for (int x = 0; x < side; x++) {
            int dx = x - centre, dy = y - centre, d = dx * dx + dy * dy;
            int lit = d < outer && d >= inner;
            row[(size_t)x * 3 + 0] = (char)(lit ? (x * 255 / side) : 0);
            row[(size_t)x * 3 + 1] = (char)(lit ? (y * 255 / side) : 0);
            row[(size_t)x * 3 + 2] = (char)(lit ? shade : 0);
        }
        ok = fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return fclose(file) == 0 && ok;
}

// Makes the Windows directory, copies the medium into it and sets the globals that the entry
// point sets in a real run. log_to_file: the error log is the data folder's file (read back by
// the sweep); otherwise there is no log and messages become recorded message boxes (the last
// one is kept, so that a failed set-up can say why).
inline int Start(bool log_to_file) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (Dir().path.empty()) {
        // Under $TMPDIR when set (the fuzz script puts it on a memory file system: every run
        // writes, renames and searches files there), else /tmp.
        const char* temp = getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/quillorne-robust-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (!made) return 0;
        Dir().path = made;
        setenv("QUILLORNE_WINDOWS_DIR", made, 1);
        if (!Reinstall_Data_Folder()) return 0;
    }
    Reset_Shell_Globals();
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", Dir().path.c_str());
    Sys_Record_Message_Boxes(1);
    Script_Set("accept");
    Close_Error_Log();
    if (log_to_file) snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", Dir().path.c_str());
    else Error_Log_Path[0] = 0;
    Error_Logging = log_to_file ? 1 : 0;
    return 1;
}

// Ends a driver whose own set-up failed (not the code under test), saying why.
[[noreturn]] inline void Fail(const char* what) {
    const int error = errno;
    fprintf(stderr, "robustness driver: %s failed (last system error: %s); last message: %s\n", what,
            strerror(error), Sys_Last_Box_Text());
    abort();
}

// The display. A size the full-screen modes offer (320 x 240 and up) is set up in full screen;
// any other size is a configure window of that client size, with the desktop at the depth
// asked for (as a user with that desktop would have it).
inline int Is_Full_Screen_Size(int width, int height) {
    return (width == 320 && height == 240) || (width == 640 && height == 480) || (width == 800 && height == 600) ||
           (width == 1024 && height == 768) || (width == 1280 && height == 1024);
}

inline int Open_Display(int width, int height, int bpp) {
    Saver_Mode = CONFIGURE;
    Screen_Width = Client_Width = width;
    Screen_Height = Client_Height = height;
    Screen_Bpp = bpp;
    if (Is_Full_Screen_Size(width, height)) {
        Screen_Mode = FULL_SCREEN;
        return Setup_Direct_Draw(width, height, bpp);
    }
    Screen_Mode = WINDOWED;
    DDraw_Fake_Desktop_Bpp(bpp);
    if (!Main_Window) {
        static int registered = 0;
        if (!registered) registered = Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, width, height, 0, 0);
        if (!Main_Window) return 0;
    }
    return Setup_Windowed_Direct_Draw(width, height, bpp);
}

// The display depth of a fuzz worker: $QUILLORNE_FUZZ_BPP (8, 15, 16, 24 or 32; default 32). The
// fuzz script gives its workers the depths in turn.
inline int Fuzz_Depth() {
    const char* text = getenv("QUILLORNE_FUZZ_BPP");
    int bpp = text ? atoi(text) : 32;
    return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 ? bpp : 32;
}

}  // namespace robust

#endif
