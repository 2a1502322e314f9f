/*
 * Gives a test its own directory under /tmp, points the program there through environment
 * variables, and deletes it at the end. The variables belong to the whole process, so they name
 * the directory of the object made last.
 */
#include "tests/support/temp_windows_dir.h"

#include "tests/support/object_sets_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

Temp_Windows_Dir::Temp_Windows_Dir(bool with_data_folder, bool with_object_sets) {
    char pattern[] = "/tmp/quillorne-test-XXXXXX";
    char* made = mkdtemp(pattern);
    path = made ? made : "/tmp";
    if (with_data_folder) mkdir((path + "/Quillorne").c_str(), 0755);
    if (with_data_folder && with_object_sets) Install_Object_Sets(path);
    setenv("QUILLORNE_WINDOWS_DIR", path.c_str(), 1);
    // Each test gets its own screen-saver-running flag too.
    setenv("QUILLORNE_RUNTIME_DIR", path.c_str(), 1);
}

Temp_Windows_Dir::~Temp_Windows_Dir() {
    // When mkdtemp fails the path is /tmp itself; the prefix check keeps that from being deleted.
    if (path.rfind("/tmp/quillorne-test-", 0) == 0) {
        std::string command = "rm -rf '" + path + "'";
        if (system(command.c_str()) != 0) {
        }
    }
    unsetenv("QUILLORNE_WINDOWS_DIR");
}

std::string Read_Whole_File(const std::string& path) {
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write_Whole_File(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Path_Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
