// Fuzz target: the user's ~/.xscreensaver that the installer edits. The input is the file's text,
// then (after a NUL byte, when there is one) the daemon's app-defaults file that gives the default
// list. The saver is added to the "programs:" resource; once added, adding it again must find it
// listed, and nothing the file or the default list said may be lost: every other line stays as it
// was, and the one line the entry follows only gains an ending ("\n", a continuation).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "installer/xscreensaver_list.h"

static void Check(bool condition) {
    if (!condition) abort();
}

// The lines of a text; a last line without its line break is a line too.
static std::vector<std::string> Lines(const std::string& text) {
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

static std::string Trim_Right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

static std::string Trim_Left(const std::string& s) {
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// What a line says without its trailing blanks and continuation.
static std::string Content(const std::string& line) {
    std::string s = Trim_Right(line);
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return Trim_Right(s);
}

static bool Starts_With(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

static bool Has_List(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (Starts_With(line, "programs:")) return true;
    return false;
}

// The user's list had the entry added after one of its lines: without the entry's line the file is
// the old one, but for the line before it, which still starts with all it said.
static bool Kept_Around_Entry(const std::vector<std::string>& before, const std::vector<std::string>& after,
                              const std::string& entry_line) {
    for (size_t at = 1; at < after.size(); at++) {
        if (after[at] != entry_line) continue;
        std::vector<std::string> rest = after;
        rest.erase(rest.begin() + (long)at);
        if (rest.size() != before.size()) continue;
        bool same = true;
        for (size_t i = 0; i < rest.size() && same; i++)
            same = rest[i] == before[i] || (i == at - 1 && Starts_With(Content(rest[i]), Content(before[i])));
        if (same) return true;
    }
    return false;
}

// A new list: the user's text as it was, then "programs:" with every line of the default list
// (each perhaps given an ending), then the entry.
static bool Made_From_Defaults(const std::string& text, const std::string& defaults, const std::string& out,
                               const std::string& entry_line) {
    std::string head = text;
    if (!head.empty() && head.back() != '\n') head += '\n';
    if (!Starts_With(out, head)) return false;
    std::vector<std::string> list = Lines(out.substr(head.size()));
    if (list.size() < 2 || list.back() != entry_line || !Starts_With(list[0], "programs:")) return false;
    list[0] = list[0].substr(9);
    list.pop_back();
    size_t at = 0;
    for (const std::string& line : Lines(Trim_Right(defaults))) {
        std::string said = Trim_Left(Content(line));
        while (at < list.size() && !Starts_With(Trim_Left(Content(list[at])), said)) at++;
        if (at == list.size()) return false;
        at++;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string text = input.substr(0, split);
    std::string app_defaults = split == std::string::npos ? "" : input.substr(split + 1);

    const std::string command = "/opt/quillorne/bin/quillorne";
    const std::string entry = "\"Quillorne\"  " + command + " --root";
    const std::string entry_line = "\t\t  " + entry + " \\n";
    std::string defaults = XScreenSaver_Default_Programs(app_defaults);
    std::string out = "unchanged";
    int result = XScreenSaver_Add_Program(text, entry, command, defaults, &out);
    Check(result == XSS_ADDED || result == XSS_ALREADY_LISTED || result == XSS_FAILED);
    if (result == XSS_ALREADY_LISTED) Check(out == "unchanged");
    if (result == XSS_ADDED) {
        Check(out.find(command) != std::string::npos);
        std::vector<std::string> before = Lines(text);
        if (Has_List(before))
            Check(Kept_Around_Entry(before, Lines(out), entry_line));
        else
            Check(Made_From_Defaults(text, defaults, out, entry_line));
        std::string again = "unchanged";
        Check(XScreenSaver_Add_Program(out, entry, command, defaults, &again) == XSS_ALREADY_LISTED);
        Check(again == "unchanged");
    }
    return 0;
}
