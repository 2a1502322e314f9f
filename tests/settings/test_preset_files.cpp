// Preset files: round trips, short and long files, failed writes, the default preset, the
// resolution table, the preset count and presets full of garbage.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "tests/settings/settings_fixture.h"

namespace {

// A record as the program builds it, with every gap and reserved byte non-zero so that a
// round trip shows they are carried too.
void Fill_Program_Record() {
    // The count has to be set before the defaults are made, since they mark just the loaded sets;
    // index 4, used below, is the last of the five.
    Objects_Loaded = 5;
    Set_Default_Plasma_Settings();
    Plasma_Settings.gap_0014[0] = 0x14;
    Plasma_Settings.gap_003f = 0x3f;
    Plasma_Settings.gap_006c[3] = 0x6c;
    // The values depend on the position, so bytes that were moved or swapped would show, which a
    // constant fill would hide.
    for (size_t i = 0; i < sizeof Plasma_Settings.reserved_20c0; i++) Plasma_Settings.reserved_20c0[i] = uint8_t(i + 1);
    for (size_t i = 0; i < sizeof Plasma_Settings.reserved_215c; i++) Plasma_Settings.reserved_215c[i] = uint8_t(0x80 | i);
    for (size_t i = 0; i < sizeof Plasma_Settings.reserved_2284; i++) Plasma_Settings.reserved_2284[i] = uint8_t(i * 7);
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "Ocean Drift");
    snprintf(Plasma_Settings.custom_scope_path, sizeof Plasma_Settings.custom_scope_path, "C:\\WINDOWS\\Quillorne\\Data\\Bmp\\Overlays\\ring.bmp");
    Plasma_Settings.speed = 123.25;
    Plasma_Settings.ripples = 0.7f;
    Plasma_Settings.symmetry = 2;
    Plasma_Settings.object_speed[4] = 42.5;
    Plasma_Settings.random_colour_interval = 12.34;
    Plasma_Settings.wave_density = 0.0042;
    Plasma_Settings.random_preset_interval = 45;
    Plasma_Settings.wave_band_width = 256;
}

}  // namespace

// The file is the record's memory image with nothing added, so file and record can be compared
// directly.
TEST_F(Settings_Fixture, RoundTripGivesBackEveryByte) {
    Fill_Program_Record();
    std::string written = Record_Bytes();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("round.dat").c_str()), 1);
    EXPECT_EQ(Read_Whole_File(dir.Data("round.dat")), written);
    // Saving goes through a temporary file beside the target, which must be gone after a success.
    EXPECT_FALSE(Path_Exists(dir.Data("round.dat.tmp")));

    // The record is overwritten first, so every byte compared below must have come from the file.
    memset(&Plasma_Settings, 0x5A, sizeof Plasma_Settings);
    ASSERT_EQ(Load_Plamsa_Settings(Preset("ROUND.DAT").c_str()), 1);  // names match in any case
    EXPECT_EQ(Record_Bytes(), written);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings_Fixture, SavingReplacesAnExistingPreset) {
    Fill_Program_Record();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("p.dat").c_str()), 1);
    // Changing a field makes the second image differ from the first, so a save that left the old
    // file in place would be noticed.
    Plasma_Settings.contrast = 44;
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("p.dat").c_str()), 1);
    EXPECT_EQ(Read_Whole_File(dir.Data("p.dat")), Record_Bytes());
}

struct Size_Case {
    size_t size;
    int loads;
};

TEST_F(Settings_Fixture, ShortFilesAreReportedAndLongOnesReadTheirStart) {
    Fill_Program_Record();
    const std::string record = Record_Bytes();
    // The sizes lie around the record's 10136 bytes: exact, longer, one byte short, a single byte
    // and empty. Bytes beyond the record are ignored, while one byte too few fails the load.
    const Size_Case cases[] = {{10136, 1}, {20000, 1}, {10135, 0}, {1, 0}, {0, 0}};
    for (const Size_Case& c : cases) {
        std::string bytes = record;
        // Resizing cuts the record for the short cases and pads it with 0x9C for the long one.
        bytes.resize(c.size, '\x9C');
        Write_Whole_File(dir.Data("sized.dat"), bytes);
        // The log is closed before its file is emptied, so each size starts with no messages and
        // the count below covers this case alone.
        Close_Error_Log();
        Write_Whole_File(dir.Data("error_log.txt"), "");

        memset(&Plasma_Settings, 0x33, sizeof Plasma_Settings);
        // The contents before the load are kept, because a failed load must not leave a partly
        // read record behind.
        std::string previous = Record_Bytes();
        std::string path = Preset("sized.dat");
        EXPECT_EQ(Load_Plamsa_Settings(path.c_str()), c.loads) << c.size;
        if (c.loads) {
            EXPECT_EQ(Record_Bytes(), record) << c.size;
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(Record_Bytes(), previous) << "a failed read keeps the record, size " << c.size;
            std::vector<std::string> log = Messages();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], "Load_Plamsa_Settings():\n\nError reading " + path);
        }
    }
}

// A missing file or an empty path returns 0 without a log entry, unlike a file that exists but is
// too short. For saving, a null path counts as empty.
TEST_F(Settings_Fixture, MissingFilesAndEmptyPathsAreSilent) {
    Fill_Program_Record();
    std::string before = Record_Bytes();
    EXPECT_EQ(Load_Plamsa_Settings(Preset("none.dat").c_str()), 0);
    EXPECT_EQ(Load_Plamsa_Settings(""), 0);
    EXPECT_EQ(Save_Plasma_Settings_To_File(""), 0);
    EXPECT_EQ(Save_Plasma_Settings_To_File(nullptr), 0);
    EXPECT_EQ(Record_Bytes(), before);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings_Fixture, FailedOpenForWritingKeepsTheOldPreset) {
    Fill_Program_Record();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("keep.dat").c_str()), 1);
    std::string saved = Read_Whole_File(dir.Data("keep.dat"));
    // The record now differs from the saved file, so an overwrite in spite of the failure would be
    // seen.
    Plasma_Settings.contrast = 2;
    Sys_Fail_Next_File_Opens(1);
    std::string path = Preset("keep.dat");
    EXPECT_EQ(Save_Plasma_Settings_To_File(path.c_str()), 0);
    std::vector<std::string> log = Messages();
    // A failed save logs twice: first the cause, then the general message with the path.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Save_Plasma_Settings_To_File():\n\n " + path + ": Permission denied");
    EXPECT_EQ(log[1], "Save_Plasma_Settings_To_File():\n\n Error saving " + path);
    EXPECT_EQ(Read_Whole_File(dir.Data("keep.dat")), saved);
}

TEST_F(Settings_Fixture, FailedWriteKeepsTheOldPresetAndLeavesNoTemporary) {
    Fill_Program_Record();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("keep.dat").c_str()), 1);
    std::string saved = Read_Whole_File(dir.Data("keep.dat"));
    Plasma_Settings.contrast = 2;
    // Here the open succeeds and the write fails, so the temporary file already exists and has to
    // be removed. The old preset survives because the new bytes never went into it.
    Sys_Fail_Next_File_Writes(1);
    std::string path = Preset("keep.dat");
    EXPECT_EQ(Save_Plasma_Settings_To_File(path.c_str()), 0);
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 2u);
    // The number is the count of bytes that were written, here none.
    EXPECT_EQ(log[0], "Save_Plasma_Settings_To_File():\n\n Saved incorrect file size 0");
    EXPECT_EQ(log[1], "Save_Plasma_Settings_To_File():\n\n Error saving " + path);
    EXPECT_EQ(Read_Whole_File(dir.Data("keep.dat")), saved);
    EXPECT_FALSE(Path_Exists(dir.Data("keep.dat.tmp")));
}

TEST_F(Settings_Fixture, SavingIntoAMissingFolderFails) {
    Fill_Program_Record();
    std::string path = dir.path + "\\Nowhere\\x.dat";
    EXPECT_EQ(Save_Plasma_Settings_To_File(path.c_str()), 0);
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 2u);
    // The message names the path asked for, not that of the temporary file.
    EXPECT_EQ(log[0], "Save_Plasma_Settings_To_File():\n\n " + path + ": No such file or directory");
    EXPECT_EQ(log[1], "Save_Plasma_Settings_To_File():\n\n Error saving " + path);
}

// Reading goes further than loading: it also corrects the values and builds the plasma. The empty
// title becomes "default", contrast 0 becomes 1, and the tables exist afterwards.
TEST_F(Settings_Fixture, ReadAppliesThePreset) {
    Fill_Program_Record();
    Plasma_Settings.title[0] = '\0';
    Plasma_Settings.contrast = 0;  // clamped when applied
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("apply.dat").c_str()), 1);
    // With the defaults back in the record, the speed of 123.25 can only come from the file.
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Read_Plasma_Settings_From_File(Preset("apply.dat").c_str()), 1);
    EXPECT_STREQ(Plasma_Settings.title, "default");
    EXPECT_EQ(Plasma_Settings.contrast, 1);
    // An exact comparison is fine, since 123.25 has an exact binary form.
    EXPECT_EQ(Plasma_Settings.speed, 123.25);
    EXPECT_EQ(Plasma_Settings.plasma_width, 320);  // four-fold on 640 x 480
    EXPECT_NE(Primary_Plasma.table_1, nullptr);
}

TEST_F(Settings_Fixture, FailedReadIsReportedWithATab) {
    // 5000 bytes are fewer than a record needs, so the load inside the read fails.
    Write_Whole_File(dir.Data("short.dat"), std::string(5000, '\0'));
    Fill_Program_Record();
    std::string before = Record_Bytes();
    std::string path = Preset("short.dat");
    EXPECT_EQ(Read_Plasma_Settings_From_File(path.c_str()), 0);
    std::vector<std::string> log = Messages();
    // The first entry is the loader's own; the second, with the tab, is added by the caller.
    // Nothing is applied after the failure: the record is unchanged and no table is built.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "\tRead_Plasma_Settings_From_File(): Load_Plasma_Settings " + path + " FAILED");
    EXPECT_EQ(Record_Bytes(), before);
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);
}

TEST_F(Settings_Fixture, DefaultPresetIsReadFromTheDataFolder) {
    // No default preset exists yet. That is not an error, so nothing is logged, and the Windows
    // folder is filled in all the same, with its closing backslash.
    EXPECT_EQ(Load_Default_Plasma(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(std::string(Windows_Folder), dir.path + "\\");

    Fill_Program_Record();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("default.dat").c_str()), 1);
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Load_Default_Plasma(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "Ocean Drift");
    EXPECT_NE(Primary_Plasma.table_1, nullptr);
}

TEST_F(Settings_Fixture, PreferredDimensionsComeFromTheDefaultPreset) {
    int w = -1, h = -1, bpp = -1;
    // Without a default preset the call returns 0 silently and leaves the outputs as they were.
    EXPECT_EQ(Grab_Preferred_Plasma_Screen_Dimensions(&w, &h, &bpp), 0);
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(Messages().empty());

    Fill_Program_Record();
    // Index 13 stands for 1024 x 768 at 16 bits, unlike the 640 x 480 at 32 bits in force, so the
    // answer cannot come from the current display.
    Plasma_Settings.resolution = 13;
    Plasma_Settings.title[0] = '\0';
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("default.dat").c_str()), 1);
    std::string saved = Record_Bytes();
    // Clearing the record shows below that the call loads the preset into the global record and
    // leaves it there.
    memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
    EXPECT_EQ(Grab_Preferred_Plasma_Screen_Dimensions(&w, &h, &bpp), 1);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(bpp, 16);
    // Read, not applied: the empty title stays empty and no plasma is built.
    EXPECT_EQ(Record_Bytes(), saved);
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);
}

TEST_F(Settings_Fixture, PreferredDimensionsFailOnABadResolution) {
    Fill_Program_Record();
    // 20 is the first index past the table. The file itself loads, so the failure comes from
    // decoding, and both the decoder and its caller log it.
    Plasma_Settings.resolution = 20;
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("default.dat").c_str()), 1);
    int w = -1, h = -1, bpp = -1;
    EXPECT_EQ(Grab_Preferred_Plasma_Screen_Dimensions(&w, &h, &bpp), 0);
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Decode_Resolution(): Invalid resolution 20");
    EXPECT_EQ(log[1], "Grab_Preferred_Plasma_Screen_Dimensions(): Decode _Resolution FAILED");
    EXPECT_EQ(w, -1);

    // Four bytes are too short for a record, so this time the load fails. The earlier messages are
    // still in the log, hence the look at the last one only.
    Write_Whole_File(dir.Data("default.dat"), "tiny");
    EXPECT_EQ(Grab_Preferred_Plasma_Screen_Dimensions(&w, &h, &bpp), 0);
    log = Messages();
    EXPECT_EQ(log.back(), "Grab_Preferred_Plasma_Screen_Dimensions(): Load_Plasma_Settings " +
                              Preset("default.dat") + " FAILED");
}

TEST_F(Settings_Fixture, ResolutionTable) {
    // Five sizes are repeated for each depth, in the order 32, 24, 16, 8. The index is depth group
    // * 5 + size: 7 = 1 * 5 + 2 is 800 x 600 at 24 bits.
    const int table[20][3] = {
        {320, 240, 32}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 32}, {1280, 1024, 32},
        {320, 240, 24}, {640, 480, 24}, {800, 600, 24}, {1024, 768, 24}, {1280, 1024, 24},
        {320, 240, 16}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {1280, 1024, 16},
        {320, 240, 8},  {640, 480, 8},  {800, 600, 8},  {1024, 768, 8},  {1280, 1024, 8},
    };
    for (int i = 0; i < 20; i++) {
        int w = 0, h = 0, bpp = 0;
        ASSERT_EQ(Decode_Resolution(i, &w, &h, &bpp), 1);
        EXPECT_EQ(w, table[i][0]) << i;
        EXPECT_EQ(h, table[i][1]) << i;
        EXPECT_EQ(bpp, table[i][2]) << i;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings_Fixture, InvalidResolutionsLeaveTheOutputs) {
    // One past the end, one before the start and the largest int. The outputs begin with different
    // values, so a write to any of them shows.
    for (int index : {20, -1, 2147483647}) {
        int w = 7, h = 8, bpp = 9;
        EXPECT_EQ(Decode_Resolution(index, &w, &h, &bpp), 0);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 8);
        EXPECT_EQ(bpp, 9);
        EXPECT_EQ(Messages().back(), "Decode_Resolution(): Invalid resolution " + std::to_string(index));
    }
}

TEST_F(Settings_Fixture, CountsPresetFiles) {
    std::string pattern = dir.path + "\\Quillorne\\*.DAT";
    int count = -1;
    // No match returns 0, yet the count is still written: it goes from -1 to 0.
    EXPECT_EQ(Count_Files_In_Folder(pattern.c_str(), &count), 0);
    EXPECT_EQ(count, 0);
    for (const char* name : {"a.DAT", "b.dat", "default.dat", "notes.txt", "dat"})
        Write_Whole_File(dir.Data(name), "x");
    EXPECT_EQ(Count_Files_In_Folder(pattern.c_str(), &count), 1);
    // The extension matches in either case, which gives a.DAT, b.dat and default.dat. The file
    // named "dat" has no dot and is left out.
    EXPECT_EQ(count, 3);
    // The count still holds 3 here, so the 0 below shows that a missing folder resets it too.
    std::string missing = dir.path + "\\Gone\\*.DAT";
    EXPECT_EQ(Count_Files_In_Folder(missing.c_str(), &count), 0);
    EXPECT_EQ(count, 0);
}

// ---- presets full of garbage ----

namespace {

// Writes the bytes straight to the file without the program's save routine. The pointer must refer
// to at least PLASMA_SETTINGS_SIZE bytes.
void Save_Bytes(const std::string& path, const void* bytes) {
    Write_Whole_File(path, std::string(static_cast<const char*>(bytes), PLASMA_SETTINGS_SIZE));
}

// What every applied record must satisfy, however bad the file was.
void Expect_Sane_Record() {
    const Plasma_Settings_Record& s = Plasma_Settings;
    EXPECT_LT(strlen(s.title), sizeof s.title);
    // An applied record has a title even if the file had none, as an empty one is replaced.
    EXPECT_GT(strlen(s.title), 0u);
    EXPECT_LT(strlen(s.custom_scope_path), sizeof s.custom_scope_path);
    EXPECT_TRUE(std::isfinite(s.speed));
    EXPECT_GE(s.speed, 1.0);
    EXPECT_LE(s.speed, 499.0);
    EXPECT_TRUE(std::isfinite(s.ripples));
    EXPECT_TRUE(std::isfinite(s.interference));
    EXPECT_TRUE(std::isfinite(s.sway));
    EXPECT_TRUE(std::isfinite(s.slide_speed));
    EXPECT_GE(s.contrast, 1);
    EXPECT_LE(s.contrast, 60);
    EXPECT_GE(s.symmetry, 0);
    EXPECT_LE(s.symmetry, 3);
    EXPECT_GE(s.scope_shape, 0);
    EXPECT_LE(s.scope_shape, 4);
    EXPECT_GE(s.plasma_width, 16);
    // The upper limits follow the current screen, 640 x 480 in this fixture.
    EXPECT_LE(s.plasma_width, Screen_Width);
    EXPECT_GE(s.plasma_height, 16);
    EXPECT_LE(s.plasma_height, Screen_Height);
    for (int d : {s.darken_red, s.darken_green, s.darken_blue}) {
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 8);
    }
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        // ASSERT ends this helper at the first bad set, so one fault does not repeat for every set
        // after it. The calling test still goes on.
        ASSERT_GE(s.object_frequency[i], 0);
        ASSERT_LE(s.object_frequency[i], 200);
        // Comparisons with NaN are false, so these range checks reject NaN without a separate
        // test.
        ASSERT_TRUE(s.object_speed[i] >= 0.0 && s.object_speed[i] <= 100.0);
        ASSERT_TRUE(s.object_animation_speed[i] >= 0.0 && s.object_animation_speed[i] <= 500.0);
    }
    EXPECT_TRUE(std::isfinite(s.random_colour_interval));
    EXPECT_TRUE(std::isfinite(s.wave_density));
    EXPECT_LE(s.wave_pixels_per_frame, 256);
}

}  // namespace

TEST_F(Settings_Fixture, GarbageFieldsAreMadeSafeWhenAPresetIsApplied) {
    Set_Default_Plasma_Settings();
    // Starting from valid defaults keeps the damage to the fields set below, so each expected
    // correction has one known cause.
    Plasma_Settings_Record bad = Plasma_Settings;
    // The whole array is filled, which leaves no terminating zero.
    memset(bad.title, 'T', sizeof bad.title);
    memset(bad.custom_scope_path, 'P', sizeof bad.custom_scope_path);
    bad.speed = std::numeric_limits<double>::quiet_NaN();
    bad.ripples = std::numeric_limits<float>::infinity();
    bad.interference = std::numeric_limits<float>::quiet_NaN();
    bad.sway = -std::numeric_limits<float>::infinity();
    bad.slide_speed = -std::numeric_limits<double>::infinity();
    bad.symmetry = 99;
    bad.contrast = 0;
    // The smallest int is written as a subtraction because 2147483648 itself does not fit an int.
    bad.plasma_width = -2147483647 - 1;
    bad.plasma_height = 2147483647;
    bad.granularity = -5;
    bad.scope_on = 1;
    bad.scope_shape = -7;
    bad.colour_blue = 255;
    bad.colour_green = 200;
    bad.colour_red = 128;
    bad.darken_red = 99;
    bad.darken_green = -1;
    bad.object_frequency[0] = 2147483647;
    bad.object_frequency[1] = -9;
    bad.object_speed[2] = std::numeric_limits<double>::quiet_NaN();
    bad.object_animation_speed[3] = 1e308;
    bad.random_colour_interval = std::numeric_limits<double>::infinity();
    bad.wave_density = std::numeric_limits<double>::quiet_NaN();
    bad.wave_pixels_per_frame = 2147483647;
    bad.slides_on = 1;
    bad.kaleidoscope_on = 1;
    Save_Bytes(dir.Data("bad.dat"), &bad);

    ASSERT_EQ(Read_Plasma_Settings_From_File(Preset("bad.dat").c_str()), 1);
    Expect_Sane_Record();
    const Plasma_Settings_Record& s = Plasma_Settings;
    // Both texts are cut to end in the last byte of their array; the characters before it are
    // kept.
    EXPECT_EQ(strlen(s.title), sizeof s.title - 1);
    EXPECT_EQ(strlen(s.custom_scope_path), sizeof s.custom_scope_path - 1);
    // Speed, ripples, interference, sway and slide speed go back to their defaults when they are
    // NaN or infinite, as there is no nearest limit to move them to.
    EXPECT_EQ(s.speed, 35.0);
    EXPECT_FLOAT_EQ(s.ripples, 5.4f);
    EXPECT_FLOAT_EQ(s.interference, 9.5f);
    EXPECT_FLOAT_EQ(s.sway, 1.6f);
    EXPECT_EQ(s.slide_speed, 10.0);
    // An unknown symmetry becomes 0 and is not clamped to the highest value, 3.
    EXPECT_EQ(s.symmetry, 0);
    EXPECT_EQ(s.contrast, 1);
    EXPECT_EQ(s.scope_shape, 0);
    // Colours outside the dialog's range draw safely and are kept as the preset has them.
    EXPECT_EQ(s.colour_blue, 255);
    EXPECT_EQ(s.colour_green, 200);
    EXPECT_EQ(s.colour_red, 128);
    // Finite values move to the nearest limit: 99 to 8, -1 to 0, and further down 1e308 to 500.
    EXPECT_EQ(s.darken_red, 8);
    EXPECT_EQ(s.darken_green, 0);
    EXPECT_EQ(s.object_frequency[0], 200);
    EXPECT_EQ(s.object_frequency[1], 0);
    // A NaN object speed and an infinite colour interval fall back to 0.
    EXPECT_EQ(s.object_speed[2], 0.0);
    EXPECT_EQ(s.object_animation_speed[3], 500.0);
    EXPECT_EQ(s.random_colour_interval, 0.0);
    EXPECT_EQ(s.wave_pixels_per_frame, 256);
    EXPECT_NE(Primary_Plasma.table_1, nullptr);
}

TEST_F(Settings_Fixture, WholeFilesOfGarbageNeverBreakTheRecord) {
    unsigned char bytes[PLASMA_SETTINGS_SIZE];
    // Values from 0 up fill the file with one repeated byte; negative ones select a random seed,
    // -2 meaning seed 2. With 0xFF every int is -1 and every float and double is NaN, while 0x7F
    // gives huge finite numbers.
    for (int pattern : {0x00, 0xFF, 0x7F, 0x80, -1, -2, -3}) {
        if (pattern >= 0) {
            memset(bytes, pattern, sizeof bytes);
        } else {
            // Seeding before each fill makes the noise the same on every run, so a failure can be
            // repeated from the pattern printed with it.
            Sys_Srand((uint32_t)-pattern);
            for (unsigned char& b : bytes) b = (unsigned char)(Sys_Rand() & 0xFF);
        }
        Save_Bytes(dir.Data("noise.dat"), bytes);
        // Content alone never makes the read fail: a file of full size is accepted and corrected,
        // whatever its bytes.
        ASSERT_EQ(Read_Plasma_Settings_From_File(Preset("noise.dat").c_str()), 1) << pattern;
        Expect_Sane_Record();
    }
}
