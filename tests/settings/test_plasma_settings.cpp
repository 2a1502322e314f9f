// The default record, byte for byte as it is written to a preset file.
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/preset_files.h"
#include "tests/settings/settings_fixture.h"

namespace {

// Builds the expected file image from the field table: offsets and little-endian values.
struct Image {
    // Every byte that is not put explicitly is expected to be zero, gaps and reserved areas
    // included.
    std::string bytes = std::string(PLASMA_SETTINGS_SIZE, '\0');
    void Put(size_t offset, const void* value, size_t size) { memcpy(&bytes[offset], value, size); }
    // Shifting the value fixes the byte order whatever the host uses: 192 becomes C0 00 00 00.
    void I32(size_t offset, int32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Put(offset, b, 4);
    }
    // The bits are copied, not converted, so the image holds the float's exact encoding.
    void F32(size_t offset, float v) {
        uint32_t u;
        memcpy(&u, &v, 4);
        I32(offset, (int32_t)u);
    }
    // The low half goes first. 35.0 is 0x4041800000000000, so the bytes are 00 00 00 00 00 80 41
    // 40.
    void F64(size_t offset, double v) {
        uint64_t u;
        memcpy(&u, &v, 8);
        I32(offset, (int32_t)(u & 0xFFFFFFFFu));
        I32(offset + 4, (int32_t)(u >> 32));
    }
    void U8(size_t offset, uint8_t v) { bytes[offset] = (char)v; }
};

// Only contrast, granularity and the number of object sets vary between the displays tested; the
// other defaults are the same for all of them.
std::string Expected_Defaults(int contrast, int granularity, int objects) {
    Image e;
    e.I32(0x0000, 1);
    e.I32(0x0004, 1);
    e.I32(0x0008, 128);
    e.I32(0x000c, 128);
    e.I32(0x0010, contrast);
    e.F64(0x0018, 35.0);
    e.F32(0x0020, 5.4f);
    e.F32(0x0024, 9.5f);
    e.F32(0x0028, 1.6f);
    e.I32(0x002c, 50);
    e.I32(0x0034, 1);
    e.U8(0x003c, 127);
    e.U8(0x003d, 127);
    e.U8(0x003e, 127);
    e.I32(0x0040, 1);
    e.I32(0x0054, granularity);
    e.I32(0x0058, 1);
    e.F64(0x0070, 10.0);
    // The two arrays start 0x3E8 = 1000 bytes apart, which is 250 entries of four bytes. The case
    // with 250 sets therefore fills the first one right up to the second.
    for (int i = 0; i < objects; i++) {
        e.I32(0x0078 + 4 * i, 1);
        e.I32(0x0460 + 4 * i, 1);
    }
    e.I32(0x17e8, 2);
    e.I32(0x17ec, 1);
    e.I32(0x17f0, 200);
    e.I32(0x17f4, 25);
    e.I32(0x17f8, 6);
    e.I32(0x17fc, 1);
    e.I32(0x1804, 7);
    e.I32(0x1808, 100);
    e.I32(0x180c, 3);
    e.I32(0x1810, 1000);
    e.I32(0x1814, 1);
    e.I32(0x1818, 1);
    return e.bytes;
}

// Gives npos for equal strings. If one is the start of the other, the result is the shorter
// length: "ab" against "abc" gives 2.
size_t First_Difference(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? std::string::npos : std::min(a.size(), b.size());
}

// The first four values are the input, the last two the expected defaults. Contrast is 4 at 24 and
// 32 bits and 3 below. The granularities fit a quarter of the height rounded down to a multiple of
// 8: 600 / 4 = 150 gives 144, 240 / 4 = 60 gives 56.
struct Display_Case {
    int width, height, bpp, objects;
    int contrast, granularity;
};

// Settings_Fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct Defaults_Test : Settings_Fixture, ::testing::WithParamInterface<Display_Case> {};

}  // namespace

TEST_P(Defaults_Test, FileHoldsTheTableDefaultsByteForByte) {
    const Display_Case& c = GetParam();
    // Only the globals change here; the display opened in SetUp stays as it was. They must be set
    // before the defaults are made, which depend on them.
    Screen_Width = c.width;
    Screen_Height = c.height;
    Screen_Bpp = c.bpp;
    Objects_Loaded = c.objects;
    // Leftovers everywhere, gaps and reserved areas included, must be cleared.
    memset(&Plasma_Settings, 0xA5, sizeof Plasma_Settings);
    ASSERT_EQ(Set_Default_Plasma_Settings(), 1);
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("written.dat").c_str()), 1);

    std::string file = Read_Whole_File(dir.Data("written.dat"));
    // The size is written out as a number, so a change of the record's layout fails here even if
    // the constant follows it.
    ASSERT_EQ(file.size(), 10136u);
    std::string expected = Expected_Defaults(c.contrast, c.granularity, c.objects);
    EXPECT_EQ(First_Difference(file, expected), std::string::npos)
        << "first differing byte at 0x" << std::hex << First_Difference(file, expected);
}

INSTANTIATE_TEST_SUITE_P(Displays, Defaults_Test,
                         ::testing::Values(Display_Case{1024, 768, 32, 0, 4, 192},
                                           Display_Case{1024, 768, 16, 0, 3, 192},
                                           Display_Case{800, 600, 24, 3, 4, 144},
                                           Display_Case{640, 480, 15, 250, 3, 120},
                                           Display_Case{320, 240, 8, 1, 3, 56}));

TEST_F(Settings_Fixture, DefaultsOn32BitDisplayAtTheDocumentedOffsets) {
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = 32;
    Set_Default_Plasma_Settings();
    ASSERT_EQ(Save_Plasma_Settings_To_File(Preset("d.dat").c_str()), 1);
    std::string f = Read_Whole_File(dir.Data("d.dat"));
    ASSERT_EQ(f.size(), 10136u);
    // These bytes are spelled out without the Image helper, as a check independent of it. The
    // explicit lengths are needed because the strings contain zero bytes.
    EXPECT_EQ(f.substr(0x0000, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(f.substr(0x0018, 8), std::string("\x00\x00\x00\x00\x00\x80\x41\x40", 8));
    EXPECT_EQ(f.substr(0x003c, 3), std::string("\x7F\x7F\x7F", 3));
    EXPECT_EQ(f.substr(0x0054, 4), std::string("\xC0\x00\x00\x00", 4));
}

TEST_F(Settings_Fixture, ObjectDefaultsCoverOnlyTheLoadedSets) {
    Objects_Loaded = 3;
    // The non-zero fill shows that the entries from 3 on are really cleared and not just left
    // alone.
    memset(&Plasma_Settings, 0x11, sizeof Plasma_Settings);
    Set_Default_Plasma_Settings();
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        int expected = i < 3 ? 1 : 0;
        EXPECT_EQ(Plasma_Settings.object_frequency[i], expected) << i;
        EXPECT_EQ(Plasma_Settings.object_selected[i], expected) << i;
        EXPECT_EQ(Plasma_Settings.object_animation_speed[i], 0.0) << i;
        EXPECT_EQ(Plasma_Settings.object_speed[i], 0.0) << i;
    }
}
