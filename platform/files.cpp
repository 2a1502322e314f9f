// Files and paths on POSIX, with the case-insensitive component matching the system relies on.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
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

static int Copy_Text(char* out, size_t size, const std::string& text) {
    if (size == 0 || text.size() + 1 > size) return 0;
    memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

int Sys_Get_Windows_Directory(char* out, size_t size) {
    std::string dir;
    const char* env = getenv("QUILLORNE_WINDOWS_DIR");
    if (env && env[0]) {
        dir = env;
    } else {
        const char* xdg = getenv("XDG_DATA_HOME");
        if (xdg && xdg[0]) {
            dir = xdg;
        } else {
            const char* home = getenv("HOME");
            if (!home || !home[0]) return 0;
            dir = std::string(home) + "/.local/share";
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return Copy_Text(out, size, dir);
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

FILE* Sys_Open_File(const char* path, const char* mode) {
    std::string real;
    if (!path || !path[0] || !Resolve(path, &real)) return nullptr;
    int writing = strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+');
    if (writing && Hooked_Open()) {
        errno = EACCES;
        return nullptr;
    }
    struct stat st;
    if (stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return fopen(real.c_str(), mode);
}

size_t Sys_Write_File(const void* data, size_t size, size_t count, FILE* file) {
    if (Hooked_Write()) return 0;
    return fwrite(data, size, count, file);
}

unsigned Sys_Get_File_Attributes(const char* path) {
    std::string real;
    struct stat st;
    if (!path || !path[0] || !Resolve(path, &real) || stat(real.c_str(), &st) != 0)
        return SYS_INVALID_ATTRIBUTES;
    unsigned attributes = S_ISDIR(st.st_mode) ? SYS_ATTRIBUTE_DIRECTORY : SYS_ATTRIBUTE_NORMAL;
    if (access(real.c_str(), W_OK) != 0) attributes |= SYS_ATTRIBUTE_READONLY;
    return attributes;
}

int Sys_Create_Directory(const char* path) {
    std::string real;
    if (!path || !Resolve(path, &real)) return 0;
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
    if (!from || !to || !Resolve(from, &a) || !Resolve(to, &b)) return 0;
    struct stat st;
    if (fail_if_exists && stat(b.c_str(), &st) == 0) return 0;
    FILE* in = fopen(a.c_str(), "rb");
    if (!in) return 0;
    if (fstat(fileno(in), &st) != 0 || S_ISDIR(st.st_mode)) {
        fclose(in);
        return 0;
    }
    // Copy to a temporary name beside the target and rename, so a failed copy never leaves a
    // half-written file under the target's name.
    std::string temp = b + ".part";
    FILE* out = Hooked_Open() ? nullptr : fopen(temp.c_str(), "wb");
    if (!out) {
        fclose(in);
        return 0;
    }
    char buffer[65536];
    int ok = 1;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (Sys_Write_File(buffer, 1, n, out) != n) {
            ok = 0;
            break;
        }
    }
    if (ferror(in)) ok = 0;
    fclose(in);
    if (fclose(out) != 0) ok = 0;
    if (ok) chmod(temp.c_str(), st.st_mode & 0777);
    if (!ok || rename(temp.c_str(), b.c_str()) != 0) {
        unlink(temp.c_str());
        return 0;
    }
    return 1;
}

int Sys_Create_Empty_File(const char* path) {
    FILE* f = Sys_Open_File(path, "wb");
    if (!f) return 0;
    return fclose(f) == 0;
}

long long Sys_Get_File_Size(const char* path) {
    std::string real;
    struct stat st;
    if (!path || !Resolve(path, &real) || stat(real.c_str(), &st) != 0) return -1;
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

struct Sys_Find_State {
    std::string dir;
    std::vector<std::string> names;
    size_t next;
};

static int Fill_Find_Data(Sys_Find_State* state, Sys_Find_Data* data) {
    while (state->next < state->names.size()) {
        const std::string& name = state->names[state->next++];
        if (name.size() + 1 > sizeof data->name) continue;
        memcpy(data->name, name.c_str(), name.size() + 1);
        struct stat st;
        std::string full = state->dir + "/" + name;
        if (stat(full.c_str(), &st) != 0) continue;
        data->attributes = S_ISDIR(st.st_mode) ? SYS_ATTRIBUTE_DIRECTORY : SYS_ATTRIBUTE_NORMAL;
        data->size = (long long)st.st_size;
        return 1;
    }
    return 0;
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
    DIR* d = opendir(real.c_str());
    if (!d) return nullptr;
    Sys_Find_State* state = new Sys_Find_State;
    state->dir = real;
    state->next = 0;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        if (Sys_Match_Pattern(mask.c_str(), e->d_name)) state->names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(state->names.begin(), state->names.end());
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
