// The setting-change commands, the whole-record refresh, the backup and the default preset.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "display/blit.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "tests/settings/settings_fixture.h"
#include "slides/objects.h"
#include "display/surface.h"
#include "display/bmp_writer.h"
#include "shell/frame_clock.h"

namespace {

// Drives the settings code through the global Plasma_Settings record and checks what is left
// behind in it, in the plasma states, in the message log and on disk. Modify_Plasma takes a
// command number, a float and a rebuild flag, and answers 1 or 0. A table covers commands that
// write one field, and separate tests cover those with side effects. Refresh_Plasma checks and
// applies the whole record at once, while backup and restore pass it through default.dat. The
// tests share global state, so each sets the defaults before the fields it cares about, since a
// later Set_Default_Plasma_Settings would overwrite them.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The stored type decides how many bytes are read back and how many may change: four for I32 and
// F32, one for U8, eight for F64. A wrong kind in the table would read neighbouring fields or
// report them as damaged.
enum Field_Kind { I32, U8, F32, F64 };

struct Command_Case {
    const char* name;
    uint32_t command;
    float value;
    // Put into the record before the command runs, because the width and height commands divide by
    // it: 1 halves the width, 2 halves both sides, 3 quarters both. The other rows leave it at 0.
    int symmetry;
    size_t offset;
    Field_Kind kind;
    // A double holds each int32_t and float value exactly, so one column serves all four kinds.
    // Rows for float fields write the f suffix where the number has no exact binary form, as in
    // 5.4f.
    double expected;
};

// Reads a field by its byte offset, so that one test body can serve fields of different types. The
// bytes are copied out with memcpy instead of being read through a cast pointer, which avoids any
// trouble with alignment or aliasing.
double Field_Value(size_t offset, Field_Kind kind) {
    const unsigned char* base = reinterpret_cast<const unsigned char*>(&Plasma_Settings) + offset;
    switch (kind) {
    case I32: { int32_t v; memcpy(&v, base, 4); return v; }
    case U8: return *base;
    case F32: { float v; memcpy(&v, base, 4); return v; }
    case F64: { double v; memcpy(&v, base, 8); return v; }
    }
    return 0;
}

// Gives the byte position that both Field_Value and Inside work from, so a row follows its field
// when the record's layout changes.
#define AT(field) offsetof(Plasma_Settings_Record, field)

// Sizes are divided for the symmetry, cut down to a multiple of four and kept between 16 and the
// screen: 1000 / 4 = 250 gives 248, and 50 / 4 = 12 gives 16. Colours keep the low byte, so 300 -
// 256 = 44 and -1 becomes 255. Speed is limited to 1..499, but a value that is not finite takes
// the default 35 and not the nearer limit. An unknown symmetry or scope shape becomes 0.
const Command_Case Command_Cases[] = {
    {"multi_colour_on", 0, 1.0f, 0, AT(multi_colour), I32, 1},
    {"multi_colour_any_above_one", 0, 5.0f, 0, AT(multi_colour), I32, 1},
    {"multi_colour_fraction_is_off", 0, 0.9f, 0, AT(multi_colour), I32, 0},
    {"multi_colour_negative_is_off", 0, -3.0f, 0, AT(multi_colour), I32, 0},
    {"width_eight_fold", 1, 1000.0f, 3, AT(plasma_width), I32, 248},
    {"width_eight_fold_small", 1, 50.0f, 3, AT(plasma_width), I32, 16},
    {"width_bipolar_halves", 1, 600.0f, 1, AT(plasma_width), I32, 300},
    {"width_four_fold_halves", 1, 602.0f, 2, AT(plasma_width), I32, 300},
    {"width_multiple_of_four", 1, 601.0f, 0, AT(plasma_width), I32, 600},
    {"width_at_most_screen", 1, 5000.0f, 0, AT(plasma_width), I32, 1024},
    {"width_sixteen_or_less", 1, 19.0f, 0, AT(plasma_width), I32, 16},
    {"width_twenty", 1, 20.0f, 0, AT(plasma_width), I32, 20},
    {"width_negative", 1, -400.0f, 0, AT(plasma_width), I32, 16},
    {"width_not_a_number", 1, NaN, 0, AT(plasma_width), I32, 16},
    {"width_beyond_int", 1, 3.0e9f, 0, AT(plasma_width), I32, 1024},
    {"height_bipolar_not_halved", 2, 600.0f, 1, AT(plasma_height), I32, 600},
    {"height_four_fold_halved", 2, 600.0f, 2, AT(plasma_height), I32, 300},
    {"height_eight_fold_quartered", 2, 600.0f, 3, AT(plasma_height), I32, 148},
    {"height_at_most_screen", 2, 5000.0f, 0, AT(plasma_height), I32, 768},
    {"contrast_below_one", 3, 0.5f, 0, AT(contrast), I32, 1},
    {"contrast_above_sixty", 3, 75.0f, 0, AT(contrast), I32, 60},
    {"contrast_truncated", 3, 30.7f, 0, AT(contrast), I32, 30},
    {"contrast_not_a_number", 3, NaN, 0, AT(contrast), I32, 1},
    {"speed_below_one", 4, 0.5f, 0, AT(speed), F64, 1.0},
    {"speed_above_limit", 4, 1000.0f, 0, AT(speed), F64, 499.0},
    {"speed_kept", 4, 35.5f, 0, AT(speed), F64, 35.5},
    {"speed_not_a_number", 4, NaN, 0, AT(speed), F64, 35.0},
    {"speed_infinite", 4, Inf, 0, AT(speed), F64, 35.0},
    {"speed_minus_infinite", 4, -Inf, 0, AT(speed), F64, 35.0},
    {"ripples_kept", 5, 2.5f, 0, AT(ripples), F32, 2.5},
    {"ripples_not_a_number", 5, NaN, 0, AT(ripples), F32, 5.4f},
    {"interference_kept", 6, 12.0f, 0, AT(interference), F32, 12.0},
    {"interference_infinite", 6, Inf, 0, AT(interference), F32, 9.5f},
    {"sway_kept", 7, 0.1f, 0, AT(sway), F32, 0.1f},
    {"sway_minus_infinite", 7, -Inf, 0, AT(sway), F32, 1.6f},
    {"complexity_truncated", 8, 123.9f, 0, AT(complexity), I32, 123},
    {"complexity_toward_zero", 8, -7.5f, 0, AT(complexity), I32, -7},
    {"preview_active", 10, 0.0f, 0, AT(preview_active), I32, 0},
    {"symmetry_kept", 11, 2.0f, 0, AT(symmetry), I32, 2},
    {"symmetry_truncated", 11, 3.9f, 0, AT(symmetry), I32, 3},
    {"symmetry_unknown", 11, 99.0f, 0, AT(symmetry), I32, 0},
    {"symmetry_negative", 11, -1.0f, 0, AT(symmetry), I32, 0},
    {"blue_low_byte", 12, 300.0f, 0, AT(colour_blue), U8, 44},
    {"green_kept", 13, 127.0f, 0, AT(colour_green), U8, 127},
    {"red_negative_low_byte", 14, -1.0f, 0, AT(colour_red), U8, 255},
    {"invert_colour", 15, 0.0f, 0, AT(invert_colour), I32, 0},
    {"scope_shape_kept", 17, 4.0f, 0, AT(scope_shape), I32, 4},
    {"scope_shape_unknown", 17, 7.0f, 0, AT(scope_shape), I32, 0},
    {"scope_shape_negative", 17, -1.0f, 0, AT(scope_shape), I32, 0},
    {"brighten", 19, 0.0f, 0, AT(brighten), I32, 0},
    {"darken_red", 20, 1.0f, 0, AT(darken_red), I32, 1},
    {"darken_green_huge", 21, 99.0f, 0, AT(darken_green), I32, 8},
    {"darken_blue_negative", 22, -3.0f, 0, AT(darken_blue), I32, 0},
    {"granularity", 24, 200.0f, 0, AT(granularity), I32, 200},
    {"slide_speed_kept", 26, 12.5f, 0, AT(slide_speed), F64, 12.5},
    {"slide_speed_not_a_number", 26, NaN, 0, AT(slide_speed), F64, 10.0},
    {"background", 29, 3.7f, 0, AT(background), I32, 3},
    {"gradient_variable", 30, 0.0f, 0, AT(gradient_variable), I32, 0},
    {"gradient_brightness", 31, 64.0f, 0, AT(gradient_brightness), I32, 64},
    {"resolution", 32, 19.0f, 0, AT(resolution), I32, 19},
    {"zone_frequency", 33, 50.0f, 0, AT(zone_frequency), I32, 50},
    {"zone_duration", 34, 0.0f, 0, AT(zone_duration), I32, 0},
    {"multicolour_zones", 35, 0.0f, 0, AT(multicolour_zones), I32, 0},
    {"shape_kind", 36, 2.0f, 0, AT(shape_kind), I32, 2},
    {"shape_size", 37, 9.0f, 0, AT(shape_size), I32, 9},
    {"shape_frequency", 38, 5.0f, 0, AT(shape_frequency), I32, 5},
    {"blend_mode", 39, 2.0f, 0, AT(blend_mode), I32, 2},
    {"slide_direction", 40, 1.0f, 0, AT(slide_direction), I32, 1},
    {"direction_change_frequency", 41, 999.0f, 0, AT(direction_change_frequency), I32, 999},
};

struct Command_Test : Settings_Fixture, ::testing::WithParamInterface<Command_Case> {};

// Offsets of a command's own field, so that the rest of the record can be checked untouched.
bool Inside(size_t i, size_t offset, Field_Kind kind) {
    // The range is half open: an F64 field at offset 16 covers bytes 16 to 23, and byte 24 must
    // already be unchanged.
    size_t size = kind == U8 ? 1 : kind == F64 ? 8 : 4;
    return i >= offset && i < offset + size;
}

}  // namespace

// Takes a byte image of the record on both sides of the command and compares everything outside
// the field. The screen is set to 1024 x 768 because the size rows expect those limits.
TEST_P(Command_Test, StoresTheCheckedValueAndNothingElse) {
    const Command_Case& c = GetParam();
    Screen_Width = 1024;
    Screen_Height = 768;
    Set_Default_Plasma_Settings();
    Plasma_Settings.symmetry = c.symmetry;
    // Must come after the symmetry is written, or that write would show up as a change made by the
    // command.
    std::string before = Record_Bytes();

    EXPECT_EQ(Modify_Plasma(c.command, c.value, 0), 1);

    // Float fields are compared as floats, with the few units of rounding that EXPECT_FLOAT_EQ
    // allows. The other kinds must match exactly, the doubles included.
    if (c.kind == F32) {
        EXPECT_FLOAT_EQ((float)Field_Value(c.offset, c.kind), (float)c.expected);
    } else {
        EXPECT_EQ(Field_Value(c.offset, c.kind), c.expected);
    }
    std::string after = Record_Bytes();
    for (size_t i = 0; i < after.size(); i++) {
        // The assertion ends the test at the first stray byte, so one wide overwrite does not
        // print a line for every byte; the hexadecimal offset tells which field was hit.
        if (!Inside(i, c.offset, c.kind)) {
            ASSERT_EQ(before[i], after[i]) << "byte 0x" << std::hex << i;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// The row's name becomes part of the test's name, so it has to be unique in the table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, Command_Test, ::testing::ValuesIn(Command_Cases),
                         [](const ::testing::TestParamInfo<Command_Case>& info) {
                             return std::string(info.param.name);
                         });

// The rebuild flag is 0 here, and still the new size has to reach Primary_Plasma at once. Both
// numbers are multiples of four within the screen, so they arrive unrounded.
TEST_F(Settings_Fixture, WidthAndHeightGoIntoThePrimaryPlasmaToo) {
    Screen_Width = 1024;
    Screen_Height = 768;
    Set_Default_Plasma_Settings();
    Modify_Plasma(1, 1000.0f, 0);
    Modify_Plasma(2, 500.0f, 0);
    EXPECT_EQ(Primary_Plasma.width, 1000);
    EXPECT_EQ(Primary_Plasma.height, 500);
}

// An unknown number counts as success, so a caller cannot learn from the result whether a command
// exists. The largest unsigned value is included because it would turn into -1 if the number were
// ever treated as signed.
TEST_F(Settings_Fixture, UnknownCommandsChangeNothing) {
    Set_Default_Plasma_Settings();
    std::string before = Record_Bytes();
    for (uint32_t command : {9u, 27u, 28u, 42u, 100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Modify_Plasma(command, 3.0f, 0), 1) << command;
        EXPECT_EQ(Record_Bytes(), before) << command;
    }
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);
}

// The rebuild hangs on the third argument and not on the command. Command 9 stores nothing, yet
// all three plasmas get their tables at the 64 x 32 written straight into the record.
TEST_F(Settings_Fixture, RecreateRebuildsAllThreePlasmasEvenForAnUnknownCommand) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 32;
    std::string before = Record_Bytes();
    ASSERT_EQ(Modify_Plasma(9, 1.0f, 1), 1);
    EXPECT_EQ(Record_Bytes(), before);
    for (Plasma_State* p : {&Primary_Plasma, &Second_Plasma, &Third_Plasma}) {
        EXPECT_NE(p->table_1, nullptr);
        EXPECT_NE(p->table_2, nullptr);
        EXPECT_EQ(p->width, 64);
        EXPECT_EQ(p->height, 32);
    }
}

TEST_F(Settings_Fixture, FailedPlasmaRebuildIsReported) {
    Set_Default_Plasma_Settings();
    Screen_Bpp = 12;  // no plasma can be built at this depth
    // The value is stored before the rebuild is tried and is not taken back when that fails: the
    // result is 0 while contrast already reads 10. A caller that wants the old value must keep it.
    EXPECT_EQ(Modify_Plasma(3, 10.0f, 1), 0);
    EXPECT_EQ(Plasma_Settings.contrast, 10);
    std::vector<std::string> log = Messages();
    ASSERT_FALSE(log.empty());
    // Only the last message is compared, so lower layers may log their own reasons first.
    EXPECT_EQ(log.back(), "Modify_Plasma():\n\nUnable to RE-Initialise Plasma");
}

// In preview mode a cleared preview_active makes the call return 1 before it stores or rebuilds
// anything. That holds for command 10 too, which normally writes this very flag, so the test has
// to set it back directly in the record.
TEST_F(Settings_Fixture, InactivePreviewIgnoresEveryCommand) {
    Saver_Mode = PREVIEW;
    Set_Default_Plasma_Settings();
    Plasma_Settings.preview_active = 0;
    std::string before = Record_Bytes();
    for (uint32_t command = 0; command <= 42; command++) {
        EXPECT_EQ(Modify_Plasma(command, 1.0f, 1), 1) << command;
        EXPECT_EQ(Record_Bytes(), before) << command;
    }
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);

    Plasma_Settings.preview_active = 1;
    EXPECT_EQ(Modify_Plasma(3, 20.0f, 0), 1);
    EXPECT_EQ(Plasma_Settings.contrast, 20);
}

// Switching the scope on with shape 9 first puts the shape to 0. Switching it off leaves the valid
// shape 3 alone, so the choice is still there when the scope comes back.
TEST_F(Settings_Fixture, ScopeOnFixesAnUnknownShapeFirst) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.scope_shape = 9;
    EXPECT_EQ(Modify_Plasma(16, 1.0f, 0), 1);
    EXPECT_EQ(Plasma_Settings.scope_on, 1);
    EXPECT_EQ(Plasma_Settings.scope_shape, 0);

    Plasma_Settings.scope_shape = 3;
    EXPECT_EQ(Modify_Plasma(16, 0.0f, 0), 1);
    EXPECT_EQ(Plasma_Settings.scope_on, 0);
    EXPECT_EQ(Plasma_Settings.scope_shape, 3);
}

// Two command numbers write the same field, so a change to one must be matched in the other.
TEST_F(Settings_Fixture, KaleidoscopeCommandsStoreTheFlag) {
    Set_Default_Plasma_Settings();
    for (uint32_t command : {18u, 23u}) {
        EXPECT_EQ(Modify_Plasma(command, 1.0f, 0), 1);
        EXPECT_EQ(Plasma_Settings.kaleidoscope_on, 1);
        EXPECT_EQ(Modify_Plasma(command, 0.0f, 0), 1);
        EXPECT_EQ(Plasma_Settings.kaleidoscope_on, 0);
    }
}

// The failure leaves a half-done change: kaleidoscope_on is already 1 when the slide setup finds
// no object sets, and it is not undone.
TEST_F(Settings_Fixture, SlidesOnWithoutObjectSetsFails) {
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Modify_Plasma(25, 1.0f, 0), 0);
    EXPECT_EQ(Plasma_Settings.kaleidoscope_on, 1) << "the kaleidoscope comes first";
    EXPECT_EQ(Messages().back(), "Modify_Plasma(): Setup_Colour_Slides FAILED");
}

TEST_F(Settings_Fixture, SlidesOnSwitchesTheKaleidoscopeOnAndRebuildsThePlasma) {
    // One object set: a 32 x 32 single frame, white on the transparent black.
    Surface frame = nullptr;
    ASSERT_EQ(Create_SYSTEM_Surface(&frame, 32, 32), 1);
    int pitch = 0;
    unsigned char* bits = Lock_Surface(frame, &pitch);
    ASSERT_NE(bits, nullptr);
    // Counts four bytes to a pixel. Rows 8 to 23 get 16 white pixels from column 8, that is 64
    // bytes starting at byte 32, which leaves a black border of eight pixels on every side.
    // Stepping by pitch matters because a surface row may be longer than its 128 visible bytes.
    for (int y = 8; y < 24; y++) memset(bits + y * pitch + 8 * 4, 0xFF, 16 * 4);
    Unlock_Surface(frame);
    // The folders are made one level at a time, parents first, since creating a directory does not
    // create the ones above it.
    Sys_Create_Directory((dir.path + "\\Quillorne\\Data").c_str());
    Sys_Create_Directory((dir.path + "\\Quillorne\\Data\\Bmp").c_str());
    Sys_Create_Directory((dir.path + "\\Quillorne\\Data\\Bmp\\Objects").c_str());
    ASSERT_EQ(Save_Bitmap(frame, (dir.path + "\\Quillorne\\Data\\Bmp\\Objects\\0.bmp").c_str()), 1);
    Release_Surface(&frame);
    // The folder is stored with its closing backslash, because the names below it are appended
    // directly.
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
    // The object sets have to be loaded before command 25 runs; the test above shows the same
    // command failing without them.
    ASSERT_EQ(Load_All_Objects(), 1) << ::testing::PrintToString(Messages());
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Modify_Plasma(25, 1.0f, 0), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Plasma_Settings.slides_on, 1);
    EXPECT_EQ(Plasma_Settings.kaleidoscope_on, 1);
    EXPECT_NE(Primary_Plasma.table_1, nullptr);

    // Releasing the plasma first gives the null check below its meaning: if switching the slides
    // off rebuilt anything, table_1 would be set again. The kaleidoscope stays on, so switching
    // off is not the exact reverse of switching on.
    Shutdown_Plasma();
    EXPECT_EQ(Modify_Plasma(25, 0.0f, 0), 1);
    EXPECT_EQ(Plasma_Settings.slides_on, 0);
    EXPECT_EQ(Plasma_Settings.kaleidoscope_on, 1);
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);

    // Only exactly 1 sets the slides up.
    EXPECT_EQ(Modify_Plasma(25, 2.0f, 0), 1);
    // The number is stored as given, so slides_on is not limited to 0 and 1, and code that tests
    // it for non-zero would see slides that were never set up.
    EXPECT_EQ(Plasma_Settings.slides_on, 2);
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);
}

// ---- Refresh_Plasma ----

TEST_F(Settings_Fixture, RefreshPutsDefaultIntoAnEmptyTitle) {
    // The defaults leave the title empty, and the refresh is what fills it in. A title that is
    // already set must survive, as the second half checks with "blue".
    Set_Default_Plasma_Settings();
    ASSERT_EQ(Plasma_Settings.title[0], '\0');
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "default");

    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "blue");
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "blue");
}

TEST_F(Settings_Fixture, RefreshTerminatesTextsThatFillTheirFields) {
    Set_Default_Plasma_Settings();
    // Both texts are filled to the last byte with no terminator, as a damaged preset could hold
    // them. Refresh_Plasma must cut them to size - 1 characters before anything treats them as
    // strings, or strlen would run on into the next field.
    memset(Plasma_Settings.title, 'x', sizeof Plasma_Settings.title);
    memset(Plasma_Settings.custom_scope_path, 'y', sizeof Plasma_Settings.custom_scope_path);
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_EQ(strlen(Plasma_Settings.title), sizeof Plasma_Settings.title - 1);
    EXPECT_EQ(strlen(Plasma_Settings.custom_scope_path), sizeof Plasma_Settings.custom_scope_path - 1);
}

struct Refresh_Size_Case {
    int symmetry, width, height;
};

// With a 640 x 480 screen, symmetry 1 gives 320 x 480, 2 gives 320 x 240 and 3 gives 160 x 120.
// The unknown 99 is reset to 0 before the division, so it yields the full size.
TEST_F(Settings_Fixture, RefreshSizesThePlasmaFromTheScreenAndSymmetry) {
    const Refresh_Size_Case cases[] = {{0, 640, 480}, {1, 320, 480}, {2, 320, 240}, {3, 160, 120}, {99, 640, 480}};
    for (const Refresh_Size_Case& c : cases) {
        Set_Default_Plasma_Settings();
        Plasma_Settings.symmetry = c.symmetry;
        // Absurd stored sizes and a stale client area of 1 x 1 show that the refresh works both
        // out afresh and does not merely limit what it finds.
        Plasma_Settings.plasma_width = -5;
        Plasma_Settings.plasma_height = 1 << 30;
        Client_Width = Client_Height = 1;
        ASSERT_EQ(Refresh_Plasma(), 1);
        EXPECT_EQ(Client_Width, 640);
        EXPECT_EQ(Client_Height, 480);
        EXPECT_EQ(Plasma_Settings.plasma_width, c.width) << c.symmetry;
        EXPECT_EQ(Plasma_Settings.plasma_height, c.height) << c.symmetry;
        EXPECT_EQ(Plasma_Settings.symmetry, c.symmetry == 99 ? 0 : c.symmetry);
        // The plasmas are rebuilt at the new size.
        EXPECT_NE(Third_Plasma.table_2, nullptr);
        EXPECT_EQ(Primary_Plasma.width, c.width);
        EXPECT_EQ(Third_Plasma.height, c.height);
    }
}

// Shape 12 is out of range while the scope is already on. The refresh must correct the shape and
// still leave the scope on, not switch it off as a way out.
TEST_F(Settings_Fixture, RefreshFixesTheScopeShapeBeforeTheScope) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.scope_on = 1;
    Plasma_Settings.scope_shape = 12;
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_EQ(Plasma_Settings.scope_shape, 0);
    EXPECT_EQ(Plasma_Settings.scope_on, 1);
}

TEST_F(Settings_Fixture, RefreshTakesVsyncAndTheJourneyOnlyWhileItIsOff) {
    Set_Default_Plasma_Settings();
    // Any non-zero vsync becomes exactly 1 in Vsync_On, while the record's own 7 is not checked
    // here.
    Plasma_Settings.vsync = 7;
    Plasma_Settings.random_preset_interval = 30;
    Plasma_Settings.random_preset_transition_speed = 6;
    Random_Preset_Seconds = 0;
    Transition_Speed = 0;
    Refresh_Plasma();
    EXPECT_EQ(Vsync_On, 1);
    EXPECT_EQ(Random_Preset_Seconds, 30);
    EXPECT_EQ(Transition_Speed, 6);

    // Now that Random_Preset_Seconds is 30, the record's 90 and 2 are ignored, so a preset loaded
    // during the journey cannot change its pace. Vsync is followed on every refresh.
    Plasma_Settings.vsync = 0;
    Plasma_Settings.random_preset_interval = 90;
    Plasma_Settings.random_preset_transition_speed = 2;
    Refresh_Plasma();
    EXPECT_EQ(Vsync_On, 0);
    EXPECT_EQ(Random_Preset_Seconds, 30);
    EXPECT_EQ(Transition_Speed, 6);
}

// Values that are not finite, and a slide speed of 1e300 which is finite but far too large, fall
// back to the defaults. Integers are limited instead: contrast 0 rises to 1 and darken_red 99
// drops to 8. Complexity has no limit and passes through even at the largest int.
TEST_F(Settings_Fixture, RefreshReplacesValuesThatBreakThePlasma) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.speed = std::numeric_limits<double>::quiet_NaN();
    Plasma_Settings.ripples = NaN;
    Plasma_Settings.interference = Inf;
    Plasma_Settings.sway = -Inf;
    Plasma_Settings.slide_speed = 1e300;
    Plasma_Settings.contrast = 0;
    Plasma_Settings.complexity = 2147483647;
    Plasma_Settings.darken_red = 99;
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_EQ(Plasma_Settings.speed, 35.0);
    EXPECT_FLOAT_EQ(Plasma_Settings.ripples, 5.4f);
    EXPECT_FLOAT_EQ(Plasma_Settings.interference, 9.5f);
    EXPECT_FLOAT_EQ(Plasma_Settings.sway, 1.6f);
    EXPECT_EQ(Plasma_Settings.slide_speed, 10.0);
    EXPECT_EQ(Plasma_Settings.contrast, 1);
    EXPECT_EQ(Plasma_Settings.complexity, 2147483647);
    EXPECT_EQ(Plasma_Settings.darken_red, 8);
}

// The order of the steps shows in the numbers. The client width 800 is halved to 400 and then fits
// the 640 screen; capping first would give 320. The height is not divided for symmetry 1, so 600
// is capped to 480. The caption already shows the title that the refresh filled in.
TEST_F(Settings_Fixture, RefreshInAWindowUsesItsClientArea) {
    Screen_Mode = WINDOWED;
    Set_Default_Plasma_Settings();
    Plasma_Settings.symmetry = 1;
    ASSERT_EQ(Refresh_Plasma(), 1);
    EXPECT_EQ(Client_Width, 800);
    EXPECT_EQ(Client_Height, 600);
    // Capped at the screen: the plasma is never wider than the display.
    EXPECT_EQ(Plasma_Settings.plasma_width, 400);
    EXPECT_EQ(Plasma_Settings.plasma_height, 480);
    EXPECT_STREQ(Win_Get_Window_Text(Main_Window), " Quillorne:   default");
}

// Without a window there is no client area to measure, so the refresh gives up with 0 and names
// the failed call. Preview mode needs the window just as much.
TEST_F(Settings_Fixture, RefreshWithoutAWindowFails) {
    Screen_Mode = WINDOWED;
    Win_Destroy_Window(Main_Window);
    Main_Window = nullptr;
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Refresh_Plasma(), 0);
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "WM_SIZE: GetClientRect FAILED");

    Saver_Mode = PREVIEW;
    EXPECT_EQ(Refresh_Plasma(), 0);
    EXPECT_EQ(Messages().size(), 1u);
}

// Saver mode takes precedence over WINDOWED: the width comes out as the screen's 640, not as the
// 800 of the window's client area.
TEST_F(Settings_Fixture, RefreshInSaverModeUsesTheScreen) {
    Screen_Mode = WINDOWED;
    Saver_Mode = SAVER;
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Refresh_Plasma(), 1);
    EXPECT_EQ(Client_Width, 640);
    EXPECT_EQ(Plasma_Settings.plasma_width, 640);
}

// ---- Backup, restore and the default preset ----

TEST_F(Settings_Fixture, BackupInConfigureModeWritesTheDefaultPreset) {
    // The preset path is built from Windows_Folder, so pointing it at the temporary folder keeps
    // the write there. The file must equal the record byte for byte, which makes the in-memory
    // layout the file format: moving a field changes how existing presets are read.
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
    Set_Default_Plasma_Settings();
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "kept");
    EXPECT_EQ(Backup_Plasma_Settings(), 1);
    EXPECT_EQ(memcmp(&Plasma_Settings_Backup, &Plasma_Settings, sizeof Plasma_Settings), 0);
    EXPECT_EQ(Read_Whole_File(dir.Data("default.dat")), Record_Bytes());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings_Fixture, BackupOutsideConfigureWritesNothing) {
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
    for (int mode : {SAVER, PREVIEW, CHANGE_PASSWORD}) {
        Saver_Mode = mode;
        Set_Default_Plasma_Settings();
        // A different contrast for each mode proves that the copy in memory was renewed in this
        // pass and is not left over from the one before.
        Plasma_Settings.contrast = 17 + mode;
        EXPECT_EQ(Backup_Plasma_Settings(), 1);
        EXPECT_EQ(Plasma_Settings_Backup.contrast, 17 + mode);
        EXPECT_FALSE(Path_Exists(dir.Data("default.dat")));
    }
}

TEST_F(Settings_Fixture, FailedBackupWriteIsReportedAndKeepsTheOldPreset) {
    snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
    Set_Default_Plasma_Settings();
    // A good preset is written first, so the test can tell an untouched file from one that was
    // emptied or half written by the failing backup.
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("default.dat").c_str()), 1);
    std::string saved = Record_Bytes();
    Plasma_Settings.contrast = 33;
    Sys_Fail_Next_File_Opens(1);
    // The answer is still 1 although nothing reached the disk, so the message log is the only sign
    // a caller gets.
    EXPECT_EQ(Backup_Plasma_Settings(), 1);
    std::vector<std::string> log = Messages();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Unable to write file " + dir.path + "\\Quillorne/default.dat");
    EXPECT_EQ(Read_Whole_File(dir.Data("default.dat")), saved);
}

TEST_F(Settings_Fixture, RestoreShowsTheDefaultPresetThatBackupWrote) {
    Set_Default_Plasma_Settings();
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "switching");
    Plasma_Settings.contrast = 21;
    Backup_Plasma_Settings();  // configure mode: also default.dat
    // The default preset read back wins over the copy in memory.
    Plasma_Settings_Backup.contrast = 5;
    // Wipes the record so that 21 can only have come from the restore. The copy in memory was set
    // to 5 above, so 21 also proves that the file was the source.
    Set_Default_Plasma_Settings();
    EXPECT_EQ(Restore_Plasma_Settings(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "switching");
    EXPECT_EQ(Plasma_Settings.contrast, 21);
    EXPECT_NE(Primary_Plasma.table_1, nullptr);
}

// A missing default.dat is an ordinary case and logs nothing. The contrast of 4 is the default
// replacing the 50 set above, and the plasma is built as well.
TEST_F(Settings_Fixture, DefaultPlasmaFallsBackToTheDefaults) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.contrast = 50;
    Display_Default_Plasma();
    EXPECT_EQ(Plasma_Settings.contrast, 4);
    EXPECT_STREQ(Plasma_Settings.title, "default");
    EXPECT_NE(Primary_Plasma.table_1, nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings_Fixture, UnreadableDefaultPresetIsReportedThenTheDefaultsApply) {
    // One hundred bytes are far fewer than a whole record, so the read comes up short. Unlike a
    // missing file this is reported by three layers, innermost first, and the defaults then
    // replace whatever was read.
    Write_Whole_File(dir.Data("default.dat"), std::string(100, '\x01'));
    Display_Default_Plasma();
    std::string path = dir.path + "\\Quillorne\\default.dat";
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Load_Plamsa_Settings():\n\nError reading " + path);
    EXPECT_EQ(log[1], "\tRead_Plasma_Settings_From_File(): Load_Plasma_Settings " + path + " FAILED");
    EXPECT_EQ(log[2], "Load_Default_Plasma():\n\nUnable to read file " + path);
    EXPECT_EQ(Plasma_Settings.multi_colour, 1);
    EXPECT_STREQ(Plasma_Settings.title, "default");
}

// A change of the plasma's width or height without a rebuild: the tables built for the old size
// used to stay while the drawing took the new one, and read past their end (a heap overflow
// whenever the new size was the larger).
TEST_F(Settings_Fixture, ASizeChangedWithoutARebuildReleasesTheOldTables) {
    // Each row grows one side to twice its size, the direction in which the old tables would be
    // too short.
    const struct {
        uint32_t command;
        float small, large;
    } cases[] = {{MODIFY_PLASMA_WIDTH, 320, 640}, {MODIFY_PLASMA_HEIGHT, 240, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Set_Default_Plasma_Settings();
        Frame_Time = 1.0 / 64.0;
        // Builds real tables at the small size and draws once from them, so that the change below
        // has something to release.
        ASSERT_EQ(Modify_Plasma(c.command, c.small, 1), 1);
        ASSERT_NE(Primary_Plasma.table_1, nullptr);
        ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);

        ASSERT_EQ(Modify_Plasma(c.command, c.large, 0), 1);
        EXPECT_EQ(Primary_Plasma.table_1, nullptr);
        EXPECT_EQ(Primary_Plasma.table_2, nullptr);
        // Nothing is drawn from tables of another size (nor read past them).
        EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);

        // The same size again keeps the tables; a rebuild makes them at the new size.
        ASSERT_EQ(Modify_Plasma(c.command, c.large, 1), 1);
        ASSERT_NE(Primary_Plasma.table_1, nullptr);
        // Keeping the address lets the test tell tables that stayed from tables that were released
        // and built again.
        uint8_t* built = Primary_Plasma.table_1;
        ASSERT_EQ(Modify_Plasma(c.command, c.large, 0), 1);
        EXPECT_EQ(Primary_Plasma.table_1, built);
        EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
    }
}

// A title holding a backslash is shown by its last part, which the caption routine writes back
// into the title; it was handed the title itself, so the copy ran over its own source.
TEST_F(Settings_Fixture, ATitleWithABackslashBecomesItsLastPart) {
    Set_Default_Plasma_Settings();
    // Two things are removed: everything up to the backslash and the extension, here in capitals.
    // The kept part moves only three characters to the left, so source and destination overlap
    // when both are the title.
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", "ab\\Aurora Borealis.DAT");
    ASSERT_EQ(Refresh_Plasma(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "Aurora Borealis");
}
