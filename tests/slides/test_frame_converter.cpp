/*
 * Runs Frame_Convert() from source pictures to finished object set. Each test writes BMP frames
 * into the converter's folder, scripts the answer to the file-name question with Script_Set(), and
 * calls Frame_Convert(). It then looks at the return value, the messages, the set file on disk and
 * whether the sources are still there. Where the restart matters, it also reads Objects_Loaded or
 * Objects_Data, since a new set counts only once it has been loaded again. Set 0 exists
 * beforehand, so the converted set is expected as set 1.
 */
#include "slides/frame_converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "settings/preset_files.h"
#include "shell/frame_driver.h"
#include "slides_fixture.h"
#include "tests/support/bmp_bytes.h"

namespace {

struct Frame_Converter : Slides_Fixture {
    std::string frames;
    void SetUp() override {
        Slides_Fixture::SetUp();
        frames = dir.Data("Data/Frame Converter");
        mkdir(frames.c_str(), 0755);
        Write_Set(0, 8, 16);  // the restart needs one set to load
        Shutdown_Direct_Draw();
        Screen_Mode = FULL_SCREEN;
        ASSERT_EQ(1, Save_Plasma_Settings_To_File(dir.Data("default.dat").c_str()));
        ASSERT_EQ(1, ::Setup()) << Messages();
        Mark();
    }
    // Shutdown() ends what ::Setup() started, before the base fixture takes down its own part.
    void TearDown() override {
        Shutdown();
        Slides_Fixture::TearDown();
    }
    // Frame b is filled with grey level 10 * (b + 1) so each frame says where it came from.
    void Write_Frame(const std::string& name, int w, int h, int level) {
        // Equal channels keep the expected pixel the same whatever order the channels are stored
        // in.
        Write_Whole_File(frames + "/" + name, Bmp_Bytes(w, h, [=](int, int) { return Rgb{level, level, level}; }));
    }
};

TEST_F(Frame_Converter, AnEmptyFolderChangesNothing) {
    EXPECT_EQ(0, Frame_Convert());
    EXPECT_TRUE(Said("FindFirstFile returned INVALID_HANDLE_VALUE")) << Messages();
    // The user, who sees no log, is told why nothing happened and where the frames go.
    EXPECT_TRUE(Said("There are no frames to convert.\nPut the frames of the new object set, as .BMP files of one "
                     "width, in\n" + frames + "\nand choose Frame Convert again."))
        << Messages();
    EXPECT_FALSE(Path_Exists(Set_File(1)));
}

TEST_F(Frame_Converter, TenFramesBecomeALoopingSetAndTheSourcesGo) {
    // One-digit numbers make alphabetical and numerical order agree, so frame b is expected at
    // position b of the strip.
    for (int b = 0; b < 10; b++) Write_Frame("f" + std::to_string(b) + ".bmp", 64, 64, 10 * (b + 1));
    Script_Set("file:1.bmp");
    ASSERT_EQ(1, Frame_Convert()) << Messages();
    int w = 0, h = 0;
    File_Size(Set_File(1), &w, &h);
    EXPECT_EQ(64, w);
    EXPECT_EQ(640, h);
    ASSERT_EQ(2, Objects_Loaded) << "the restart loaded the new set";
    EXPECT_EQ(10, Objects_Data[1].frames);
    for (int b = 0; b < 10; b++) {
        uint32_t level = 10u * (b + 1);
        // Row b * 64 + 5 lies inside frame b: for b = 3 it is row 197, which must hold level 40,
        // or 0x282828.
        EXPECT_EQ(level << 16 | level << 8 | level, Get_Raw(Objects_Data[1].images, 5, b * 64 + 5)) << b;
        EXPECT_FALSE(Path_Exists(frames + "/f" + std::to_string(b) + ".bmp"));
    }
}

TEST_F(Frame_Converter, OneFrameIsExpandedByTheRestart) {
    Write_Frame("only.BMP", 64, 64, 200);
    Script_Set("accept");  // the proposed name: the next free number
    ASSERT_EQ(1, Frame_Convert()) << Messages();
    int w = 0, h = 0;
    File_Size(Set_File(1), &w, &h);
    EXPECT_EQ(64, w);
    // 32 frames of 64 rows: the expanded set is in the file itself, not just in memory.
    EXPECT_EQ(2048, h);
    EXPECT_EQ(32, Objects_Data[1].frames);
}

TEST_F(Frame_Converter, FramesThatCannotBeSavedStay) {
    Write_Frame("a.bmp", 60, 60, 50);
    Write_Frame("b.bmp", 60, 60, 60);
    Script_Set("file:1.bmp");
    EXPECT_EQ(0, Frame_Convert());
    // Two frames of 60 rows give 120, which is a multiple of 8; the width of 60 is what fails.
    EXPECT_TRUE(Said("Save_Bitmap():Width (60) and Height (120) Must be a multiple of 8")) << Messages();
    EXPECT_TRUE(Path_Exists(frames + "/a.bmp"));
    EXPECT_TRUE(Path_Exists(frames + "/b.bmp"));
    EXPECT_FALSE(Path_Exists(Set_File(1)));
}

// The 64 x 64 strip passes the multiple-of-8 rule, so here the write itself fails, and no set file
// may be left behind.
TEST_F(Frame_Converter, AWriteThatFailsKeepsTheSources) {
    Write_Frame("a.bmp", 64, 64, 50);
    Script_Set("file:1.bmp");
    Sys_Fail_Next_File_Writes(2);
    EXPECT_EQ(0, Frame_Convert());
    EXPECT_TRUE(Said("Frame_Convert(): Save_Bitmap FAILED")) << Messages();
    EXPECT_TRUE(Path_Exists(frames + "/a.bmp"));
    EXPECT_FALSE(Path_Exists(Set_File(1)));
}

// Frames that would make a set the loader refuses, or a strip with a frame missing: nothing is
// saved, the frames stay, and the sets on disk are as they were.
TEST_F(Frame_Converter, NoStripIsSavedThatTheLoaderWouldRefuseOrThatLacksAFrame) {
    struct Frame {
        const char* name;
        std::string bytes;
    };
    // A case gives the frames to write, a part of the expected message, and whether the sets must
    // be loaded again afterwards. The strip's height comes from the frame width times the number
    // of frames, which is why a picture only 1 pixel high is refused as 16384 x 16384.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* said;
        int restarted;
    } cases[] = {
        {"16384 x 1: a strip of 16384 x 16384",
         {{"wide.bmp", Bmp_Bytes(16384, 1, Solid_Red)}},
         "Frame_Convert(): 1 frames of 16384 pixels make a strip that is no object set: 16384 x 16384 pixels is more "
         "than a picture may have",
         0},
        {"8192 x 8192 in 64 bytes: beyond the budget beside set 0",
         {{"huge.bmp", Run_Length_Bmp(8192, 8192)}},
         "make a strip that is no object set: its 67108864 pixels would take the object sets to",
         0},
        {"a second frame lower than the first",
         {{"a.bmp", Bmp_Bytes(64, 64, Solid_Red)}, {"b.bmp", Bmp_Bytes(64, 8, Solid_Red)}},
         "Frame_Convert(): Fast Blit frame 1 FAILED",
         1},
        {"a second frame that is no picture",
         {{"a.bmp", Bmp_Bytes(64, 64, Solid_Red)}, {"b.bmp", "not a picture"}},
         "Frame_Convert(): Could not load",
         1},
    };
    for (const Case& c : cases) {
        for (const Frame& f : c.frames) Write_Whole_File(frames + "/" + f.name, f.bytes);
        std::string set0 = Read_Whole_File(Set_File(0));
        Script_Set("file:1.bmp");
        Sys_Record_Message_Boxes(1);
        Mark();
        EXPECT_EQ(0, Frame_Convert()) << c.name;
        EXPECT_TRUE(Said(c.said)) << c.name << ": " << Messages();
        EXPECT_FALSE(Path_Exists(Set_File(1))) << c.name;
        // With no set file and no message from Save_Bitmap, the refusal came before the saving
        // step.
        EXPECT_FALSE(Said("Save_Bitmap")) << c.name << ": " << Messages();
        for (const Frame& f : c.frames) EXPECT_TRUE(Path_Exists(frames + "/" + f.name)) << c.name << " " << f.name;
        EXPECT_EQ(set0, Read_Whole_File(Set_File(0))) << c.name;
        // A 0 in restarted only skips this check; it does not assert that no restart took place.
        if (c.restarted) {
            EXPECT_EQ(1, Objects_Loaded) << c.name << ": the restart still ran";
        }
        EXPECT_NE(nullptr, Hidden_Surface) << c.name;
        // The folder is shared by all cases, so a leftover wide.bmp would become a frame of the
        // next case's strip.
        for (const Frame& f : c.frames) remove((frames + "/" + f.name).c_str());
    }
}

TEST_F(Frame_Converter, CancellingWritesNothingAndSucceeds) {
    Write_Frame("a.bmp", 64, 64, 50);
    Script_Set("cancel");
    // Cancelling returns 1, unlike the failures above, so the return value alone does not prove
    // that a set was written.
    EXPECT_EQ(1, Frame_Convert()) << Messages();
    EXPECT_TRUE(Path_Exists(frames + "/a.bmp"));
    EXPECT_FALSE(Path_Exists(Set_File(1)));
    EXPECT_EQ(1, Objects_Loaded) << "the restart still ran";
}

TEST_F(Frame_Converter, ALargerFrameGivesOnlyItsTopLeft) {
    Write_Frame("a.bmp", 16, 16, 30);
    // Grey fills just the 16 x 16 corner that fits the first frame's size; red marks everything
    // that must be cut off.
    Write_Whole_File(frames + "/b.bmp", Bmp_Bytes(40, 40, [](int x, int y) {
                         return x < 16 && y < 16 ? Rgb{90, 90, 90} : Rgb{250, 0, 0};
                     }));
    Script_Set("file:1.bmp");
    ASSERT_EQ(1, Frame_Convert()) << Messages();
    int w = 0, h = 0;
    File_Size(Set_File(1), &w, &h);
    EXPECT_EQ(16, w);
    EXPECT_EQ(32, h);
    // Column 15, row 31 is the last pixel of the second frame, taken from (15, 15) of b.bmp. Level
    // 90 is 0x5A; scaling the picture down instead of cutting it would bring red here.
    EXPECT_EQ(0x5A5A5Au, Get_Raw(Objects_Data[1].images, 15, 31));
}

}  // namespace
