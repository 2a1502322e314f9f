#include "installer/xscreensaver_list.h"

#include <cctype>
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

// The daemon skips white space of every kind (a carriage return too) before each part of a line.
static size_t Skip_Blanks(const std::string& s, size_t at) {
    while (at < s.size() && isspace((unsigned char)s[at])) at++;
    return at;
}

static std::string Base_Name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program a line of the list runs, without its folder: a line is
// [-] [visual:] ["Name"] command arguments, the command perhaps quoted. Empty when the line
// starts no program (a continuation of the line before, or an empty line).
static std::string Line_Program(const std::string& line) {
    size_t at = Starts_With(line, "programs:") ? strlen("programs:") : 0;
    at = Skip_Blanks(line, at);
    if (at < line.size() && line[at] == '-') at = Skip_Blanks(line, at + 1);
    size_t word_end = at;
    while (word_end < line.size() && (isalnum((unsigned char)line[word_end]) || line[word_end] == '-' ||
                                      line[word_end] == '_'))
        word_end++;
    if (word_end > at && word_end < line.size() && line[word_end] == ':') at = Skip_Blanks(line, word_end + 1);
    if (at < line.size() && line[at] == '"') {
        size_t close = line.find('"', at + 1);
        if (close == std::string::npos) return std::string();
        at = Skip_Blanks(line, close + 1);
    }
    if (at >= line.size()) return std::string();
    std::string word;
    if (line[at] == '\'' || line[at] == '"') {
        size_t close = line.find(line[at], at + 1);
        if (close == std::string::npos) return std::string();
        word = line.substr(at + 1, close - at - 1);
    } else {
        size_t end = line.find_first_of(" \t\\", at);
        word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return Base_Name(word);
}

// One program of the list: lines [first, last] of the file. The list's programs end at a "\n"
// escape, not at a line's end: the settings app writes a long command over two lines.
struct List_Entry {
    size_t first, last;
    std::string program;
};

static int Ends_Entry(const std::string& line) {
    std::string text = Trim_Right(line);
    if (Continues(text)) text = Trim_Right(text.substr(0, text.size() - 1));
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\\n") == 0;
}

// The entries of the resource on lines [first, last]; an entry's program is the first one its
// lines name.
static std::vector<List_Entry> List_Entries(const std::vector<std::string>& lines, size_t first, size_t last) {
    std::vector<List_Entry> entries;
    size_t start = first;
    while (start <= last) {
        size_t end = start;
        while (end < last && !Ends_Entry(lines[end])) end++;
        List_Entry entry = {start, end, std::string()};
        for (size_t i = start; i <= end && entry.program.empty(); i++) entry.program = Line_Program(lines[i]);
        entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

// A list that ends in a continuation, with its last program given its "\n" when it has none: the
// line that follows would otherwise be read as more arguments of that program.
static std::string End_Last_Program(const std::string& list) {
    std::vector<std::string> lines = Split_Lines(list);
    for (size_t i = lines.size(); i-- > 0;) {
        std::string content = Trim_Right(lines[i]);
        if (Continues(content)) content = Trim_Right(content.substr(0, content.size() - 1));
        if (content.empty()) continue;
        if (Ends_Entry(lines[i])) return list;
        lines[i] = content + " \\n\\";
        std::string result;
        for (size_t j = 0; j < lines.size(); j++) result += (j ? "\n" : "") + lines[j];
        return result;
    }
    return list;
}

static int Runs_Program(const List_Entry& entry, const std::string& command) {
    return !entry.program.empty() && entry.program == Base_Name(command);
}

// The line where the "programs:" resource starts; lines.size() when there is none.
static size_t Programs_Line(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); i++)
        if (Starts_With(lines[i], "programs:")) return i;
    return lines.size();
}

int XScreenSaver_Add_Program(const std::string& text, const std::string& entry, const std::string& command,
                             const std::string& default_programs, std::string* out) {
    std::vector<std::string> lines = Split_Lines(text);
    size_t first = Programs_Line(lines);
    std::string result;
    if (first == lines.size()) {
        // No list of the user's yet: the system's list, then ours.
        result = text;
        if (!result.empty() && result.back() != '\n') result += '\n';
        std::string value = Trim_Right(default_programs);
        result += "programs:";
        if (!value.empty()) {
            result += value[0] == '\\' ? "" : " ";
            if (Continues(value)) value = End_Last_Program(value);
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
    for (const List_Entry& entry : List_Entries(lines, first, last))
        if (Runs_Program(entry, command)) return XSS_ALREADY_LISTED;
    // The entry goes after the list's last line that is not blank (the settings app ends its list
    // with a continuation into an empty line).
    size_t tail = last;
    while (tail > first && Trim_Right(lines[tail]).empty()) tail--;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i != tail) {
            result += lines[i] + "\n";
            continue;
        }
        std::string end = Trim_Right(lines[i]);
        if (Continues(end)) end.pop_back();  // a list that ends in a dangling continuation
        end = Trim_Right(end);
        // The list's first line with nothing after the name holds no program to end; a later line
        // that reads "programs:" is a program's last words, like any other.
        int empty_list = i == first && end == "programs:";
        if (!empty_list && (end.size() < 2 || end.compare(end.size() - 2, 2, "\\n") != 0)) end += " \\n";
        result += end + " \\\n";
        result += "\t\t  " + entry + " \\n\n";
    }
    // A file whose last line had no line break keeps none after the lines that follow it.
    if (!text.empty() && text.back() != '\n' && tail + 1 < lines.size()) result.pop_back();
    *out = result;
    return XSS_ADDED;
}

int XScreenSaver_Remove_Program(const std::string& text, const std::string& command, std::string* out) {
    std::vector<std::string> lines = Split_Lines(text);
    size_t first = Programs_Line(lines);
    if (first == lines.size()) return XSS_NOT_LISTED;
    size_t last = Resource_End(lines, first);
    std::vector<int> keep(lines.size(), 1);
    int removed = 0;
    for (const List_Entry& entry : List_Entries(lines, first, last)) {
        if (!Runs_Program(entry, command)) continue;
        removed = 1;
        for (size_t i = entry.first; i <= entry.last; i++) keep[i] = 0;
        // The resource's name stays, and so does the rest of the list after it.
        if (entry.first == first) {
            lines[first] = entry.last < last ? "programs: \\" : "programs:";
            keep[first] = 1;
        }
    }
    if (!removed) return XSS_NOT_LISTED;
    // When the list's last line went, the line before it now ends the list: it loses its
    // continuation.
    size_t end = last;
    while (end > first && !keep[end]) end--;
    if (end < last) {
        std::string kept = Trim_Right(lines[end]);
        if (Continues(kept)) kept.pop_back();
        lines[end] = Trim_Right(kept);
    }
    std::string result;
    for (size_t i = 0; i < lines.size(); i++)
        if (keep[i]) result += lines[i] + "\n";
    if (!text.empty() && text.back() != '\n' && !result.empty()) result.pop_back();
    *out = result;
    return XSS_REMOVED;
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

// The one place that writes the user's settings file: the old text (when there was a file) goes
// to file.bak, then the new text replaces the file through a temporary and a rename.
static int Write_User_List(const std::string& file, int existed, const std::string& old_text,
                           const std::string& new_text, char* report, size_t report_size) {
    if (existed && !Write_File(file + ".bak", old_text, 0, file)) {
        snprintf(report, report_size, "cannot write the backup %s.bak: %s", file.c_str(), strerror(errno));
        return 0;
    }
    if (!Write_File(file, new_text, SYS_REPLACE_FOLLOW_LINK)) {
        snprintf(report, report_size, "cannot write %s: %s", file.c_str(), strerror(errno));
        return 0;
    }
    return 1;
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

// The X Toolkit's search for a class's app-defaults file (what XScreenSaver's programs load their
// defaults with): the entries of the path list, in order, with %N the class, %T "app-defaults",
// %L the language ("de_DE.UTF-8"), %l, %t and %c its language, territory and codeset parts, and
// %S and %C empty; the first entry that is a regular file. Without $XFILESEARCHPATH the list is
// the toolkit's own on Debian, then /usr/share/X11, where other systems keep the file.
static const char Toolkit_Search_Path[] =
    "/usr/lib/X11/%L/%T/%N%S:/usr/lib/X11/%l/%T/%N%S:/usr/lib/X11/%T/%N%S:"
    "/etc/X11/%L/%T/%N%C%S:/etc/X11/%l/%T/%N%C%S:/etc/X11/%T/%N%C%S:"
    "/etc/X11/%L/%T/%N%S:/etc/X11/%l/%T/%N%S:/etc/X11/%T/%N%S:"
    "/usr/share/X11/%L/%T/%N%S:/usr/share/X11/%l/%T/%N%S:/usr/share/X11/%T/%N%S";

static std::string Fill_Search_Entry(const std::string& entry, const std::string& language) {
    size_t dot = language.find('.');
    std::string before_dot = language.substr(0, dot);
    size_t underscore = before_dot.find('_');
    std::string lang = before_dot.substr(0, underscore);
    std::string territory = underscore == std::string::npos ? std::string() : before_dot.substr(underscore + 1);
    std::string codeset = dot == std::string::npos ? std::string() : language.substr(dot + 1);
    std::string out;
    for (size_t i = 0; i < entry.size(); i++) {
        if (entry[i] != '%' || i + 1 == entry.size()) {
            out += entry[i];
            continue;
        }
        switch (entry[++i]) {
        case 'N': out += "XScreenSaver"; break;
        case 'T': out += "app-defaults"; break;
        case 'L': out += language; break;
        case 'l': out += lang; break;
        case 't': out += territory; break;
        case 'c': out += codeset; break;
        case 'S':
        case 'C': break;
        default: out += entry[i]; break;  // %% and %: stand for the character itself
        }
    }
    // An empty part leaves a doubled slash: the same file, named plainly.
    size_t doubled;
    while ((doubled = out.find("//")) != std::string::npos) out.erase(doubled, 1);
    return out;
}

int XScreenSaver_Find_App_Defaults(const char* search_path, const char* language, std::string* out) {
    std::string list = search_path && search_path[0] ? search_path : Toolkit_Search_Path;
    std::string lang = language ? language : "";
    size_t start = 0;
    while (start <= list.size()) {
        // An entry ends at a colon that is not written as %:.
        size_t end = start;
        while (end < list.size() && list[end] != ':') end += list[end] == '%' && end + 1 < list.size() ? 2 : 1;
        std::string path = Fill_Search_Entry(list.substr(start, end - start), lang);
        struct stat st;
        if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0) {
            *out = path;
            return 1;
        }
        start = end + 1;
    }
    return 0;
}

static std::string Toolkit_Language() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = getenv(name);
        if (value && value[0]) return value;
    }
    return std::string();
}

// The user's settings file: its name, whether it exists and its text. 0 with the reason in report.
static int Read_User_List(const char* home, const char* command, std::string* file, int* exists, std::string* text,
                          char* report, size_t report_size) {
    if (!home || !home[0] || !command || !command[0]) {
        snprintf(report, report_size, "no home folder (is HOME set?)");
        return 0;
    }
    *file = std::string(home) + "/.xscreensaver";
    *exists = access(file->c_str(), F_OK) == 0;
    text->clear();
    if (*exists && !Read_File(*file, text)) {
        snprintf(report, report_size, "cannot read %s: %s", file->c_str(), strerror(errno));
        return 0;
    }
    return 1;
}

int XScreenSaver_Add_To_User_List(const char* home, const char* command, char* report, size_t report_size) {
    std::string file, text;
    int exists = 0;
    if (!Read_User_List(home, command, &file, &exists, &text, report, report_size)) return XSS_FAILED;
    std::string defaults, defaults_file, app_defaults;
    if (!exists && XScreenSaver_Find_App_Defaults(getenv("XFILESEARCHPATH"), Toolkit_Language().c_str(),
                                                  &defaults_file) &&
        Read_File(defaults_file, &app_defaults))
        defaults = XScreenSaver_Default_Programs(app_defaults);
    std::string program = command;
    // The daemon hands a command with blanks to the shell, so such a path is quoted.
    std::string word = program.find_first_of(" \t'\"") == std::string::npos ? program : "'" + program + "'";
    std::string result;
    int answer = XScreenSaver_Add_Program(text, "\"Quillorne\"  " + word + " --root", program, defaults, &result);
    if (answer == XSS_ALREADY_LISTED) {
        snprintf(report, report_size, "Quillorne is in XScreenSaver's list in %s already; nothing was changed.",
                 file.c_str());
        return answer;
    }
    if (answer != XSS_ADDED) {
        snprintf(report, report_size, "cannot add Quillorne to %s", file.c_str());
        return XSS_FAILED;
    }
    if (!Write_User_List(file, exists, text, result, report, report_size)) return XSS_FAILED;
    if (exists)
        snprintf(report, report_size,
                 "Quillorne was added to XScreenSaver's list in %s (the old file is kept as %s.bak).",
                 file.c_str(), file.c_str());
    else if (!defaults.empty())
        snprintf(report, report_size,
                 "%s was made from the system's list of screen savers (%s), with Quillorne added to it.",
                 file.c_str(), defaults_file.c_str());
    else
        snprintf(report, report_size,
                 "%s was made with Quillorne as its one screen saver (no system list of screen savers was "
                 "found: is XScreenSaver installed?).",
                 file.c_str());
    return XSS_ADDED;
}

int XScreenSaver_Remove_From_User_List(const char* home, const char* command, char* report, size_t report_size) {
    std::string file, text;
    int exists = 0;
    if (!Read_User_List(home, command, &file, &exists, &text, report, report_size)) return XSS_FAILED;
    if (!exists) {
        snprintf(report, report_size, "There is no %s, so Quillorne is in no list of XScreenSaver's; nothing was "
                 "changed.", file.c_str());
        return XSS_NOT_LISTED;
    }
    std::string result;
    if (XScreenSaver_Remove_Program(text, command, &result) != XSS_REMOVED) {
        snprintf(report, report_size, "Quillorne is not in XScreenSaver's list in %s; nothing was changed.",
                 file.c_str());
        return XSS_NOT_LISTED;
    }
    if (!Write_User_List(file, 1, text, result, report, report_size)) return XSS_FAILED;
    snprintf(report, report_size,
             "Quillorne was taken out of XScreenSaver's list in %s (the old file is kept as %s.bak).", file.c_str(),
             file.c_str());
    return XSS_REMOVED;
}

int XScreenSaver_List_Command(int add) {
    char program[4096];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        fprintf(stderr, "quillorne: cannot tell where this program is: %s\n", strerror(errno));
        return 1;
    }
    program[length] = 0;
    char report[1024] = "";
    const char* home = getenv("HOME");
    int answer = add ? XScreenSaver_Add_To_User_List(home, program, report, sizeof report)
                     : XScreenSaver_Remove_From_User_List(home, program, report, sizeof report);
    if (answer == XSS_FAILED) {
        fprintf(stderr, "quillorne: %s\n", report);
        return 1;
    }
    printf("%s\n", report);
    if (answer == XSS_ADDED) printf("Pick \"Quillorne\" in xscreensaver-settings.\n");
    return 0;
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
    char report[1024] = "";
    int answer = XScreenSaver_Add_To_User_List(home, saver_path, report, sizeof report);
    if (answer == XSS_ADDED) {
        char text[1200];
        snprintf(text, sizeof text, "%s\nPick \"Quillorne\" in xscreensaver-settings.", report);
        Show_Message(text);
    } else if (answer == XSS_ALREADY_LISTED) {
        Show_Message(report);
    } else {
        Log_Formatted("Quillorne could not be added to XScreenSaver's list: %s", report);
    }
}
