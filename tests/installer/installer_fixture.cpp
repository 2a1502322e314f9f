/*
 * Builds the throwaway medium that an installer test runs from, and removes it afterwards. SetUp
 * empties the Windows directory, fills a new temporary folder, puts a logging script in place of
 * the opener and changes into the medium; TearDown goes back and deletes what was made. The tests
 * alter the medium through Put and Remove_Medium and list it with Medium_Files to compare it with
 * what was installed. The opener script and its log lie beside the medium, not inside it, so that
 * the listing leaves them out.
 */
#include "tests/installer/installer_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/install_dialogs.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/system.h"
#include "shell/error_log.h"

// Makes each parent in turn, then the path itself; the search starts at 1 to pass over the leading
// slash. Results of mkdir are ignored because most parents already exist.
static void Make_Folders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

void Installer_Test::SetUp() {
    // A table of cases runs SetUp again for each case: each starts from an empty Windows directory.
    std::string wipe = "rm -rf '" + windows.path + "' && mkdir '" + windows.path + "'";
    // Checked before the command runs: the wipe deletes a whole tree, so the path must be one of
    // the test directories.
    ASSERT_EQ(windows.path.rfind("/tmp/quillorne-test-", 0), 0u);
    ASSERT_EQ(system(wipe.c_str()), 0);
    char pattern[] = "/tmp/quillorne-test-medium-XXXXXX";
    char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    medium = made;
    Put("Quillorne.dat", "#!/bin/sh\necho saver\n");
    // The run permission matters: the first installer test checks that the installed saver still
    // has it.
    chmod((medium + "/Quillorne.dat").c_str(), 0755);
    Put("Quillorne/Aurora.DAT", std::string(10136, 'a'));
    Put("Quillorne/Ember.DAT", std::string(10136, 'e'));
    Put("Quillorne/Data/Help.html", "<html>manual</html>");
    Put("Quillorne/Data/Bmp/About.bmp", "BMabout");
    Put("Quillorne/Data/Bmp/Font.bmp", "BMfont");
    Put("Quillorne/Data/Bmp/Objects/0.bmp", "BMobject0");
    Put("Quillorne/Data/Bmp/Objects/1.bmp", "BMobject1");
    Put("Quillorne/Data/Bmp/Overlays/Ring.bmp", "BMring");
    Put("Quillorne/Data/Bmp/Overlays/Waves.bmp", "BMwaves");

    opener_log = medium + ".opener";
    std::string opener = medium + ".opener.sh";
    Write_Whole_File(opener, "#!/bin/sh\necho \"$@\" >> '" + opener_log + "'\n");
    chmod(opener.c_str(), 0755);
    setenv("QUILLORNE_OPENER", opener.c_str(), 1);

    char cwd[4096];
    previous_directory = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(medium.c_str()), 0);
    Sys_Fake_Version(0, 0, 0, 0, 0);
    Script_Set(nullptr);
    Sys_Record_Message_Boxes(1);
    Error_Logging = 0;
    Install_Cancelled = 0;
}

void Installer_Test::TearDown() {
    Sys_Record_Message_Boxes(0);
    Script_Set(nullptr);
    Sys_Fake_Version(0, 0, 0, 0, 0);
    Sys_Fail_Next_File_Opens(0);
    // The medium is the current directory until here, so the test leaves it before deleting it.
    if (chdir(previous_directory.c_str()) != 0) {
    }
    unsetenv("QUILLORNE_OPENER");
    std::string command = "rm -rf '" + medium + "' '" + medium + ".opener' '" + medium + ".opener.sh'";
    // The prefix check also skips the deletion when SetUp stopped before it had a medium and the
    // string is still empty.
    if (medium.rfind("/tmp/quillorne-test-medium-", 0) == 0 && system(command.c_str()) != 0) {
    }
}

void Installer_Test::Put(const std::string& relative, const std::string& bytes) {
    std::string full = medium + "/" + relative;
    Make_Folders(full.substr(0, full.rfind('/')));
    Write_Whole_File(full, bytes);
}

void Installer_Test::Remove_Medium(const std::string& relative) {
    std::string command = "rm -rf '" + medium + "/" + relative + "'";
    ASSERT_EQ(system(command.c_str()), 0);
}

// Appends files by their path below root and descends into folders; a folder that cannot be opened
// adds nothing. The order is that of readdir, which is unspecified, so the caller sorts.
static void Walk(const std::string& root, const std::string& relative, std::vector<std::string>* out) {
    DIR* dir = opendir((root + "/" + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = relative.empty() ? name : relative + "/" + name;
        struct stat st;
        if (stat((root + "/" + child).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) Walk(root, child, out);
        else out->push_back(child);
    }
    closedir(dir);
}

std::vector<std::string> Installer_Test::Medium_Files() const {
    std::vector<std::string> files;
    Walk(medium, "", &files);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Installer_Test::Boxes() const {
    std::vector<std::string> texts;
    for (int i = 0; i < Sys_Recorded_Box_Count(); i++) texts.push_back(Sys_Recorded_Box_Text(i));
    return texts;
}
