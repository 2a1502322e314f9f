// A change of the plasma's width or height without a rebuild: the tables built for the old size
// used to stay while the drawing took the new one, and read past their end (a heap overflow
// whenever the new size was the larger).
#include "display/display_setup.h"
#include "plasma/plasma.h"
#include "settings/setting_changes.h"
#include "shell/frame_clock.h"
#include "tests/settings/settings_fixture.h"

TEST_F(Settings_Fixture, ASizeChangedWithoutARebuildReleasesTheOldTables) {
    const struct {
        uint32_t command;
        float small, large;
    } cases[] = {{MODIFY_PLASMA_WIDTH, 320, 640}, {MODIFY_PLASMA_HEIGHT, 240, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Set_Default_Plasma_Settings();
        Frame_Time = 1.0 / 64.0;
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
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", "ab\\Aurora Borealis.DAT");
    ASSERT_EQ(Refresh_Plasma(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "Aurora Borealis");
}
