// What a folder holds and what kind of file a name is, for tests of the safe writes: the link
// itself is looked at, never followed.
#ifndef QUILLORNE_TESTS_SUPPORT_FILE_CHECKS_H
#define QUILLORNE_TESTS_SUPPORT_FILE_CHECKS_H

#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

// The names in a folder, without "." and ".."; none when it cannot be read.
inline std::set<std::string> Names_In(const std::string& folder) {
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
    return names;
}

// The permission bits of the name itself; 0 when there is nothing by that name.
inline unsigned Mode_Of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (unsigned)(st.st_mode & 07777) : 0u;
}

inline bool Is_Regular(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline bool Is_Link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

#endif
