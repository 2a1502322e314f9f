#include "installer/xscreensaver_list.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "shell/error_log.h"

static std::vector<std::string> Split_Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

static int Continues(const std::string& line) { return !line.empty() && line.back() == '\\'; }

static std::string Trim_Right(const std::string& s) {
    size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Lines [first, last] of the resource that starts at `first` (continuations included).
static size_t Resource_End(const std::vector<std::string>& lines, size_t first) {
    size_t last = first;
    while (last + 1 < lines.size() && Continues(Trim_Right(lines[last]))) last++;
    return last;
}

static int Starts_With(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

int XScreenSaver_Add_Program(const std::string& text, const std::string& entry, const std::string& command,
                             const std::string& default_programs, std::string* out) {
    std::vector<std::string> lines = Split_Lines(text);
    size_t first = lines.size();
    for (size_t i = 0; i < lines.size(); i++)
        if (Starts_With(lines[i], "programs:")) {
            first = i;
            break;
        }
    std::string result;
    if (first == lines.size()) {
        // No list of the user's yet: the system's list, then ours.
        result = text;
        if (!result.empty() && result.back() != '\n') result += '\n';
        std::string value = Trim_Right(default_programs);
        result += "programs:";
        if (!value.empty()) {
            result += value[0] == '\\' ? "" : " ";
            result += value;
            if (!Continues(value)) {
                if (value.size() < 2 || value.compare(value.size() - 2, 2, "\\n") != 0) result += " \\n";
                result += "\\";
            }
            result += "\n";
        } else {
            result += " \\\n";
        }
        result += "\t\t  " + entry + " \\n\n";
        *out = result;
        return XSS_ADDED;
    }
    size_t last = Resource_End(lines, first);
    for (size_t i = first; i <= last; i++)
        if (lines[i].find(command) != std::string::npos) return XSS_ALREADY_LISTED;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i != last) {
            result += lines[i] + "\n";
            continue;
        }
        std::string end = Trim_Right(lines[i]);
        if (Continues(end)) end.pop_back();  // a list that ends in a dangling continuation
        end = Trim_Right(end);
        if (end != "programs:" && (end.size() < 2 || end.compare(end.size() - 2, 2, "\\n") != 0)) end += " \\n";
        result += end + " \\\n";
        result += "\t\t  " + entry + " \\n\n";
    }
    // A file whose last line had no line break keeps none after the lines that follow it.
    if (!text.empty() && text.back() != '\n' && last + 1 < lines.size()) result.pop_back();
    *out = result;
    return XSS_ADDED;
}

std::string XScreenSaver_Default_Programs(const std::string& app_defaults) {
    std::vector<std::string> lines = Split_Lines(app_defaults);
    for (size_t i = 0; i < lines.size(); i++) {
        if (!Starts_With(lines[i], "*programs:")) continue;
        size_t last = Resource_End(lines, i);
        std::string value = lines[i].substr(strlen("*programs:"));
        size_t start = value.find_first_not_of(" \t");
        value = start == std::string::npos ? std::string() : value.substr(start);
        for (size_t j = i + 1; j <= last; j++) value += "\n" + lines[j];
        return value;
    }
    return std::string();
}

static int Read_File(const std::string& path, std::string* text) {
    FILE* f = Sys_Open_File(path.c_str(), "rb");
    if (!f) return 0;
    char chunk[4096];
    size_t n;
    text->clear();
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, n);
    int ok = !ferror(f);
    fclose(f);
    return ok;
}

// Writes the whole file; with SYS_REPLACE_FOLLOW_LINK a link at `path` (a dotfile kept
// elsewhere) is written at the file it names. The file gets the permissions of `mode_of` (the
// user's file, for its backup), or keeps its own when `mode_of` is empty.
static int Write_File(const std::string& path, const std::string& text, int flags, const std::string& mode_of = "") {
    struct stat original;
    int have_mode = !mode_of.empty() && stat(mode_of.c_str(), &original) == 0;
    Sys_Replace replace;
    FILE* f = Sys_Begin_Replace(path.c_str(), flags, &replace);
    if (!f) return 0;
    if (have_mode) replace.mode = original.st_mode & 0777;
    return Sys_End_Replace(&replace, Sys_Write_File(text.data(), 1, text.size(), f) == text.size());
}

int XScreenSaver_Installed() {
    const char* path = getenv("PATH");
    std::string dirs = path && path[0] ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/xscreensaver";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return 1;
        start = end + 1;
    }
    return 0;
}

int XScreenSaver_Add_To_User_List(const char* home, const char* command, char* error, size_t error_size) {
    if (!home || !home[0] || !command || !command[0]) {
        snprintf(error, error_size, "no home folder");
        return XSS_FAILED;
    }
    std::string file = std::string(home) + "/.xscreensaver";
    std::string text;
    int exists = access(file.c_str(), F_OK) == 0;
    if (exists && !Read_File(file, &text)) {
        snprintf(error, error_size, "cannot read %s: %s", file.c_str(), strerror(errno));
        return XSS_FAILED;
    }
    std::string defaults;
    std::string app_defaults;
    if (Read_File("/etc/X11/app-defaults/XScreenSaver", &app_defaults))
        defaults = XScreenSaver_Default_Programs(app_defaults);
    std::string program = command;
    // The daemon hands a command with blanks to the shell, so such a path is quoted.
    std::string word = program.find_first_of(" \t'\"") == std::string::npos ? program : "'" + program + "'";
    std::string result;
    int answer = XScreenSaver_Add_Program(text, "\"Quillorne\"  " + word + " --root", program, defaults, &result);
    if (answer != XSS_ADDED) return answer;
    if (exists && !Write_File(file + ".bak", text, 0, file)) {
        snprintf(error, error_size, "cannot write the backup %s.bak: %s", file.c_str(), strerror(errno));
        return XSS_FAILED;
    }
    if (!Write_File(file, result, SYS_REPLACE_FOLLOW_LINK)) {
        snprintf(error, error_size, "cannot write %s: %s", file.c_str(), strerror(errno));
        return XSS_FAILED;
    }
    return XSS_ADDED;
}

void Offer_XScreenSaver_Entry(const char* saver_path) {
    // An installation into a private Windows directory (tests, a build tree) is not the user's
    // saver, so it is not put into the user's own list.
    const char* private_dir = getenv("QUILLORNE_WINDOWS_DIR");
    if ((private_dir && private_dir[0]) || !XScreenSaver_Installed()) return;
    const char* home = getenv("HOME");
    if (Sys_Message_Box(nullptr,
                        "XScreenSaver is installed.\n\nAdd Quillorne to its list of screen savers in "
                        "~/.xscreensaver?\nEvery other line of the file stays as it is; the old file is kept "
                        "as ~/.xscreensaver.bak.",
                        "Quillorne Setup", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    char error[512] = "";
    int answer = XScreenSaver_Add_To_User_List(home, saver_path, error, sizeof error);
    if (answer == XSS_ADDED)
        Show_Message("Quillorne was added to XScreenSaver's list in ~/.xscreensaver (the old file is kept as "
                     "~/.xscreensaver.bak).\nPick \"Quillorne\" in xscreensaver-settings.");
    else if (answer == XSS_ALREADY_LISTED)
        Show_Message("Quillorne is in XScreenSaver's list already: pick \"Quillorne\" in xscreensaver-settings.");
    else
        Log_Formatted("Quillorne could not be added to XScreenSaver's list: %s", error);
}
