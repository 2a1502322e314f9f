// System services: boxes, sound, the opener, version, memory, the saver flag, metrics, rand.
#include "platform/system.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/script.h"
#include "platform/sdl_internal.h"

extern char** environ;

// ---- message boxes ----

static int Record_Boxes = 0;
static int Recorded_Count = 0;
static char Recorded_Text[1024];
static char Recorded_Caption[128];
static char Recorded_Texts[16][1024];

void Sys_Record_Message_Boxes(int on) {
    Record_Boxes = on;
    Recorded_Count = 0;
    Recorded_Text[0] = 0;
    Recorded_Caption[0] = 0;
}
int Sys_Recorded_Box_Count() { return Recorded_Count; }
const char* Sys_Last_Box_Text() { return Recorded_Text; }
const char* Sys_Last_Box_Caption() { return Recorded_Caption; }
const char* Sys_Recorded_Box_Text(int index) {
    return index >= 0 && index < Recorded_Count && index < 16 ? Recorded_Texts[index] : "";
}

static int Default_Answer(unsigned flags) {
    unsigned kind = flags & 0xFu;
    if (kind == MB_YESNO) return IDYES;
    return IDOK;
}

// DELIBERATE: a box closed by its close button, or that cannot be shown, answers as Escape does.
// The answer of a box closed without one of its buttons (by its window's close button), and of a
// question nobody could be asked: the one its Escape key gives, which goes ahead with nothing.
static int Escape_Answer(unsigned flags) {
    unsigned kind = flags & 0xFu;
    if (kind == MB_YESNO) return IDNO;
    if (kind == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
}

static const char* Answer_Name(int answer) {
    switch (answer) {
    case IDCANCEL: return "Cancel";
    case IDNO: return "No";
    case IDYES: return "Yes";
    default: return "OK";
    }
}

// How often, and how far apart, a box that the display would not take is tried again. The box
// opens a connection of its own to the display, which fails while the display is briefly not
// taking connections (an X server resets when its last client leaves).
static const int BOX_ATTEMPTS = 5;
static const Uint32 BOX_RETRY_MS[BOX_ATTEMPTS - 1] = {100, 200, 400, 800};

int Sys_Message_Box(Win_Window owner, const char* text, const char* caption, unsigned flags) {
    if (!text) text = "";
    if (!caption) caption = "";
    if (Record_Boxes) {
        Recorded_Count++;
        snprintf(Recorded_Text, sizeof Recorded_Text, "%s", text);
        if (Recorded_Count <= 16) snprintf(Recorded_Texts[Recorded_Count - 1], sizeof Recorded_Texts[0], "%s", text);
        snprintf(Recorded_Caption, sizeof Recorded_Caption, "%s", caption);
        return Default_Answer(flags);
    }
    int scripted = Script_Answer_Box(text, caption, flags);
    if (scripted) {
        fprintf(stderr, "%s: %s\n", caption, text);
        return scripted;
    }
    if (!Win_Has_Display()) {
        fprintf(stderr, "%s: %s\n", caption, text);
        return Default_Answer(flags);
    }
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    unsigned kind = flags & 0xFu;
    if (kind == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        count = 2;
    } else if (kind == MB_OKCANCEL) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      IDOK, "OK"};
        count = 1;
    }
    Uint32 box_flags = (flags & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData data = {box_flags, Win_Sdl_Window(owner), caption, text, count, buttons, nullptr};
    int answer = 0;
    int shown = -1;
    for (int attempt = 0; attempt < BOX_ATTEMPTS && shown != 0; attempt++) {
        if (attempt) SDL_Delay(BOX_RETRY_MS[attempt - 1]);
        answer = 0;
        shown = SDL_ShowMessageBox(&data, &answer);
    }
    if (shown != 0) {
        // Nobody saw the box: a question is not taken as agreed.
        int fallback = Escape_Answer(flags);
        fprintf(stderr, "%s: %s\n", caption, text);
        fprintf(stderr, "(the box \"%s\" could not be shown on the display: %s; taken as %s)\n", caption,
                SDL_GetError(), Answer_Name(fallback));
        return fallback;
    }
    return answer > 0 ? answer : Escape_Answer(flags);
}

// ---- sound ----

static Uint8* Sound_Buffer = nullptr;
static Uint32 Sound_Length = 0;
static SDL_AudioDeviceID Sound_Device = 0;

int Sys_Play_Sound(const char* path) {
    char real[4096];
    if (!path || !Sys_Resolve_Path(path, real, sizeof real)) return 0;
    // SDL opens the file by name and would wait for ever on a FIFO: only a regular file plays.
    FILE* check = Sys_Open_File(path, "rb");
    if (!check) return 0;
    fclose(check);
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    if (Sound_Device) {
        SDL_CloseAudioDevice(Sound_Device);
        Sound_Device = 0;
    }
    if (Sound_Buffer) {
        SDL_FreeWAV(Sound_Buffer);
        Sound_Buffer = nullptr;
    }
    SDL_AudioSpec format;
    if (!SDL_LoadWAV(real, &format, &Sound_Buffer, &Sound_Length)) return 0;
    Sound_Device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (!Sound_Device) return 0;
    SDL_QueueAudio(Sound_Device, Sound_Buffer, Sound_Length);
    SDL_PauseAudioDevice(Sound_Device, 0);
    return 1;
}

// ---- the opener ----

// A program of ours (the installed saver) is started directly and left to run; xdg-open opens
// documents only.
static int Start_Program(const char* program, const char* argument) {
    std::string path(program), second(argument ? argument : "");
    char* args[3] = {&path[0], argument ? &second[0] : nullptr, nullptr};
    // Started from a child that ends at once, so the program is not left as our zombie.
    pid_t middle = fork();
    if (middle < 0) return 0;
    if (middle == 0) {
        setsid();
        pid_t pid;
        int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, args, environ);
        _exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    if (waitpid(middle, &status, 0) < 0) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How long the opener's answer is awaited. With a desktop session it hands the document over
// and ends at once; without one it shows the document itself, in a viewer that runs until the
// user closes it: an opener still running after this is showing the document.
static const int OPENER_PATIENCE_MS = 2000;

// Runs the opener below a child that ends at once (so it is never left as our zombie); a
// watcher between them reports through a pipe how it ended. 1 when it opened the document.
static int Run_Opener(char* const* args) {
    int report[2];
    if (pipe(report) != 0) return 0;
    fcntl(report[0], F_SETFD, FD_CLOEXEC);
    fcntl(report[1], F_SETFD, FD_CLOEXEC);
    pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (middle == 0) {
        close(report[0]);
        pid_t watcher = fork();
        if (watcher != 0) _exit(watcher < 0 ? 1 : 0);
        signal(SIGPIPE, SIG_IGN);  // nobody may be listening any more
        unsigned char opened = 0;
        pid_t pid;
        if (posix_spawnp(&pid, args[0], nullptr, nullptr, args, environ) == 0) {
            // The opener has its own copies; the watcher, which may outlive us, holds none of
            // the program's output.
            close(0);
            close(1);
            close(2);
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) opened = 1;
        }
        ssize_t ignored = write(report[1], &opened, 1);
        (void)ignored;
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    if (waitpid(middle, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(report[0]);
        return 0;
    }
    struct pollfd answer = {report[0], POLLIN, 0};
    int ready;
    do {
        ready = poll(&answer, 1, OPENER_PATIENCE_MS);
    } while (ready < 0 && errno == EINTR);
    int opened = 0;
    if (ready == 0) {
        opened = 1;
    } else if (ready > 0) {
        unsigned char result = 0;
        opened = read(report[0], &result, 1) == 1 && result == 1;
    }
    close(report[0]);
    return opened;
}

int Sys_Open_With_Opener(const char* target, const char* argument) {
    if (!target || !target[0]) return 0;
    const char* opener = getenv("QUILLORNE_OPENER");
    if (!opener || !opener[0]) {
        char real[4096];
        struct stat st;
        if (Sys_Resolve_Read_Path(target, real, sizeof real) && stat(real, &st) == 0 && S_ISREG(st.st_mode) &&
            access(real, X_OK) == 0)
            return Start_Program(real, argument);
        opener = "xdg-open";
    }
    char resolved[4096];
    if (Sys_Resolve_Read_Path(target, resolved, sizeof resolved)) target = resolved;
    std::string program(opener), first(target), second(argument ? argument : "");
    char* args[4] = {&program[0], &first[0], argument ? &second[0] : nullptr, nullptr};
    return Run_Opener(args);
}

// ---- version ----

static int Fake_Version_On = 0;
static Sys_Version_Info Fake_Version_Info;
static int Fake_Version_Fail = 0;

void Sys_Fake_Version(int on, unsigned platform_id, unsigned major, unsigned minor, int fail) {
    Fake_Version_On = on;
    Fake_Version_Info = {148, major, minor, 0, platform_id};
    Fake_Version_Fail = fail;
}

// This platform answers as a Windows 98 system (9x platform, version 4.10): every run mode
// works there (the preview is not suppressed as on 2000), the shared saver flag answers
// IsSaverRunning, and the installer accepts it.
int Sys_Get_Version(Sys_Version_Info* info) {
    if (!info || info->size != 148) return 0;
    if (Fake_Version_On) {
        if (Fake_Version_Fail) return 0;
        *info = Fake_Version_Info;
        return 1;
    }
    info->major = 4;
    info->minor = 10;
    info->build = 1998;
    info->platform_id = SYS_PLATFORM_WINDOWS;
    return 1;
}

// ---- memory ----

int Sys_Global_Memory_Status(Sys_Memory_Status* out) {
    if (!out) return 0;
    long pages = sysconf(_SC_PHYS_PAGES);
    long avail = sysconf(_SC_AVPHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    out->total_physical = (uint64_t)pages * (uint64_t)page;
    out->available_physical = avail > 0 ? (uint64_t)avail * (uint64_t)page : 0;
    return 1;
}

// ---- the screen-saver-running flag ----
// The flag is a lock on one file per user and display: it is set while some process of the user
// holds the lock, so it clears itself when a saver dies. The file lies in a folder only the user
// can reach, so that nobody else can hold the lock or plant a link by its name.

static int Saver_Lock_Fd = -1;

// 1 when the path is a real folder (not a link) of this user that nobody else may enter.
static int Private_Folder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The display the flag belongs to, as part of a file name: "host:0.1" and "host:0" are the same
// server, so the screen number goes; anything but letters, digits, '-' and '_' becomes '_'.
static std::string Display_Name_Part() {
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) display = getenv("WAYLAND_DISPLAY");
    std::string name = display && display[0] ? display : "none";
    size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        size_t dot = name.find('.', colon);
        if (dot != std::string::npos) name.erase(dot);
    }
    if (name.size() > 64) name.resize(64);
    for (char& c : name) {
        if (!isalnum((unsigned char)c) && c != '-' && c != '_') c = '_';
    }
    return name;
}

// The flag's file: in $QUILLORNE_RUNTIME_DIR (tests) or $XDG_RUNTIME_DIR, else in a folder of
// the user's own in the temporary folder, made with mode 0700. 0 when none of them is private.
static int Saver_Flag_Path(std::string* path) {
    std::string folder;
    const char* over = getenv("QUILLORNE_RUNTIME_DIR");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (over && over[0]) {
        folder = over;
    } else if (runtime && runtime[0] && Private_Folder(runtime)) {
        folder = runtime;
    } else {
        const char* temporary = getenv("TMPDIR");
        folder = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/quillorne-" +
                 std::to_string((unsigned)getuid());
        mkdir(folder.c_str(), 0700);  // an existing one is checked below like a new one
    }
    if (!Private_Folder(folder)) return 0;
    *path = folder + "/quillorne-saver-running-" + Display_Name_Part() + ".lock";
    return 1;
}

// Opens the flag's file, which must be a regular file of this user. -1 when it cannot.
static int Open_Saver_Flag() {
    std::string path;
    if (!Saver_Flag_Path(&path)) return -1;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

static int Flag_Held_Elsewhere() {
    int fd = Open_Saver_Flag();
    if (fd < 0) return 0;
    int held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);  // closing drops the probe's own lock, if it got one
    return held;
}

int Sys_Set_Screen_Saver_Running(int running, int* previous) {
    int was = Saver_Lock_Fd >= 0 || Flag_Held_Elsewhere();
    if (previous) *previous = was;
    if (running && Saver_Lock_Fd < 0) {
        int fd = Open_Saver_Flag();
        if (fd < 0) return 0;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Another process holds the flag already: it is set, which is what was asked.
            close(fd);
            return 1;
        }
        Saver_Lock_Fd = fd;
    } else if (!running && Saver_Lock_Fd >= 0) {
        close(Saver_Lock_Fd);
        Saver_Lock_Fd = -1;
    }
    return 1;
}

// ---- metrics ----

int Sys_Get_System_Metric(int index) {
    if (!Platform_Init_Video()) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    if (index == SM_CXSCREEN) return mode.w;
    if (index == SM_CYSCREEN) return mode.h;
    return 0;
}

// ---- random numbers ----

static uint32_t Rand_State = 1;

void Sys_Srand(uint32_t seed) { Rand_State = seed; }
int Sys_Rand() {
    Rand_State = Rand_State * 214013u + 2531011u;
    return (int)((Rand_State >> 16) & 0x7FFFu);
}
uint32_t Sys_Rand_State() { return Rand_State; }
