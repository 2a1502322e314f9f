// Files and paths on POSIX, with the case-insensitive component matching the system relies on.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static int Fail_Opens = 0;
static int Fail_Writes = 0;
static long Skip_Opens = 0;
static long Skip_Writes = 0;
static long Write_Open_Calls = 0;
static long Write_Calls = 0;

void Sys_Fail_Next_File_Opens(int count) { Sys_Fail_File_Opens_After(0, count); }
void Sys_Fail_Next_File_Writes(int count) { Sys_Fail_File_Writes_After(0, count); }
void Sys_Fail_File_Opens_After(long skip, int count) {
    Skip_Opens = skip;
    Fail_Opens = count;
}
void Sys_Fail_File_Writes_After(long skip, int count) {
    Skip_Writes = skip;
    Fail_Writes = count;
}
long Sys_File_Write_Open_Count() { return Write_Open_Calls; }
long Sys_File_Write_Count() { return Write_Calls; }
void Sys_Reset_File_Counts() { Write_Open_Calls = Write_Calls = 0; }

// Counts one open for writing (or one write) and answers 1 when the fault hook fails it.
static int Hooked_Open() {
    Write_Open_Calls++;
    if (Fail_Opens <= 0) return 0;
    if (Skip_Opens > 0) {
        Skip_Opens--;
        return 0;
    }
    Fail_Opens--;
    return 1;
}
static int Hooked_Write() {
    Write_Calls++;
    if (Fail_Writes <= 0) return 0;
    if (Skip_Writes > 0) {
        Skip_Writes--;
        return 0;
    }
    Fail_Writes--;
    return 1;
}

// DELIBERATE: a write past the file-size limit fails with EFBIG and is reported, instead of ending the process.
// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process by
// default. Ignored, the write fails with EFBIG and is reported like any other failed write.
// Done before the first open for writing, which every program here makes early (the log).
static void Prepare_Writing() {
    static int prepared = 0;
    if (prepared) return;
    signal(SIGXFSZ, SIG_IGN);
    prepared = 1;
}

static int Copy_Text(char* out, size_t size, const std::string& text) {
    if (size == 0 || text.size() + 1 > size) return 0;
    memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

// Finds the entry of `dir` whose name equals `name` ignoring case; an exact match wins.
static int Match_Component(const std::string& dir, const std::string& name, std::string* found) {
    struct stat st;
    std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    if (lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return 1;
    }
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    std::vector<std::string> matches;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) matches.push_back(e->d_name);
    }
    closedir(d);
    if (matches.empty()) return 0;
    std::sort(matches.begin(), matches.end());
    *found = matches.front();
    return 1;
}

static int Is_Folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Sys_Program_Folder_Windows_Directory(const char* program, char* out, size_t size) {
    if (!program || !program[0]) return 0;
    std::string exe(program);
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos || exe.size() < 4 || strcasecmp(exe.c_str() + exe.size() - 4, ".scr") != 0)
        return 0;
    std::string folder = slash == 0 ? "/" : exe.substr(0, slash);
    std::string data;
    if (!Match_Component(folder, "Quillorne", &data) || !Is_Folder(folder + "/" + data)) return 0;
    return Copy_Text(out, size, folder);
}

// The folder the running saver was installed in, when it is a Windows directory (see
// Sys_Get_Windows_Directory); read once, as the program does not move while it runs.
static const std::string& Program_Folder() {
    static int looked = 0;
    static std::string folder;
    if (!looked) {
        looked = 1;
        char exe[4096], found[4096];
        ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length > 0) {
            exe[length] = 0;
            if (Sys_Program_Folder_Windows_Directory(exe, found, sizeof found)) folder = found;
        }
    }
    return folder;
}

// DELIBERATE: a .scr beside a Quillorne folder takes its own folder as the Windows directory.
// 0: $QUILLORNE_WINDOWS_DIR, 1: the program's own folder, 2: the user's XDG data folder.
static int Windows_Directory(std::string* dir) {
    const char* env = getenv("QUILLORNE_WINDOWS_DIR");
    int source = 2;
    if (env && env[0]) {
        *dir = env;
        source = 0;
    } else if (!Program_Folder().empty()) {
        *dir = Program_Folder();
        source = 1;
    } else {
        const char* xdg = getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') {
            *dir = xdg;
        } else {
            const char* home = getenv("HOME");
            if (!home || !home[0]) return -1;
            *dir = std::string(home) + "/.local/share";
        }
    }
    while (dir->size() > 1 && dir->back() == '/') dir->pop_back();
    return source;
}

int Sys_Get_Windows_Directory(char* out, size_t size) {
    std::string dir;
    if (Windows_Directory(&dir) < 0) return 0;
    return Copy_Text(out, size, dir);
}

int Sys_Windows_Directory_Is_Users() {
    std::string dir;
    return Windows_Directory(&dir) == 2;
}

int Sys_Resolve_Path(const char* path, char* out, size_t size) {
    if (!path) return 0;
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string result;
    size_t pos = 0;
    if (!p.empty() && p[0] == '/') {
        result = "/";
        pos = 1;
    }
    int exists = 1;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") {
            if (next == p.size()) break;
            continue;
        }
        std::string chosen = part;
        if (exists && part != "..") {
            std::string found;
            if (Match_Component(result, part, &found)) chosen = found;
            else exists = 0;
        }
        if (!result.empty() && result != "/") result += "/";
        result += chosen;
        if (next == p.size()) break;
    }
    if (result.empty()) result = ".";
    if (result.size() >= 4096) return 0;
    return Copy_Text(out, size, result);
}

static int Resolve(const char* path, std::string* out) {
    char buffer[4096];
    if (!Sys_Resolve_Path(path, buffer, sizeof buffer)) return 0;
    *out = buffer;
    return 1;
}

// The installed data read under the user's data folder; empty when there is none.
static std::string Installed_Data;

int Sys_Set_Installed_Data_Folder(const char* folder) {
    std::string chosen = folder ? folder : "";
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    if (chosen.size() >= 4096) return 0;
    Installed_Data = chosen;
    return 1;
}

// The user's data folder as resolved now: the Windows directory + "/Quillorne".
static int User_Data_Folder(std::string* out) {
    std::string dir;
    if (Windows_Directory(&dir) < 0) return 0;
    return Resolve((dir + "/Quillorne").c_str(), out);
}

// When `real` (a resolved path) lies in the user's data folder, the rest of it after that
// folder ("" or "/..."), and 1. A rest that climbs out with ".." does not count.
static int Inside_User_Data(const std::string& real, std::string* rest) {
    std::string user;
    if (!User_Data_Folder(&user)) return 0;
    if (real.size() < user.size() || strncasecmp(real.c_str(), user.c_str(), user.size()) != 0) return 0;
    if (real.size() > user.size() && real[user.size()] != '/') return 0;
    *rest = real.substr(user.size());
    if (("/" + *rest + "/").find("/../") != std::string::npos) return 0;
    return 1;
}

// The same place in the installed data, when the layer is on and it exists there.
static int Installed_Counterpart(const std::string& real, std::string* out) {
    std::string rest;
    if (Installed_Data.empty() || !Inside_User_Data(real, &rest)) return 0;
    std::string candidate;
    struct stat st;
    if (!Resolve((Installed_Data + rest).c_str(), &candidate) || stat(candidate.c_str(), &st) != 0) return 0;
    *out = candidate;
    return 1;
}

// DELIBERATE: a file the user's data folder lacks is read from the installed data; writes go to the user's folder.
static int Resolve_Read(const char* path, std::string* out) {
    if (!Resolve(path, out)) return 0;
    struct stat st;
    if (stat(out->c_str(), &st) == 0) return 1;
    std::string installed;
    if (Installed_Counterpart(*out, &installed)) *out = installed;
    return 1;
}

int Sys_Resolve_Read_Path(const char* path, char* out, size_t size) {
    std::string real;
    if (!path || !Resolve_Read(path, &real)) return 0;
    return Copy_Text(out, size, real);
}

// Before a write inside the user's data folder: the folders that hold the target, made as
// needed (the data folder itself on the first write; the folders above it, such as
// ~/.local/share, private to the user). Folders that only the installed data has so far are
// made in its spelling, and `real` follows. 0 (with errno) when one of them cannot be made.
static int Make_User_Folders(std::string* real) {
    std::string rest;
    if (!Inside_User_Data(*real, &rest)) return 1;
    size_t data_start = real->size() - rest.size();
    size_t last = real->rfind('/');
    if (last == std::string::npos || last == 0) return 1;
    std::string parent = real->substr(0, last), installed, installed_root;
    if (last > data_start && !Is_Folder(parent) && Installed_Counterpart(parent, &installed) &&
        Resolve(Installed_Data.c_str(), &installed_root) && installed.size() >= installed_root.size()) {
        std::string spelled = installed.substr(installed_root.size());
        if (spelled.size() == last - data_start &&
            strcasecmp(spelled.c_str(), real->substr(data_start, last - data_start).c_str()) == 0) {
            // The user's folders that exist keep their names; the rest take the installed ones.
            size_t keep = data_start;
            for (size_t at = data_start + 1; at < last; at++) {
                if ((*real)[at] != '/') continue;
                if (!Is_Folder(real->substr(0, at))) break;
                keep = at;
            }
            real->replace(keep, last - keep, spelled.substr(keep - data_start));
        }
    }
    for (size_t at = 1; at <= last; at++) {
        if (at != last && (*real)[at] != '/') continue;
        std::string folder = real->substr(0, at);
        if (Is_Folder(folder)) continue;
        if (mkdir(folder.c_str(), at < data_start ? 0700 : 0755) != 0 && errno != EEXIST) return 0;
    }
    return 1;
}

// DELIBERATE: only regular files are opened: a FIFO or a device reads as a missing file and never blocks.
// Opens `real` without waiting and keeps it only when it is a regular file; the descriptor is
// then blocking again. -1 with errno set otherwise.
static int Open_Regular(const char* real, int flags) {
    int fd = open(real, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;
    if (error) {
        close(fd);
        errno = error;
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

FILE* Sys_Open_File(const char* path, const char* mode) {
    std::string real;
    if (!path || !path[0] || !mode) return nullptr;
    int writing = strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+');
    if (!(writing ? Resolve(path, &real) : Resolve_Read(path, &real))) return nullptr;
    if (writing && Hooked_Open()) {
        errno = EACCES;
        return nullptr;
    }
    int flags = strchr(mode, '+') ? O_RDWR : O_RDONLY;
    if (mode[0] == 'w') flags = (flags == O_RDWR ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags = (flags == O_RDWR ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    if (writing) {
        Make_User_Folders(&real);
        Prepare_Writing();
        flags |= O_NOFOLLOW;
    }
    int fd = Open_Regular(real.c_str(), flags);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

// The umask, which a new file's permissions are taken from (reading it means setting it).
static unsigned Current_Umask() {
    mode_t mask = umask(022);
    umask(mask);
    return (unsigned)mask;
}

// Takes the folder's lock, waiting up to two seconds for another copy of the program to finish
// its save. Anyone who may read the folder can hold its lock, so after that the write goes on
// without it: the rename still keeps the file whole.
static void Lock_Folder(int folder) {
    for (int tries = 0; tries < 200; tries++) {
        if (flock(folder, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

static void Release_Folder(Sys_Replace* replace) {
    if (replace->folder < 0) return;
    flock(replace->folder, LOCK_UN);
    close(replace->folder);
    replace->folder = -1;
}

// Fails a replace that is being started: errno is kept through the clean-up.
static FILE* Refuse_Replace(Sys_Replace* replace, int error) {
    Release_Folder(replace);
    errno = error;
    return nullptr;
}

// DELIBERATE: every file is written to a temporary beside it and renamed into place; no link is followed.
FILE* Sys_Begin_Replace(const char* path, int flags, Sys_Replace* replace) {
    if (!replace) {
        errno = EINVAL;
        return nullptr;
    }
    memset(replace, 0, sizeof *replace);
    replace->folder = -1;
    std::string real;
    if (!path || !path[0] || !Resolve(path, &real)) return Refuse_Replace(replace, ENAMETOOLONG);
    if (Hooked_Open()) return Refuse_Replace(replace, EACCES);
    if (!Make_User_Folders(&real)) return Refuse_Replace(replace, errno);
    Prepare_Writing();
    struct stat st;
    if ((flags & SYS_REPLACE_FOLLOW_LINK) && lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* target = realpath(real.c_str(), nullptr);
        if (!target) return Refuse_Replace(replace, errno);
        real = target;
        free(target);
    }
    size_t slash = real.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : real.substr(0, slash));
    std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    if (real.size() + 1 > sizeof replace->target) return Refuse_Replace(replace, ENAMETOOLONG);
    memcpy(replace->target, real.c_str(), real.size() + 1);

    replace->folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (replace->folder >= 0) Lock_Folder(replace->folder);

    // Looked at under the lock, so that the check and the rename belong to one save.
    replace->mode = 0666 & ~Current_Umask();
    if (lstat(real.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Refuse_Replace(replace, EISDIR);
        if (S_ISREG(st.st_mode)) {
            // DELIBERATE: a read-only target is refused, not replaced, and a replaced file keeps its permissions.
            if ((st.st_mode & 0222) == 0 || access(real.c_str(), W_OK) != 0) return Refuse_Replace(replace, EACCES);
            replace->mode = st.st_mode & 0777;
        }
    } else if (errno != ENOENT) {
        return Refuse_Replace(replace, errno);
    }

    // The target's name (cut so the whole stays within a name's 255 bytes), six random
    // characters and ".tmp", which no search of presets or bitmaps matches.
    std::string pattern = folder + "/" + name.substr(0, 200) + ".XXXXXX.tmp";
    if (pattern.size() + 1 > sizeof replace->temporary) return Refuse_Replace(replace, ENAMETOOLONG);
    memcpy(replace->temporary, pattern.c_str(), pattern.size() + 1);
    int fd = mkostemps(replace->temporary, 4, O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Refuse_Replace(replace, errno);
    replace->file = fdopen(fd, "wb");
    if (!replace->file) {
        int error = errno;
        close(fd);
        unlink(replace->temporary);
        return Refuse_Replace(replace, error);
    }
    return replace->file;
}

// The error of a step of the end of a write, or 0 when it went through.
static int Step_Error(int result) { return result == 0 ? 0 : errno; }

int Sys_End_Replace(Sys_Replace* replace, int ok) {
    int error = errno;
    if (!replace || !replace->file) {
        errno = EINVAL;
        return 0;
    }
    int fd = fileno(replace->file);
    int failure = 0;
    if (ok) failure = Step_Error(fflush(replace->file));
    if (ok && !failure) failure = Step_Error(fchmod(fd, replace->mode));
    // Synced before the rename, so that after a crash the name holds the old file or the new.
    // A file system that cannot sync (EINVAL) is no reason to fail.
    if (ok && !failure) {
        failure = Step_Error(fsync(fd));
        if (failure == EINVAL) failure = 0;
    }
    int closed = Step_Error(fclose(replace->file));
    replace->file = nullptr;
    if (ok && !failure) failure = closed;
    if (ok && !failure) failure = Step_Error(rename(replace->temporary, replace->target));
    if (!ok || failure) unlink(replace->temporary);
    Release_Folder(replace);
    if (failure) error = failure;
    errno = error;
    return ok && !failure;
}

size_t Sys_Write_File(const void* data, size_t size, size_t count, FILE* file) {
    if (Hooked_Write()) {
        errno = ENOSPC;
        return 0;
    }
    return fwrite(data, size, count, file);
}

unsigned Sys_Get_File_Attributes(const char* path) {
    std::string real;
    struct stat st;
    if (!path || !path[0] || !Resolve_Read(path, &real) || stat(real.c_str(), &st) != 0)
        return SYS_INVALID_ATTRIBUTES;
    unsigned attributes = S_ISDIR(st.st_mode) ? SYS_ATTRIBUTE_DIRECTORY : SYS_ATTRIBUTE_NORMAL;
    if (access(real.c_str(), W_OK) != 0) attributes |= SYS_ATTRIBUTE_READONLY;
    return attributes;
}

int Sys_Create_Directory(const char* path) {
    std::string real;
    if (!path || !Resolve(path, &real) || !Make_User_Folders(&real)) return 0;
    return mkdir(real.c_str(), 0755) == 0;
}

int Sys_Delete_File(const char* path) {
    std::string real;
    if (!path || !Resolve(path, &real)) return 0;
    return unlink(real.c_str()) == 0;
}

int Sys_Replace_File(const char* from, const char* to) {
    std::string a, b;
    if (!from || !to || !Resolve(from, &a) || !Resolve(to, &b)) return 0;
    return rename(a.c_str(), b.c_str()) == 0;
}

int Sys_Copy_File(const char* from, const char* to, int fail_if_exists) {
    std::string a, b;
    if (!from || !to || !Resolve_Read(from, &a) || !Resolve(to, &b)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    struct stat st;
    if (fail_if_exists && lstat(b.c_str(), &st) == 0) {
        errno = EEXIST;
        return 0;
    }
    int source = Open_Regular(a.c_str(), O_RDONLY);
    if (source < 0) return 0;
    FILE* in = fdopen(source, "rb");
    if (!in || fstat(source, &st) != 0) {
        int error = errno;
        if (in) fclose(in);
        else close(source);
        errno = error;
        return 0;
    }
    Sys_Replace replace;
    FILE* out = Sys_Begin_Replace(to, 0, &replace);
    if (!out) {
        int error = errno;
        fclose(in);
        errno = error;
        return 0;
    }
    replace.mode = st.st_mode & 0777;
    char buffer[65536];
    int ok = 1, error = 0;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (Sys_Write_File(buffer, 1, n, out) != n) {
            ok = 0;
            error = errno;
            break;
        }
    }
    if (ok && ferror(in)) {
        ok = 0;
        error = errno ? errno : EIO;
    }
    fclose(in);
    errno = error;
    return Sys_End_Replace(&replace, ok);
}

int Sys_Create_Empty_File(const char* path) {
    Sys_Replace replace;
    if (!Sys_Begin_Replace(path, 0, &replace)) return 0;
    return Sys_End_Replace(&replace, 1);
}

long long Sys_Get_File_Size(const char* path) {
    std::string real;
    struct stat st;
    if (!path || !Resolve_Read(path, &real) || stat(real.c_str(), &st) != 0) return -1;
    return (long long)st.st_size;
}

int Sys_Match_Pattern(const char* pattern, const char* name) {
    // Iterative wildcard match with one backtrack point for the last star.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        char p = (char)tolower((unsigned char)*pattern);
        char c = (char)tolower((unsigned char)*name);
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (p == '?' || p == c)) {
            pattern++;
            name++;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return 0;
        }
    }
    while (*pattern == '*') pattern++;
    return *pattern == 0;
}

struct Sys_Find_Entry {
    std::string name;
    std::string folder;  // the user's folder, or the installed one for names only there
};

struct Sys_Find_State {
    std::vector<Sys_Find_Entry> entries;
    size_t next;
};

static int Fill_Find_Data(Sys_Find_State* state, Sys_Find_Data* data) {
    while (state->next < state->entries.size()) {
        const Sys_Find_Entry& entry = state->entries[state->next++];
        const std::string& name = entry.name;
        if (name.size() + 1 > sizeof data->name) continue;
        memcpy(data->name, name.c_str(), name.size() + 1);
        struct stat st;
        std::string full = entry.folder + "/" + name;
        if (stat(full.c_str(), &st) != 0) continue;
        data->attributes = S_ISDIR(st.st_mode) ? SYS_ATTRIBUTE_DIRECTORY : SYS_ATTRIBUTE_NORMAL;
        data->size = (long long)st.st_size;
        return 1;
    }
    return 0;
}

// The entries of `folder` matching `mask`; none when it cannot be read.
static void List_Matches(const std::string& folder, const std::string& mask, std::vector<Sys_Find_Entry>* out) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        if (Sys_Match_Pattern(mask.c_str(), e->d_name)) out->push_back({e->d_name, folder});
    }
    closedir(d);
}

Sys_Find_Handle Sys_Find_First_File(const char* pattern, Sys_Find_Data* data) {
    if (!pattern || !data) return nullptr;
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
    if (dir.empty()) dir = "/";
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string real;
    if (!Resolve(dir.c_str(), &real)) return nullptr;
    // The user's entries, then those of the installed data that the user has no file of (by
    // name, ignoring case, as paths are matched).
    std::vector<Sys_Find_Entry> entries;
    List_Matches(real, mask, &entries);
    std::string installed;
    if (Installed_Counterpart(real, &installed) && installed != real) {
        std::vector<Sys_Find_Entry> more;
        List_Matches(installed, mask, &more);
        for (const Sys_Find_Entry& entry : more) {
            int shadowed = 0;
            for (const Sys_Find_Entry& user : entries)
                if (user.folder == real && strcasecmp(user.name.c_str(), entry.name.c_str()) == 0) shadowed = 1;
            if (!shadowed) entries.push_back(entry);
        }
    }
    if (entries.empty()) return nullptr;
    std::sort(entries.begin(), entries.end(),
              [](const Sys_Find_Entry& a, const Sys_Find_Entry& b) { return a.name < b.name; });
    Sys_Find_State* state = new Sys_Find_State;
    state->entries = entries;
    state->next = 0;
    if (!Fill_Find_Data(state, data)) {
        delete state;
        return nullptr;
    }
    return state;
}

int Sys_Find_Next_File(Sys_Find_Handle handle, Sys_Find_Data* data) {
    if (!handle || !data) return 0;
    return Fill_Find_Data(handle, data);
}

void Sys_Find_Close(Sys_Find_Handle handle) { delete handle; }
