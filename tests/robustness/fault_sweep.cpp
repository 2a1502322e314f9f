// quillorne-fault-sweep: a scripted session of the configure mode (start, setting changes through
// the command interface, presets opened and saved, objects compacted and expanded, a journey
// with transitions, window to full screen and back, shut down) is run once cleanly to count the
// calls of every fault hook, then once more for each counted call with that one call failing.
//   quillorne-fault-sweep [--stride N] [--jobs N] [--only HOOK] [--depth BPP] [--verbose]
// --stride N fails every Nth call only (the test command's short sweep); --jobs runs that many
// sessions at once; --depth (32, 24, 16 or 8; default 32) is the depth of the full-screen part
// (the presets ask for 320 x 240 at that depth; at 8 bits the palette calls come in). Each
// session runs in a child process of its own, so a crash or a hang (more than 60 s) is caught
// and reported. A session passes when it ends normally, every step that failed left a message
// in the error log, and every preset and object set file is either as it was before the session
// or a complete file (a whole settings record; a bitmap whose headers the loader accepts, of the
// set's width), and no temporary file is left behind.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bmp_file.h"
#include "platform/clock.h"
#include "plasma/plasma_internal.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"
#include "tests/support/log_messages.h"
#include "titles/transitions.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Hooks: every DirectDraw operation that can fail (with the code a real display gives), the
// file hooks, a refused depth and the plasma table allocation.

struct Hook {
    const char* name;
    int kind;        // HOOK_DDRAW, HOOK_FILE_OPEN, HOOK_FILE_WRITE, HOOK_DEPTH, HOOK_PLASMA, HOOK_LOST
    int operation;   // DD_OP_ for DirectDraw hooks
    DD_Result code;  // the failure answered
};
enum { HOOK_DDRAW, HOOK_FILE_OPEN, HOOK_FILE_WRITE, HOOK_DEPTH, HOOK_PLASMA, HOOK_LOST };

static const Hook Hooks[] = {
    {"create", HOOK_DDRAW, DD_OP_CREATE, DDERR_NODIRECTDRAWHW},
    {"query-interface", HOOK_DDRAW, DD_OP_QUERY_INTERFACE, DDERR_GENERIC},
    {"cooperative-level", HOOK_DDRAW, DD_OP_SET_COOPERATIVE_LEVEL, DDERR_GENERIC},
    {"display-mode", HOOK_DDRAW, DD_OP_SET_DISPLAY_MODE, DDERR_INVALIDMODE},
    {"create-surface", HOOK_DDRAW, DD_OP_CREATE_SURFACE, DDERR_OUTOFMEMORY},
    {"create-palette", HOOK_DDRAW, DD_OP_CREATE_PALETTE, DDERR_OUTOFMEMORY},
    {"set-palette", HOOK_DDRAW, DD_OP_SET_PALETTE, DDERR_GENERIC},
    {"create-clipper", HOOK_DDRAW, DD_OP_CREATE_CLIPPER, DDERR_OUTOFMEMORY},
    {"clipper-window", HOOK_DDRAW, DD_OP_CLIPPER_SET_WINDOW, DDERR_GENERIC},
    {"set-clipper", HOOK_DDRAW, DD_OP_SET_CLIPPER, DDERR_GENERIC},
    {"lock-lost", HOOK_DDRAW, DD_OP_LOCK, DDERR_SURFACELOST},
    {"lock-busy", HOOK_DDRAW, DD_OP_LOCK, DDERR_SURFACEBUSY},
    {"blt-lost", HOOK_DDRAW, DD_OP_BLT, DDERR_SURFACELOST},
    {"blt-busy", HOOK_DDRAW, DD_OP_BLT, DDERR_WASSTILLDRAWING},
    {"blt-fast-lost", HOOK_DDRAW, DD_OP_BLT_FAST, DDERR_SURFACELOST},
    {"blt-fast-busy", HOOK_DDRAW, DD_OP_BLT_FAST, DDERR_WASSTILLDRAWING},
    {"restore", HOOK_DDRAW, DD_OP_RESTORE, DDERR_GENERIC},
    {"colour-key", HOOK_DDRAW, DD_OP_SET_COLOUR_KEY, DDERR_GENERIC},
    {"surface-desc", HOOK_DDRAW, DD_OP_GET_SURFACE_DESC, DDERR_GENERIC},
    {"blt-status", HOOK_DDRAW, DD_OP_GET_BLT_STATUS, DDERR_WASSTILLDRAWING},
    {"get-dc", HOOK_DDRAW, DD_OP_GET_DC, DDERR_CANTCREATEDC},
    {"get-palette", HOOK_DDRAW, DD_OP_GET_PALETTE, DDERR_NOPALETTEATTACHED},
    {"video-memory", HOOK_DDRAW, DD_OP_GET_VID_MEM, DDERR_GENERIC},
    {"file-open", HOOK_FILE_OPEN, 0, 0},
    {"file-write", HOOK_FILE_WRITE, 0, 0},
    // Counted in display set-ups: the k-th set-up of the session meets a display that refuses
    // the session's depth.
    {"refused-depth", HOOK_DEPTH, DD_OP_SET_DISPLAY_MODE, 0},
    // Counted in plasma set-ups: the k-th meets a failed allocation of table 1 or 2.
    {"plasma-table-1", HOOK_PLASMA, 1, 0},
    {"plasma-table-2", HOOK_PLASMA, 2, 0},
    // Counted in frames: every surface is lost before the k-th frame.
    {"lost-before-frame", HOOK_LOST, 0, 0},
};
static const int Hook_Count = (int)(sizeof Hooks / sizeof Hooks[0]);

// The depth of the session's full screen (--depth).
static int Sweep_Depth = 32;

// The fault of one run: hook index and the call (0-based) that fails; hook -1 = clean run.
static int Fault_Hook = -1;
static long Fault_Call = 0;

// Counters the hooks that the platform does not count are counted with.
static long Frames_Run = 0;
static long Plasma_Setups = 0;

static void Arm_Counted_Fault(const Hook& h) {
    switch (h.kind) {
    case HOOK_DDRAW: DDraw_Fail_Next(h.operation, (int)Fault_Call, 1, h.code); break;
    case HOOK_FILE_OPEN: Sys_Fail_File_Opens_After(Fault_Call, 1); break;
    case HOOK_FILE_WRITE: Sys_Fail_File_Writes_After(Fault_Call, 1); break;
    default: break;
    }
}

// Called at the points where the uncounted hooks are armed.
static void Before_Display_Setup() {
    if (Fault_Hook < 0 || Hooks[Fault_Hook].kind != HOOK_DEPTH) return;
    long index = DDraw_Call_Count(DD_OP_SET_DISPLAY_MODE);
    DDraw_Refuse_Depth(Sweep_Depth, index == Fault_Call ? 1 : 0);
}
static void Before_Plasma_Change() {
    Plasma_Setups++;
    if (Fault_Hook < 0 || Hooks[Fault_Hook].kind != HOOK_PLASMA) return;
    if (Plasma_Setups - 1 == Fault_Call) Plasma_Fail_Table = Hooks[Fault_Hook].operation;
}
static void Before_Frame() {
    Frames_Run++;
    if (Fault_Hook >= 0 && Hooks[Fault_Hook].kind == HOOK_LOST && Frames_Run - 1 == Fault_Call)
        DDraw_Lose_Surface(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The session.

static int Steps_Failed = 0;
// With $QUILLORNE_SWEEP_TRACE the phases are marked in the log (to read a session's log).
static void Phase(const char* name) {
    if (getenv("QUILLORNE_SWEEP_TRACE")) Log_Formatted("---- sweep phase: %s", name);
}
static void Step(int ok) {
    if (!ok) Steps_Failed++;
}

// Frames as the message loop runs them: a failed frame ends the program (the destroy message).
static int Frames(int count, int64_t microseconds = 15625) {
    for (int i = 0; i < count; i++) {
        Sys_Advance_Fake_Clock_Microseconds(microseconds);
        Before_Frame();
        if (!Run_Quillorne()) return 0;
    }
    return 1;
}

static int Setup_Display() {
    Before_Display_Setup();
    int ok = Setup();
    DDraw_Refuse_Depth(Sweep_Depth, 0);
    return ok;
}

// A display switch the way the window procedure makes one.
static int Switch_Screen_Mode(int mode) {
    Backup_Plasma_Settings();
    Shutdown();
    Screen_Mode = mode;
    if (mode == WINDOWED) {
        Screen_Width = 160;
        Screen_Height = 120;
        Screen_Bpp = 32;
    }
    if (!Setup_Display()) return 0;
    return Restore_Plasma_Settings();
}

// 1 when the session ran to its end (a failed step ends it the way the program would end).
static int Session() {
    Sys_Use_Fake_Clock(1, 1000);
    Saver_Mode = CONFIGURE;
    Screen_Mode = WINDOWED;
    Screen_Width = Client_Width = 160;
    Screen_Height = Client_Height = 120;
    Screen_Bpp = 32;
    Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
    Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 160, 120, 0, 0);
    if (!Main_Window) return 0;
    Phase("start");
    int ok = Setup_Display();
    if (ok) {
        Before_Plasma_Change();
        Display_Default_Plasma();
        ok = Frames(3);
    }
    Phase("setting changes");
    static const struct {
        uint32_t command;
        float value;
        int recreate;
    } changes[] = {
        {MODIFY_MULTI_COLOUR, 1, 1},    {MODIFY_SYMMETRY, 2, 1},        {MODIFY_KALEIDOSCOPE_ON, 1, 0},
        {MODIFY_SCOPE_SHAPE, 3, 0},     {MODIFY_SCOPE_ON, 1, 0},        {MODIFY_SLIDES_ON, 1, 0},
        {MODIFY_BACKGROUND, 5, 0},      {MODIFY_BACKGROUND, 3, 0},      {MODIFY_SCOPE_SHAPE, 4, 0},
        {MODIFY_GRANULARITY, 4, 1},     {MODIFY_KALEIDOSCOPE_ON, 0, 0}, {MODIFY_MULTI_COLOUR, 0, 1},
    };
    std::string overlay = std::string(Windows_Folder) + "Quillorne\\Data\\Bmp\\Overlays\\Ring.bmp";
    if (overlay.size() < sizeof Plasma_Settings.custom_scope_path)
        memcpy(Plasma_Settings.custom_scope_path, overlay.c_str(), overlay.size() + 1);
    for (const auto& c : changes) {
        if (!ok) break;
        if (c.recreate) Before_Plasma_Change();
        int changed = Modify_Plasma(c.command, c.value, c.recreate);
        if (getenv("QUILLORNE_SWEEP_TRACE"))
            fprintf(stderr, "change %u = %g: %d (client %dx%d)\n", c.command, c.value, changed, Client_Width, Client_Height);
        Step(changed);
        ok = Frames(1);
    }
    Phase("presets");
    // Presets: save the picture in force, open a curated one, open the saved one again.
    std::string saved = std::string(Windows_Folder) + "Quillorne\\Sweep.DAT";
    if (ok) {
        Step(Save_Plasma_Settings_To_File(saved.c_str()));
        Before_Plasma_Change();
        Step(Read_Plasma_Settings_From_File((std::string(Windows_Folder) + "Quillorne\\Aurora.DAT").c_str()));
        ok = Frames(2);
    }
    if (ok) {
        Before_Plasma_Change();
        Step(Read_Plasma_Settings_From_File(saved.c_str()));
        ok = Frames(2);
    }
    // Objects: compact them, then load again (which expands the single frames once more).
    Phase("objects");
    // Compacting ends the program; the next start expands the sets again.
    if (ok) {
        Step(Compact_All_Objects());
        Before_Plasma_Change();
        ok = Switch_Screen_Mode(WINDOWED) && Frames(2);
    }
    Phase("journey");
    // A journey: one second per preset, with the transitions between them.
    if (ok) {
        Random_Preset_Seconds = 1;
        Transition_Speed = 400;
        Random_Preset_Timer(RANDOM_PRESET_RESTART);
        Before_Plasma_Change();
        // Frames of a tenth of a second: three presets and their transitions in 40 frames.
        ok = Frames(40, 100000);
        Random_Preset_Seconds = 0;
    }
    Phase("full screen and back");
    // Window to full screen and back.
    if (ok) {
        Before_Plasma_Change();
        ok = Switch_Screen_Mode(FULL_SCREEN) && Frames(2);
    }
    if (ok) {
        Before_Plasma_Change();
        ok = Switch_Screen_Mode(WINDOWED) && Frames(2);
    }
    Phase("end");
    // The end: the destroy handler's saving of the default preset, then the shutdown.
    Backup_Plasma_Settings();
    Shutdown();
    Win_Destroy_Window(Main_Window);
    Main_Window = nullptr;
    Win_Flush_Messages();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// The files a session may touch, and the check that each is as it was or complete.

struct Snapshot {
    std::map<std::string, std::string> files;  // relative path -> bytes
};

static std::string Read_All(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

static Snapshot Take_Snapshot(const std::string& data_folder) {
    Snapshot snapshot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(data_folder, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        if (!it->is_regular_file()) continue;
        std::string relative = fs::relative(it->path(), data_folder).string();
        snapshot.files[relative] = Read_All(it->path().string());
    }
    return snapshot;
}

static bool Ends_With_Ci(const std::string& text, const char* suffix) {
    size_t n = strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Problems with the files after a session, one line each; empty when all is well.
static std::string Check_Files(const std::string& data_folder, const Snapshot& before) {
    std::string problems;
    Snapshot after = Take_Snapshot(data_folder);
    for (const auto& [name, bytes] : after.files) {
        if (name == "error_log.txt") continue;
        bool is_preset = Ends_With_Ci(name, ".dat");
        bool is_object = name.rfind("Data/Bmp/Objects/", 0) == 0;
        auto old = before.files.find(name);
        bool unchanged = old != before.files.end() && old->second == bytes;
        if (unchanged) continue;
        if (is_preset) {
            if (bytes.size() != PLASMA_SETTINGS_SIZE)
                problems += "  preset " + name + " has " + std::to_string(bytes.size()) + " bytes\n";
        } else if (is_object && Ends_With_Ci(name, ".bmp")) {
            Bmp_Header_Info info;
            char why[128] = "";
            std::string path = data_folder + "/" + name;
            if (!Bmp_Check_File(path.c_str(), &info, why, sizeof why))
                problems += "  object set " + name + " is not a whole bitmap: " + why + "\n";
            else if (old != before.files.end()) {
                // The same set: compacted or expanded, never of another width.
                Bmp_Header_Info was;
                std::string copy = data_folder + "/../sweep-old.bmp";
                FILE* file = fopen(copy.c_str(), "wb");
                if (file) {
                    fwrite(old->second.data(), 1, old->second.size(), file);
                    fclose(file);
                }
                if (Bmp_Check_File(copy.c_str(), &was, why, sizeof why) && was.width != info.width)
                    problems += "  object set " + name + " changed width\n";
                remove(copy.c_str());
            }
        } else if (old == before.files.end()) {
            problems += "  file left behind: " + name + "\n";
        } else {
            problems += "  file changed: " + name + "\n";
        }
    }
    for (const auto& [name, bytes] : before.files)
        if (!after.files.count(name) && name != "error_log.txt") problems += "  file lost: " + name + "\n";
    return problems;
}

// Lines of the error log that are messages (traces left out).
static int Count_Messages(const std::string& log) { return (int)Log_Messages(log).size(); }

// ---------------------------------------------------------------------------------------------
// One run in a child process.

struct Counts {
    long calls[64];
};

// Runs the session in this (child) process; writes the counts of a clean run to `out_fd`.
static int Child(int hook, long call, int out_fd, const std::string& windows_dir) {
    alarm(60);
    setenv("QUILLORNE_WINDOWS_DIR", windows_dir.c_str(), 1);
    robust::Dir().path = windows_dir;
    Reset_Shell_Globals();
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", windows_dir.c_str());
    Sys_Record_Message_Boxes(1);
    Script_Set("accept");
    snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", windows_dir.c_str());
    Error_Logging = 1;
    // The log is opened as the entry point opens it, before anything can fail.
    if (!Stamp_Date_And_Title_To_Saver_Error_Log_File("Quillorne Error Log File\r\n")) return 3;
    Fault_Hook = hook;
    Fault_Call = call;
    DDraw_Reset_Faults();
    Sys_Reset_File_Counts();
    if (hook >= 0) Arm_Counted_Fault(Hooks[hook]);
    int completed = Session();
    Counts counts = {};
    for (int i = 0; i < Hook_Count; i++) {
        const Hook& h = Hooks[i];
        switch (h.kind) {
        case HOOK_DDRAW: counts.calls[i] = DDraw_Call_Count(h.operation); break;
        case HOOK_FILE_OPEN: counts.calls[i] = Sys_File_Write_Open_Count(); break;
        case HOOK_FILE_WRITE: counts.calls[i] = Sys_File_Write_Count(); break;
        case HOOK_DEPTH: counts.calls[i] = DDraw_Call_Count(DD_OP_SET_DISPLAY_MODE); break;
        case HOOK_PLASMA: counts.calls[i] = Plasma_Setups; break;
        case HOOK_LOST: counts.calls[i] = Frames_Run; break;
        }
    }
    if (out_fd >= 0 && write(out_fd, &counts, sizeof counts) != (ssize_t)sizeof counts) return 3;
    // Exit code: 0 the session ran to its end, 1 it ended early after a failed step, 2 a step
    // failed and neither the log nor a message box says anything about it.
    // Messages that could not go into the log went into message boxes.
    int messages = Count_Messages(Read_All(windows_dir + "/Quillorne/error_log.txt")) + Sys_Recorded_Box_Count();
    if ((!completed || Steps_Failed) && messages == 0) return 2;
    if (hook < 0 && Steps_Failed) return 1;
    return completed ? 0 : 1;
}

static std::string Make_Windows_Dir(const std::string& template_data) {
    char pattern[] = "/tmp/quillorne-sweep-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return "";
    std::error_code error;
    fs::copy(template_data, std::string(made) + "/Quillorne", fs::copy_options::recursive, error);
    if (error) return "";
    return made;
}

// The entry of the resolution list for 320 x 240 at the sweep's depth.
static int32_t Sweep_Resolution() {
    for (int index = 0; index < RESOLUTION_COUNT; index++) {
        int width = 0, height = 0, bpp = 0;
        if (Decode_Resolution(index, &width, &height, &bpp) && width == 320 && height == 240 && bpp == Sweep_Depth)
            return index;
    }
    return 0;
}

// A small data folder: three presets, two object sets (one single frame, to be expanded), the
// font, one overlay, the about picture; the default preset asks for 320 x 240 at the sweep's
// depth.
static std::string Make_Template() {
    std::string medium = robust::Medium();
    char pattern[] = "/tmp/quillorne-sweep-template-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return "";
    std::string data = std::string(made) + "/Quillorne";
    std::error_code e;
    fs::create_directories(data + "/Data/Bmp/Objects", e);
    fs::create_directories(data + "/Data/Bmp/Overlays", e);
    for (const char* preset : {"Aurora.DAT", "Kaleidoscope.DAT", "Plasma Slides.DAT"})
        fs::copy_file(medium + "/" + preset, data + "/" + preset, e);
    fs::copy_file(medium + "/Data/Bmp/Font.bmp", data + "/Data/Bmp/Font.bmp", e);
    fs::copy_file(medium + "/Data/Bmp/About.bmp", data + "/Data/Bmp/About.bmp", e);
    fs::copy_file(medium + "/Data/Bmp/Overlays/Ring.bmp", data + "/Data/Bmp/Overlays/Ring.bmp", e);
    fs::copy_file(medium + "/Data/Bmp/Objects/1.bmp", data + "/Data/Bmp/Objects/0.bmp", e);
    fs::copy_file(medium + "/Data/Bmp/Objects/4.bmp", data + "/Data/Bmp/Objects/1.bmp", e);
    if (e) {
        fprintf(stderr, "quillorne-fault-sweep: cannot copy the medium %s: %s\n", medium.c_str(), e.message().c_str());
        return "";
    }
    // The curated presets ask for 1024 x 768; the sweep's full screen is 320 x 240.
    for (const char* preset : {"Aurora.DAT", "Kaleidoscope.DAT", "Plasma Slides.DAT"}) {
        std::string path = data + "/" + preset;
        std::string bytes = Read_All(path);
        if (bytes.size() != PLASMA_SETTINGS_SIZE) return "";
        int32_t resolution = Sweep_Resolution();
        memcpy(&bytes[offsetof(Plasma_Settings_Record, resolution)], &resolution, sizeof resolution);
        FILE* file = fopen(path.c_str(), "wb");
        if (!file) return "";
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    fs::copy_file(data + "/Aurora.DAT", data + "/default.dat", e);
    return data;
}

struct Run_Result {
    int hook;
    long call;
    pid_t pid;
    int out_fd;
    std::string dir;
};

static std::string Describe_Status(int status) {
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        return sig == SIGALRM ? "hung (no end within 60 s)" : std::string("crashed (signal ") + std::to_string(sig) + ")";
    }
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case 0: return "";
        case 1: return "";
        case 2: return "a step failed without a message in the log";
        default: return "exit code " + std::to_string(WEXITSTATUS(status));
        }
    }
    return "ended oddly";
}

int main(int argc, char** argv) {
    long stride = 1;
    // One session per core this process may run on.
    cpu_set_t cpus;
    int jobs = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    if (jobs < 1) jobs = 1;
    int verbose = 0, self_check = 0;
    const char* only = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--stride") == 0 && i + 1 < argc) stride = std::max(1L, atol(argv[++i]));
        else if (strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) jobs = std::max(1, atoi(argv[++i]));
        else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        else if (strcmp(argv[i], "--depth") == 0 && i + 1 < argc) Sweep_Depth = atoi(argv[++i]);
        else if (strcmp(argv[i], "--verbose") == 0) verbose = 1;
        else if (strcmp(argv[i], "--self-check") == 0) self_check = 1;
        else {
            fprintf(stderr, "usage: quillorne-fault-sweep [--stride N] [--jobs N] [--only HOOK] [--depth BPP] [--verbose] "
                            "[--self-check]\n");
            return 2;
        }
    }
    if (Sweep_Depth != 32 && Sweep_Depth != 24 && Sweep_Depth != 16 && Sweep_Depth != 8) {
        fprintf(stderr, "quillorne-fault-sweep: --depth takes 32, 24, 16 or 8\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string template_data = Make_Template();
    if (template_data.empty()) return 1;
    Snapshot original = Take_Snapshot(template_data);
    if (self_check) {
        // The file check itself: a cut preset, a half-written object set, a stray temporary
        // file and a lost file must each be found.
        std::string dir = Make_Windows_Dir(template_data);
        std::string data = dir + "/Quillorne";
        std::string preset = Read_All(data + "/Aurora.DAT");
        FILE* file = fopen((data + "/Aurora.DAT").c_str(), "wb");
        if (file) {
            fwrite(preset.data(), 1, 1000, file);
            fclose(file);
        }
        std::string set = Read_All(data + "/Data/Bmp/Objects/0.bmp");
        file = fopen((data + "/Data/Bmp/Objects/0.bmp").c_str(), "wb");
        if (file) {
            fwrite(set.data(), 1, set.size() / 2, file);
            fclose(file);
        }
        file = fopen((data + "/default.dat.tmp").c_str(), "wb");
        if (file) fclose(file);
        remove((data + "/Kaleidoscope.DAT").c_str());
        std::string problems = Check_Files(data, original);
        printf("fault sweep self-check:\n%s", problems.c_str());
        int found = 0;
        for (const char* what : {"preset Aurora.DAT", "object set Data/Bmp/Objects/0.bmp", "left behind: default.dat.tmp",
                                 "lost: Kaleidoscope.DAT"})
            found += problems.find(what) != std::string::npos;
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::remove_all(fs::path(template_data).parent_path(), ignored);
        return found == 4 ? 0 : 1;
    }

    // The clean run: counts every hook's calls and must itself pass.
    auto start_run = [&](int hook, long call) -> Run_Result {
        Run_Result run{hook, call, -1, -1, Make_Windows_Dir(template_data)};
        int fds[2];
        if (run.dir.empty() || pipe(fds) != 0) return run;
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            _exit(Child(hook, call, fds[1], run.dir));
        }
        close(fds[1]);
        run.pid = pid;
        run.out_fd = fds[0];
        return run;
    };
    auto finish_run = [&](Run_Result& run, Counts* counts) -> std::string {
        if (run.pid < 0) return "could not be started";
        Counts got = {};
        ssize_t n = read(run.out_fd, &got, sizeof got);
        close(run.out_fd);
        int status = 0;
        waitpid(run.pid, &status, 0);
        std::string problem = Describe_Status(status);
        if (counts && n == (ssize_t)sizeof got) *counts = got;
        if (problem.empty() && !WIFSIGNALED(status)) {
            std::string files = Check_Files(run.dir + "/Quillorne", original);
            if (!files.empty()) problem = "files:\n" + files;
        }
        if (run.hook < 0 && WIFEXITED(status) && WEXITSTATUS(status) == 1) problem = "the clean session failed";
        if (getenv("QUILLORNE_KEEP_TEMP") == nullptr) {
            std::error_code ignored;
            fs::remove_all(run.dir, ignored);
        }
        return problem;
    };

    Counts clean = {};
    Run_Result first = start_run(-1, 0);
    std::string clean_problem = finish_run(first, &clean);
    if (!clean_problem.empty()) {
        fprintf(stderr, "quillorne-fault-sweep: the session without faults: %s\n", clean_problem.c_str());
        return 1;
    }
    std::vector<std::pair<int, long>> plan;
    printf("fault sweep: calls of each hook in the session\n");
    for (int i = 0; i < Hook_Count; i++) {
        printf("  %-18s %6ld\n", Hooks[i].name, clean.calls[i]);
        if (only && strcmp(only, Hooks[i].name) != 0) continue;
        for (long call = 0; call < clean.calls[i]; call += stride) plan.push_back({i, call});
    }
    printf("fault sweep: %zu sessions (every %ld. call), %d at a time\n", plan.size(), stride, jobs);
    fflush(stdout);

    long failures = 0, ended_early = 0, finished = 0;
    std::vector<Run_Result> running;
    size_t next = 0;
    while (next < plan.size() || !running.empty()) {
        while (next < plan.size() && (int)running.size() < jobs) {
            running.push_back(start_run(plan[next].first, plan[next].second));
            next++;
        }
        // Finish the oldest run (the runs take much the same time).
        Run_Result run = running.front();
        running.erase(running.begin());
        int status_hint = 0;
        (void)status_hint;
        std::string problem = finish_run(run, nullptr);
        if (!problem.empty()) {
            failures++;
            printf("FAULT %s call %ld: %s%s", Hooks[run.hook].name, run.call, problem.c_str(),
                   problem.back() == '\n' ? "" : "\n");
            if (getenv("QUILLORNE_KEEP_TEMP")) printf("  (kept in %s)\n", run.dir.c_str());
            fflush(stdout);
        } else if (verbose) {
            printf("ok %s call %ld\n", Hooks[run.hook].name, run.call);
        }
        finished++;
        if (finished % 500 == 0) {
            printf("fault sweep: %ld of %zu sessions done\n", finished, plan.size());
            fflush(stdout);
        }
        (void)ended_early;
    }
    std::error_code ignored;
    fs::remove_all(fs::path(template_data).parent_path(), ignored);
    printf("fault sweep: %zu sessions, %ld with a problem\n", plan.size(), failures);
    return failures ? 1 : 0;
}
