// The message lines of an error log's text: every CR LF line after the first (the date stamp),
// with the trace lines ("Entering ...", "Exitting ...") and empty lines left out.
#ifndef QUILLORNE_TESTS_SUPPORT_LOG_MESSAGES_H
#define QUILLORNE_TESTS_SUPPORT_LOG_MESSAGES_H

#include <string>
#include <vector>

inline std::vector<std::string> Log_Messages(const std::string& log) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while ((pos = log.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        size_t next = log.find("\r\n", pos);
        std::string line = log.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!line.empty() && line.rfind("Entering ", 0) != 0 && line.rfind("Exitting ", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

#endif
