// The counted file fault hooks that fault sweeps use: opens for writing and writes are counted,
// and the one after a given number of them fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_windows_dir.h"

TEST(FileFaultHooks, CountOpensAndWritesAndFailTheOneAfterTheSkipped) {
    Temp_Windows_Dir dir(false, false);
    const std::string path = dir.path + "/hooked.txt";
    Sys_Reset_File_Counts();
    FILE* read_only = Sys_Open_File(path.c_str(), "rb");  // reading is neither counted nor failed
    if (read_only) fclose(read_only);
    EXPECT_EQ(Sys_File_Write_Open_Count(), 0);

    Sys_Fail_File_Opens_After(2, 1);
    int opened[4];
    for (int i = 0; i < 4; i++) {
        FILE* f = Sys_Open_File(path.c_str(), "wb");
        opened[i] = f != nullptr;
        if (f) fclose(f);
    }
    EXPECT_EQ(opened[0] + opened[1] * 2 + opened[2] * 4 + opened[3] * 8, 1 + 2 + 8);
    EXPECT_EQ(Sys_File_Write_Open_Count(), 4);

    FILE* f = Sys_Open_File(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    Sys_Fail_File_Writes_After(1, 2);
    size_t written[4];
    for (size_t& w : written) w = Sys_Write_File("ab", 1, 2, f);
    fclose(f);
    EXPECT_EQ(written[0], 2u);
    EXPECT_EQ(written[1], 0u);
    EXPECT_EQ(written[2], 0u);
    EXPECT_EQ(written[3], 2u);
    EXPECT_EQ(Sys_File_Write_Count(), 4);
    EXPECT_EQ(Read_Whole_File(path), "abab");

    // The plain hooks fail the very next calls, as before.
    Sys_Fail_Next_File_Opens(1);
    EXPECT_EQ(Sys_Open_File(path.c_str(), "ab"), nullptr);
    FILE* again = Sys_Open_File(path.c_str(), "ab");
    EXPECT_NE(again, nullptr);
    if (again) fclose(again);
    Sys_Reset_File_Counts();
    EXPECT_EQ(Sys_File_Write_Open_Count(), 0);
    EXPECT_EQ(Sys_File_Write_Count(), 0);
}

// Whole-file writes are opens for writing to the hook: counted, and failed in their turn
// without leaving a temporary; their writes go through the write hook.
TEST(FileFaultHooks, WholeFileWritesAreCountedAndFailedByTheOpenHook) {
    Temp_Windows_Dir dir(false, false);
    const std::string path = dir.path + "/whole.dat";
    Sys_Reset_File_Counts();
    Sys_Fail_File_Opens_After(1, 1);
    int done[3];
    for (int& d : done) {
        Sys_Replace replace;
        FILE* f = Sys_Begin_Replace(path.c_str(), 0, &replace);
        d = f && Sys_End_Replace(&replace, Sys_Write_File("x", 1, 1, f) == 1);
    }
    EXPECT_EQ(done[0] + done[1] * 2 + done[2] * 4, 1 + 4);
    EXPECT_EQ(Sys_File_Write_Open_Count(), 3);
    EXPECT_EQ(Sys_File_Write_Count(), 2);
    Sys_Fail_Next_File_Writes(1);
    EXPECT_EQ(Sys_Create_Empty_File(path.c_str()), 1) << "an empty file makes no write";
    EXPECT_EQ(Sys_Copy_File(path.c_str(), (dir.path + "/copy").c_str(), 0), 1) << "nor does an empty copy";
    Write_Whole_File(path, "data");
    EXPECT_EQ(Sys_Copy_File(path.c_str(), (dir.path + "/copy").c_str(), 0), 0);
    EXPECT_EQ(Read_Whole_File(dir.path + "/copy"), "");
}
