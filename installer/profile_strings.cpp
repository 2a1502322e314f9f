// A small INI editor for "system.ini": reads the whole file, changes or adds one line, writes it
// back through a temporary file.
#include "installer/profile_strings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

static std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

static int Same_Name(const std::string& a, const char* b) {
    size_t length = strlen(b);
    if (a.size() != length) return 0;
    for (size_t i = 0; i < length; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return 0;
    return 1;
}

// The section name of a "[name]" line, or 0 when the line is not a section header.
static int Section_Name(const std::string& line, std::string* name) {
    std::string text = Trim(line);
    if (text.size() < 2 || text[0] != '[') return 0;
    size_t close = text.find(']');
    if (close == std::string::npos) return 0;
    *name = Trim(text.substr(1, close - 1));
    return 1;
}

// The key of a "key=value" line, or 0 when the line holds no key (comments, blank lines).
static int Key_Name(const std::string& line, std::string* key, std::string* value) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == ';') return 0;
    size_t equals = text.find('=');
    if (equals == std::string::npos) return 0;
    *key = Trim(text.substr(0, equals));
    if (value) *value = Trim(text.substr(equals + 1));
    return 1;
}

// Splits the file into lines without their ends; reports the line end the file uses (that of its
// first line), and in `ends` (when given) each line's own end ("\r\n", "\n", or nothing for a
// last line without one), so that a rewrite gives every other line back as it was: a stray
// carriage return at the end of a line of a file with plain line ends is part of that line.
static int Read_Lines(const char* path, std::vector<std::string>* lines, std::string* line_end,
                      std::vector<std::string>* ends = nullptr) {
    *line_end = "\r\n";
    FILE* file = Sys_Open_File(path, "rb");
    if (!file) return 0;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    int ok = !ferror(file);
    fclose(file);
    if (!ok) return -1;
    size_t first_end = text.find('\n');
    if (first_end != std::string::npos && (first_end == 0 || text[first_end - 1] != '\r')) *line_end = "\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        int has_end = end != std::string::npos;
        if (!has_end) end = text.size();
        std::string line = text.substr(start, end - start);
        std::string own_end = has_end ? "\n" : "";
        // DELIBERATE: a line that ends in a stray CR keeps its own line end when the file is written again.
        if (has_end && !line.empty() && line.back() == '\r') {
            line.pop_back();
            own_end = "\r\n";
        }
        lines->push_back(line);
        if (ends) ends->push_back(own_end);
        start = end + 1;
    }
    return 1;
}

int Write_Profile_String(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !section[0] || !key || !key[0] || !value || !path || !path[0]) return 0;
    // A line break inside a name or value would make a second line of the file.
    if (strpbrk(section, "\r\n]") || strpbrk(key, "\r\n=") || strpbrk(value, "\r\n")) return 0;

    std::vector<std::string> lines, ends;
    std::string line_end;
    if (Read_Lines(path, &lines, &line_end, &ends) < 0) return 0;

    std::string entry = std::string(key) + "=" + value;
    int in_section = 0, done = 0;
    size_t insert_at = lines.size();
    int section_found = 0;
    for (size_t i = 0; i < lines.size() && !done; i++) {
        std::string name, found_key;
        if (Section_Name(lines[i], &name)) {
            if (in_section) break;  // end of our section: the key goes after its last entry
            in_section = Same_Name(name, section);
            if (in_section) {
                section_found = 1;
                insert_at = i + 1;
            }
            continue;
        }
        if (!in_section) continue;
        if (Key_Name(lines[i], &found_key, nullptr)) {
            if (Same_Name(found_key, key)) {
                lines[i] = entry;
                done = 1;
            } else {
                insert_at = i + 1;
            }
        } else if (!Trim(lines[i]).empty()) {
            insert_at = i + 1;
        }
    }
    if (!done) {
        if (section_found) {
            lines.insert(lines.begin() + (long)insert_at, entry);
            ends.insert(ends.begin() + (long)insert_at, line_end);
        } else {
            lines.push_back(std::string("[") + section + "]");
            ends.push_back(line_end);
            lines.push_back(entry);
            ends.push_back(line_end);
        }
    }

    Sys_Replace replace;
    FILE* file = Sys_Begin_Replace(path, 0, &replace);
    if (!file) return 0;
    int ok = 1;
    for (size_t i = 0; i < lines.size(); i++) {
        // A last line without an end is given the file's.
        const std::string& end = ends[i].empty() ? line_end : ends[i];
        std::string out = lines[i] + end;
        if (Sys_Write_File(out.data(), 1, out.size(), file) != out.size()) {
            ok = 0;
            break;
        }
    }
    return Sys_End_Replace(&replace, ok);
}

int Read_Profile_String(const char* section, const char* key, const char* path, char* out, int size) {
    if (out && size > 0) out[0] = 0;
    if (!section || !key || !path || !out || size <= 0) return 0;
    std::vector<std::string> lines;
    std::string line_end;
    if (Read_Lines(path, &lines, &line_end) <= 0) return 0;
    int in_section = 0;
    for (const std::string& line : lines) {
        std::string name, found_key, value;
        if (Section_Name(line, &name)) {
            in_section = Same_Name(name, section);
        } else if (in_section && Key_Name(line, &found_key, &value) && Same_Name(found_key, key)) {
            snprintf(out, (size_t)size, "%s", value.c_str());
            return 1;
        }
    }
    return 0;
}
