// The medium's object sets for tests that run the real start-up: written into a data folder's
// "Data/Bmp/Objects" as 0.bmp, 1.bmp, ... (rendered once per test program).
#ifndef QUILLORNE_TESTS_SUPPORT_OBJECT_SETS_FIXTURE_H
#define QUILLORNE_TESTS_SUPPORT_OBJECT_SETS_FIXTURE_H

#include <string>

// windows_dir: the Windows directory (the data folder is windows_dir + "/Quillorne"). 1 on success.
int Install_Object_Sets(const std::string& windows_dir);
// Number of sets Install_Object_Sets writes.
int Installed_Object_Set_Count();

#endif
