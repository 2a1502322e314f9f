/*
 * Renders the object sets on the first install and keeps their bytes in memory, so that later
 * installs in the same program only create the folders and write the numbered files.
 */
#include "tests/support/object_sets_fixture.h"

#include <sys/stat.h>

#include <vector>

#include "tools/object_sets_art.h"

int Installed_Object_Set_Count() { return object_art::Set_Count; }

int Install_Object_Sets(const std::string& windows_dir) {
    static std::vector<std::string> files;
    if (files.empty()) {
        for (int i = 0; i < object_art::Set_Count; i++) files.push_back(object_art::Bmp_File(i));
    }
    std::string folder = windows_dir + "/Quillorne";
    for (const char* part : {"/Data", "/Bmp", "/Objects"}) {
        folder += part;
        mkdir(folder.c_str(), 0755);
    }
    // The first failed write ends the install with 0.
    for (int i = 0; i < (int)files.size(); i++) {
        if (!object_art::Write_File(files[i], folder + "/" + std::to_string(i) + ".bmp")) return 0;
    }
    return 1;
}
