// A temporary Windows directory for one test: $QUILLORNE_WINDOWS_DIR points at it while the
// object lives, and it is removed afterwards.
#ifndef QUILLORNE_TESTS_SUPPORT_TEMP_WINDOWS_DIR_H
#define QUILLORNE_TESTS_SUPPORT_TEMP_WINDOWS_DIR_H

#include <string>

struct Temp_Windows_Dir {
    std::string path;  // the Windows directory, no trailing slash
    // with_data_folder: also create "Quillorne" inside it; with_object_sets: and put the medium's
    // object sets into its "Data/Bmp/Objects" (start-up needs at least one set).
    explicit Temp_Windows_Dir(bool with_data_folder = true, bool with_object_sets = true);
    ~Temp_Windows_Dir();
    std::string Data(const std::string& relative) const { return path + "/Quillorne/" + relative; }
};

std::string Read_Whole_File(const std::string& path);
void Write_Whole_File(const std::string& path, const std::string& bytes);
bool Path_Exists(const std::string& path);

#endif
