#include "slides/objects.h"

#include <gtest/gtest.h>

#include <string>

#include "display/pixel_ops.h"
#include "slides_fixture.h"
#include "tests/support/bmp_bytes.h"

namespace {

// A 32-bit display pixel of red, green, blue.
uint32_t Pixel_32(int r, int g, int b) { return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b; }

// What the hue cycle makes of pure red at frame i of 32 (a turn of i * 8 / 256 of a circle).
uint32_t Red_Turned(int i) {
    float r, g, b, h, s, v;
    RGB_To_HSV(1.0f, 0.0f, 0.0f, &h, &s, &v);
    h = h + i * 8 * 360 / 256;
    if (h > 360.0f) h -= 360.0f;
    HSV_To_RGB(&r, &g, &b, h, s, v);
    return Pixel_32((int)(r * 255.0f) & 0xFF, (int)(g * 255.0f) & 0xFF, (int)(b * 255.0f) & 0xFF);
}

using Object_Sets = Slides_Fixture;

TEST_F(Object_Sets, LoadingStopsAtTheFirstMissingNumber) {
    Write_Set(0, 8, 16);
    Write_Set(1, 16, 48);
    Write_Set(3, 8, 8);
    std::string third = Read_Whole_File(Set_File(3));
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_EQ(2, Objects_Loaded);
    EXPECT_EQ(2, Objects_Data[0].frames);
    EXPECT_EQ(16, Objects_Data[1].width);
    EXPECT_EQ(3, Objects_Data[1].frames);
    EXPECT_EQ(nullptr, Objects_Data[3].images);
    EXPECT_EQ(third, Read_Whole_File(Set_File(3))) << "set 3 is never looked at";
}

TEST_F(Object_Sets, NoFirstSetFailsTheLoad) {
    Write_Set(1, 8, 16);
    EXPECT_EQ(0, Load_All_Objects());
    EXPECT_EQ(0, Objects_Loaded);
    EXPECT_TRUE(Said("Load_All_Objects(): No Special Effects files (Objects) Loaded\n")) << Messages();
}

TEST_F(Object_Sets, SingleFrameBecomesAHueCycleOnDiskAndCompactsBack) {
    Write_Set(0, 64, 64);
    Write_Set(1, 64, 640);  // ten frames: never rewritten
    std::string ten = Read_Whole_File(Set_File(1));
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    const Object_Set* set = Get_Object_Set(0);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(64, set->width);
    EXPECT_EQ(2048, set->height);
    EXPECT_EQ(32, set->frames);
    int w = 0, h = 0;
    File_Size(Set_File(0), &w, &h);
    EXPECT_EQ(64, w);
    EXPECT_EQ(2048, h);
    for (int frame : {0, 1, 8, 16, 31}) {
        EXPECT_EQ(Red_Turned(frame), Get_Raw(set->images, 10, frame * 64 + 10)) << "frame " << frame;
    }
    // 64 x 64 + 64 x 2048 ... : 64 * 2048 * 32 / 2^23 is half a megabyte, plus the ten frames.
    EXPECT_FLOAT_EQ(0.5f + 64.0f * 640 * 32 / 8388608, Objects_Memory_Mb);

    ASSERT_EQ(1, Compact_All_Objects()) << Messages();
    File_Size(Set_File(0), &w, &h);
    EXPECT_EQ(64, w);
    EXPECT_EQ(64, h);
    EXPECT_EQ(Pixel_32(255, 0, 0), Get_Raw(Objects_Data[0].images, 5, 5));
    EXPECT_EQ(ten, Read_Whole_File(Set_File(1)));
    EXPECT_EQ(2, Objects_Loaded);

    // The next start expands it again.
    Release_All_Objects();
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_EQ(32, Objects_Data[0].frames);
}

TEST_F(Object_Sets, MemoryFigureOfOneExpandedSetAt32Bits) {
    Write_Set(0, 64, 2048);
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_FLOAT_EQ(0.5f, Objects_Memory_Mb);
}

TEST_F(Object_Sets, PreviewUsesASingleFrameAsItIs) {
    Saver_Mode = PREVIEW;
    Write_Set(0, 64, 64);
    std::string before = Read_Whole_File(Set_File(0));
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_EQ(1, Objects_Data[0].frames);
    EXPECT_EQ(before, Read_Whole_File(Set_File(0)));
}

TEST_F(Object_Sets, ThreeFramesWithLeftoverRowsAreNeverRewritten) {
    Write_Set(0, 64, 200);
    std::string before = Read_Whole_File(Set_File(0));
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_EQ(3, Objects_Data[0].frames);
    ASSERT_EQ(1, Compact_All_Objects()) << Messages();
    EXPECT_EQ(3, Objects_Data[0].frames);
    EXPECT_EQ(before, Read_Whole_File(Set_File(0)));
}

// A set whose hue cycle cannot be written back is used as it is in memory; the file stays and
// the start goes on.
TEST_F(Object_Sets, SideNotAMultipleOf8CannotBeSavedAndTheFileStays) {
    for (int side : {60, 1}) {
        Write_Set(0, side, side);
        std::string before = Read_Whole_File(Set_File(0));
        Mark();
        EXPECT_EQ(1, Load_All_Objects()) << side;
        char want[128];
        snprintf(want, sizeof want, "Save_Bitmap():Width (%d) and Height (%d) Must be a multiple of 8", side, side * 32);
        EXPECT_TRUE(Said(want)) << Messages();
        EXPECT_TRUE(Said("Load_All_Objects():Unable to save new hue gradient for object 0\n")) << Messages();
        EXPECT_EQ(before, Read_Whole_File(Set_File(0)));
        EXPECT_EQ(1, Objects_Loaded);
        EXPECT_EQ(32, Objects_Data[0].frames) << "the cycle is used for this run";
        Release_All_Objects();
    }
}

TEST_F(Object_Sets, AWriteThatFailsMidwayLeavesTheFileAsItWas) {
    Write_Set(0, 64, 64);
    std::string single = Read_Whole_File(Set_File(0));
    Sys_Fail_Next_File_Writes(2);  // the headers go, the pixels do not
    EXPECT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_TRUE(Said("Load_All_Objects():Unable to save new hue gradient for object 0\n")) << Messages();
    EXPECT_EQ(single, Read_Whole_File(Set_File(0)));
    EXPECT_FALSE(Path_Exists(Set_File(0) + ".tmp"));

    // The same for compaction: the expanded strip stays whole when the single frame cannot be written.
    Sys_Fail_Next_File_Writes(0);
    Release_All_Objects();
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    std::string expanded = Read_Whole_File(Set_File(0));
    Sys_Fail_Next_File_Opens(1);
    EXPECT_EQ(0, Compact_All_Objects());
    EXPECT_EQ(expanded, Read_Whole_File(Set_File(0)));
}

// Files of the user's own that are no usable set: each is left out with a message and a blank
// set in its place, the file stays as it is, and the sets after it load with their numbers.
TEST_F(Object_Sets, BadFilesAreLeftOutAndTheOthersLoad) {
    std::string huge_header = Bmp_Bytes(8, 8, Solid_Red);
    for (int i = 0; i < 4; i++) huge_header[18 + i] = huge_header[22 + i] = (char)(20000 >> (8 * i));
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"not a bitmap", "this is a text file, not a picture\n", "Load_All_Objects():Unable to load "},
        {"truncated", Bmp_Bytes(64, 64, Solid_Red).substr(0, 3000), "Load_All_Objects():Unable to load "},
        {"20000 x 20000", huge_header, "Load_All_Objects():Unable to load "},
        {"empty", "", "Load_All_Objects():Unable to load "},
        {"lower than wide", Bmp_Bytes(64, 32, Solid_Red), "is not loaded: it is 64 pixels wide and only 32 high, so it holds no frame"},
        {"16384 x 16384 in 70 bytes", Run_Length_Bmp(16384, 16384), "1.bmp is not a usable bitmap (too large)"},
        {"8192 x 8192 beyond the budget", Run_Length_Bmp(8192, 8192), "1.bmp is not loaded: its 67108864 pixels would take the object sets to 67108992"},
    };
    for (const Case& c : cases) {
        Write_Set(0, 8, 16);
        Write_Whole_File(Set_File(1), c.bytes);
        Write_Set(2, 16, 48);
        Sys_Record_Message_Boxes(1);  // only the first boxes' texts are kept
        Mark();
        ASSERT_EQ(1, Load_All_Objects()) << c.name << ": " << Messages();
        EXPECT_TRUE(Said(c.said)) << c.name << ": " << Messages();
        EXPECT_TRUE(Said("Load_All_Objects():Object 1 is left out; the other sets are loaded")) << c.name << ": " << Messages();
        EXPECT_EQ(c.bytes, Read_Whole_File(Set_File(1))) << c.name;
        EXPECT_EQ(3, Objects_Loaded) << c.name;
        EXPECT_EQ(1, Objects_Data[1].frames) << c.name << ": the blank stand-in";
        EXPECT_EQ(0u, Get_Raw(Objects_Data[1].images, 3, 3)) << c.name << ": black, which is transparent";
        EXPECT_EQ(16, Objects_Data[2].width) << c.name << ": set 2 keeps its number";
        EXPECT_EQ(3, Objects_Data[2].frames) << c.name;
        Release_All_Objects();
    }
}

TEST_F(Object_Sets, AFirstSetThatIsNoSetStillLetsTheStartGoOn) {
    Write_Set(0, 64, 32);
    Write_Set(1, 8, 16);
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_TRUE(Said("is 64 pixels wide and only 32 high, so it holds no frame")) << Messages();
    EXPECT_EQ(2, Objects_Loaded);
    EXPECT_EQ(2, Objects_Data[1].frames);
}

TEST_F(Object_Sets, CompactionLeavesOutWhatTheLoaderLeavesOut) {
    Write_Set(0, 64, 2048);
    Write_Whole_File(Set_File(1), "not a picture");
    Write_Set(2, 64, 2048);
    ASSERT_EQ(1, Compact_All_Objects()) << Messages();
    EXPECT_TRUE(Said("Load_All_Objects():Object 1 is left out; the other sets are loaded")) << Messages();
    EXPECT_EQ("not a picture", Read_Whole_File(Set_File(1)));
    for (int n : {0, 2}) {
        int w = 0, h = 0;
        File_Size(Set_File(n), &w, &h);
        EXPECT_EQ(64, h) << n << " is compacted";
    }
}

// What the loader takes, by the file's size and the pixels of the sets loaded before it.
TEST_F(Object_Sets, RefusalBySizeAndBudget) {
    const long long budget = OBJECT_SETS_PIXEL_BUDGET;
    struct Case {
        int width, height;
        long long in_use;
        int mode;
        int refused;
    } cases[] = {
        {64, 2048, 0, CONFIGURE, 0},
        {64, 64, budget - 64 * 64 * 32, CONFIGURE, 0},      // a single frame counts as its hue cycle
        {64, 64, budget - 64 * 64 * 32 + 1, CONFIGURE, 1},
        {64, 64, budget - 64 * 64, PREVIEW, 0},             // a preview does not expand it
        {1024, 1024, budget - 1024 * 1024, CONFIGURE, 0},   // too wide to expand: used as it is
        {8192, 8192, 0, CONFIGURE, 0},                      // a picture's whole cap, alone
        {8192, 8192, 1, CONFIGURE, 1},
        {16384, 16384, 0, CONFIGURE, 1},                    // beyond a picture's cap
        {8, 16385, 0, CONFIGURE, 1},
        {16384, 1, 0, CONFIGURE, 1},                        // no whole frame
        {64, 32, 0, CONFIGURE, 1},
        {0, 8, 0, CONFIGURE, 1},
    };
    for (const Case& c : cases) {
        Saver_Mode = c.mode;
        char why[256] = "";
        EXPECT_EQ(c.refused, Object_Set_Refused(c.width, c.height, c.in_use, why, sizeof why))
            << c.width << " x " << c.height << " on " << c.in_use;
        EXPECT_EQ(c.refused, why[0] != 0) << "a refusal says why";
    }
}

// The budget holds over the whole list: the sets before the one that would pass it load, the
// ones that fit after it too, and the loaded figure stays within it.
TEST_F(Object_Sets, TheBudgetLeavesOutOnlyTheSetsBeyondIt) {
    Open(320, 240, 8);  // one byte a pixel keeps the sets that do load small
    Write_Set(0, 8, 16);
    Write_Whole_File(Set_File(1), Run_Length_Bmp(4096, 8192));  // half the budget
    Write_Whole_File(Set_File(2), Run_Length_Bmp(4096, 8192));  // beyond what is left
    Write_Set(3, 8, 8);                                         // a hue cycle still fits
    ASSERT_EQ(1, Load_All_Objects()) << Messages();
    EXPECT_EQ(4, Objects_Loaded);
    EXPECT_EQ(4096, Objects_Data[1].width);
    EXPECT_EQ(8, Objects_Data[2].width) << "the stand-in";
    EXPECT_TRUE(Said("2.bmp is not loaded: its 33554432 pixels would take the object sets to 67108992")) << Messages();
    EXPECT_EQ(32, Objects_Data[3].frames);
    EXPECT_EQ(8 * 16 + 4096LL * 8192 + 8 * 8 + 8 * 256, Objects_Pixels);
    EXPECT_LE(Objects_Pixels, OBJECT_SETS_PIXEL_BUDGET);
}

TEST_F(Object_Sets, ALoadedTableIsNotLoadedOver) {
    Write_Set(0, 8, 16);
    ASSERT_EQ(1, Load_All_Objects());
    Mark();
    EXPECT_EQ(0, Load_All_Objects());
    EXPECT_TRUE(Said("Load All Objects(): Objects_Data[i].images should be NULL")) << Messages();
}

TEST_F(Object_Sets, HueGradientArguments) {
    Write_Set(0, 8, 16);
    ASSERT_EQ(1, Load_All_Objects());
    EXPECT_EQ(0, Create_Objects_Hue_Gradient(0, 8, 8, 512, 0)) << "512 frames wrap to none";
    EXPECT_EQ(2, Objects_Data[0].frames) << "a refused gradient keeps the set as it was";
    ASSERT_EQ(1, Create_Objects_Hue_Gradient(0, 8, 8, 4, 100));  // 4 * 100 > 256: a quarter turn each
    EXPECT_EQ(4, Objects_Data[0].frames);
    EXPECT_EQ(32, Objects_Data[0].height);
    float r, g, b;
    HSV_To_RGB(&r, &g, &b, 0.0f + 64 * 2 * 360 / 256, 1.0f, 1.0f);
    EXPECT_EQ(Pixel_32((int)(r * 255), (int)(g * 255), (int)(b * 255)), Get_Raw(Objects_Data[0].images, 3, 16 + 3));
}

TEST_F(Object_Sets, AccessorAnswersOnlyForLoadedSets) {
    Write_Set(0, 8, 16);
    Write_Set(1, 8, 16);
    ASSERT_EQ(1, Load_All_Objects());
    EXPECT_NE(nullptr, Get_Object_Set(1));
    EXPECT_EQ(nullptr, Get_Object_Set(2));
    EXPECT_EQ(nullptr, Get_Object_Set(-1));
    EXPECT_EQ(nullptr, Get_Object_Set(250));
    EXPECT_EQ(2, Next_Free_Object_Set());
}

TEST_F(Object_Sets, ALostSetIsReloadedAndOnlyThen) {
    Write_Set(0, 8, 16);
    ASSERT_EQ(1, Load_All_Objects());
    int reloads = Objects_Reload_Count;
    EXPECT_EQ(1, Restore_All_Objects());
    EXPECT_EQ(reloads, Objects_Reload_Count) << "nothing was lost";
    DDraw_Lose_Surface(Objects_Data[0].images);
    EXPECT_EQ(1, Restore_All_Objects()) << Messages();
    EXPECT_EQ(reloads + 1, Objects_Reload_Count);
    ASSERT_NE(nullptr, Objects_Data[0].images);
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Objects_Data[0].images));
    EXPECT_EQ(1, Objects_Loaded);
}

TEST_F(Object_Sets, ReleaseEmptiesSurfacesAndQueueButKeepsTheCount) {
    Write_Set(0, 8, 16);
    ASSERT_EQ(1, Load_All_Objects());
    ASSERT_EQ(1, Enqueue_Objects(0, Hidden_Surface));
    EXPECT_EQ(1, Release_All_Objects());
    EXPECT_EQ(nullptr, Objects_Data[0].images);
    EXPECT_EQ(nullptr, Objects_Queue_Head);
    EXPECT_EQ(1, Objects_Loaded);
}

}  // namespace

namespace {

// Installed sets under the user's data folder: set 0 a single frame, set 1 a hue cycle made
// when the package was built.
TEST_F(Object_Sets, InstalledSetsAreUsedAsTheyAreAndOnlySingleFramesAreExpandedIntoTheUsersFolder) {
    std::string installed = dir.path + "/installed";
    std::string installed_objects = installed + "/Data/Bmp/Objects";
    ASSERT_EQ(0, system(("mkdir -p '" + installed_objects + "'").c_str()));
    std::string single = Bmp_Bytes(64, 64, Solid_Red);
    std::string cycle = Bmp_Bytes(8, 8 * HUE_GRADIENT_FRAMES, Solid_Red);
    Write_Whole_File(installed_objects + "/0.bmp", single);
    Write_Whole_File(installed_objects + "/1.bmp", cycle);
    ASSERT_TRUE(Sys_Set_Installed_Data_Folder(installed.c_str()));
    int loaded = Load_All_Objects();
    Sys_Set_Installed_Data_Folder(nullptr);
    ASSERT_EQ(1, loaded) << Messages();
    EXPECT_EQ(2, Objects_Loaded);
    EXPECT_EQ(HUE_GRADIENT_FRAMES, Objects_Data[0].frames);
    EXPECT_EQ(HUE_GRADIENT_FRAMES, Objects_Data[1].frames);
    EXPECT_EQ(Red_Turned(16), Get_Raw(Objects_Data[0].images, 10, 16 * 64 + 10));
    int w = 0, h = 0;
    File_Size(Set_File(0), &w, &h);
    EXPECT_EQ(2048, h) << "the expansion is written to the user's folder";
    EXPECT_FALSE(Path_Exists(Set_File(1))) << "a ready hue cycle is not written anywhere";
    EXPECT_EQ(single, Read_Whole_File(installed_objects + "/0.bmp"));
    EXPECT_EQ(cycle, Read_Whole_File(installed_objects + "/1.bmp"));
}

}  // namespace
