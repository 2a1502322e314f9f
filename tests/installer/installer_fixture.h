// A medium and a Windows directory for one installer run: the medium is a temporary folder with
// the installer's layout (small files of distinct contents), made the current directory while
// the test runs; boxes are recorded and the opener is a script that writes down its arguments.
#ifndef QUILLORNE_TESTS_INSTALLER_INSTALLER_FIXTURE_H
#define QUILLORNE_TESTS_INSTALLER_INSTALLER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_windows_dir.h"

class Installer_Test : public ::testing::Test {
protected:
    Temp_Windows_Dir windows{false};
    std::string medium;
    std::string opener_log;
    std::string previous_directory;

    void SetUp() override;
    void TearDown() override;

    // Writes a medium file (path relative to the medium, with slashes).
    void Put(const std::string& relative, const std::string& bytes);
    void Remove_Medium(const std::string& relative);
    // Every regular file below the medium, relative, sorted.
    std::vector<std::string> Medium_Files() const;
    std::string Installed(const std::string& relative) const { return windows.path + "/" + relative; }
    std::string Opener_Calls() const { return Read_Whole_File(opener_log); }
    // The recorded boxes' texts.
    std::vector<std::string> Boxes() const;
};

#endif
