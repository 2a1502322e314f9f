// The about box, the resolution list, the system information and the introduction, driven
// through the dialog runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/bmp_writer.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/script.h"
#include "resources/dialogs.h"
#include "settings/information_dialogs.h"
#include "shell/introduction.h"
#include "tests/settings/settings_fixture.h"

namespace {

// Each test queues its input with Script_Set before it opens a dialog, because the call that runs
// the dialog returns only after the script has closed it. What the dialog showed is then read from
// the runner's records, which outlive the dialog: 0 and 1 are snapshots in the order taken, and -1
// is the latest record. The about box, the resolution list and the moved-dialog test also use the
// folder and display that the base fixture sets up. Choices made in the resolution list are
// checked in Plasma_Settings, where OK stores them.
struct Information_Dialogs : Settings_Fixture {
    void SetUp() override {
        // The base set-up has to run first: it resets the shell globals and selects FULL_SCREEN,
        // which would undo the windowed mode chosen below.
        Settings_Fixture::SetUp();
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
        Screen_Mode = WINDOWED;
        Dialog_Records_Clear();
    }
    void TearDown() override {
        // Steps a test left unread are dropped here, so they cannot drive a dialog of the next
        // test.
        Script_Set(nullptr);
        Settings_Fixture::TearDown();
    }

    // A 16 x 8 about picture: red on the left half, blue on the right.
    void Write_About_Picture() {
        Surface picture = nullptr;
        // This needs the display opened by the base set-up. A failed ASSERT in this helper leaves
        // only the helper, and the calling test goes on.
        ASSERT_EQ(Create_SYSTEM_Surface(&picture, 16, 8), 1);
        Gdi_Dc dc = nullptr;
        ASSERT_EQ(DDraw_Get_DC(picture, &dc), DD_OK);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) Gdi_Set_Pixel(dc, x, y, x < 8 ? GDI_RGB(255, 0, 0) : GDI_RGB(0, 0, 255));
        // The device context is given back before saving, since a DirectDraw surface stays locked
        // while one is held.
        DDraw_Release_DC(picture, dc);
        std::string path = dir.path + "\\Quillorne\\Data\\Bmp\\About.bmp";
        ASSERT_EQ(Save_Bitmap(picture, path.c_str()), 1);
        DDraw_Release_Surface(picture);
    }

    // Reads a row from a recorded snapshot, as the list control itself is gone by the time the
    // checks run.
    static std::string List_Text(int record, int index) {
        char text[64];
        Dialog_Record_List_Text(record, IDC_RESOLUTION_LIST, index, text, sizeof text);
        return text;
    }
};

TEST_F(Information_Dialogs, AboutWithoutItsPictureShowsTheCreditInstead) {
    Script_Set("accept");
    // Only the increase is checked, so boxes recorded earlier do not matter.
    int boxes = Sys_Recorded_Box_Count();
    EXPECT_EQ(Show_About_Box(), 0);
    EXPECT_EQ(Dialog_Opened_Count(), 0);
    ASSERT_EQ(Sys_Recorded_Box_Count(), boxes + 1);
    EXPECT_STREQ(Sys_Last_Box_Text(), About_Credit_Text);
    EXPECT_STREQ(Sys_Last_Box_Caption(), "Message");
}

TEST_F(Information_Dialogs, AboutShowsItsPictureStretchedAndClosesOnAnyClick) {
    Write_About_Picture();
    Script_Set("click:3:4");
    EXPECT_EQ(Show_About_Box(), 1);
    EXPECT_EQ(Dialog_Opened_Count(), 1);
    EXPECT_STREQ(Dialog_Record_Name(-1), "ABOUTBOX");
    // The control is 154 x 115 dialog units. Its size in pixels depends on the dialog font, so the
    // far corner is computed.
    int width = 0, height = 0;
    Dlg_Map_Units(154, 115, &width, &height);
    // The picture covers the whole control: left half red, right half blue.
    EXPECT_EQ(Dialog_Record_Picture_Pixel(-1, IDC_ABOUT_PICTURE, 0, 0), 0xFF0000L);
    // Recorded pixels read as 0xRRGGBB. Without stretching, the 16 x 8 picture would not reach
    // this corner.
    EXPECT_EQ(Dialog_Record_Picture_Pixel(-1, IDC_ABOUT_PICTURE, width - 1, height - 1), 0x0000FFL);
    // The picture is released when the box closes; a second open loads it again.
    Script_Set("click");
    EXPECT_EQ(Show_About_Box(), 1);
}

TEST_F(Information_Dialogs, ResolutionListsTheModesAndDefaultAndCancelBehave) {
    Plasma_Settings.resolution = 13;
    // Button 3 moves the selection to row 1, and Cancel then drops that choice, so the setting is
    // still 13. Row 13 is size 3 of the third depth group: 13 = 2 * 5 + 3, which gives 1024 x 768
    // at 16 bits.
    Script_Set("snap;press:3;snap;cancel");
    EXPECT_EQ(Run_Dialog_RESOLUTIONBOX(), IDCANCEL);
    EXPECT_EQ(Dialog_Record_List_Count(0, IDC_RESOLUTION_LIST), 20);
    EXPECT_EQ(Dialog_Record_List_Selection(0, IDC_RESOLUTION_LIST), 13);
    EXPECT_EQ(List_Text(0, 13), "1024 x 768  x 16");
    // Width and height are padded to four characters, hence the two spaces after 320 and 240.
    EXPECT_EQ(List_Text(0, 0), "320  x 240  x 32");
    EXPECT_EQ(Dialog_Record_List_Selection(1, IDC_RESOLUTION_LIST), 1);
    EXPECT_EQ(List_Text(1, 1), "640  x 480  x 32");
    EXPECT_EQ(Plasma_Settings.resolution, 13);

    Script_Set("list:1040:5;ok");
    EXPECT_EQ(Run_Dialog_RESOLUTIONBOX(), IDOK);
    EXPECT_EQ(Plasma_Settings.resolution, 5);
}

// With no row selected, OK must leave the setting alone; storing the selection would turn 77 into
// -1.
TEST_F(Information_Dialogs, AResolutionOutsideTheTableSelectsNothingAndOkKeepsIt) {
    Plasma_Settings.resolution = 77;
    Script_Set("snap;ok");
    Run_Dialog_RESOLUTIONBOX();
    EXPECT_EQ(Dialog_Record_List_Selection(0, IDC_RESOLUTION_LIST), -1);
    EXPECT_EQ(Plasma_Settings.resolution, 77);
}

TEST_F(Information_Dialogs, ResolutionLeavesTheWindowsCursorVisible) {
    Win_Show_Cursor(1);
    Script_Set("ok");
    Run_Dialog_RESOLUTIONBOX();
    EXPECT_EQ(Win_Cursor_Visible(), 1);
}

// With the kaleidoscope off, the picture behind the moved dialog is the frame itself, not a
// stretch of the pattern a kaleidoscope that was on left the size of.
TEST_F(Information_Dialogs, AMovedResolutionDialogShowsTheFrameWhileTheKaleidoscopeIsOff) {
    Kaleidoscope_Active = 0;
    Kaleidoscope_Width = Kaleidoscope_Height = 16;
    // Red where a 2W x 2W pattern would be, blue elsewhere.
    DD_Blt_Fx fx = {sizeof(DD_Blt_Fx), 0, 0x0000FFu};
    ASSERT_EQ(DD_OK, DDraw_Blt(Hidden_Surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    DD_Rect pattern = {0, 0, 32, 32};
    fx.fill_colour = 0xFF0000u;
    ASSERT_EQ(DD_OK, DDraw_Blt(Hidden_Surface, &pattern, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    Script_Set("move;ok");
    EXPECT_EQ(Run_Dialog_RESOLUTIONBOX(), IDOK);
    Gdi_Dc dc = nullptr;
    ASSERT_EQ(DDraw_Get_DC(Visible_Surface, &dc), DD_OK);
    // A stretch of the 32 x 32 red corner over the whole frame would make the middle pixel, at
    // 320, 240, red. A plain copy leaves it blue.
    Gdi_Colour middle = Gdi_Get_Pixel(dc, Screen_Width / 2, Screen_Height / 2);
    DDraw_Release_DC(Visible_Surface, dc);
    EXPECT_EQ(middle, GDI_RGB(0, 0, 255));
    Kaleidoscope_Width = Kaleidoscope_Height = 0;
}

TEST_F(Information_Dialogs, SystemInformationShowsTheMemoryFigures) {
    Objects_Memory_Mb = 1.5f;
    Script_Set("ok");
    EXPECT_EQ(Run_Dialog_INFOBOX(), IDOK);
    // The expected texts come from the same queries the dialog reports, so the test holds on any
    // machine as long as the figures stay the same in between. A Mb here is 1048576 bytes.
    uint32_t total = 0, free_bytes = 0;
    Get_Available_Video_Memory(&total, &free_bytes);
    Sys_Memory_Status memory = {0, 0};
    Sys_Global_Memory_Status(&memory);
    char expected[128], text[128];
    snprintf(expected, sizeof expected, "Video ram free %.2lf Mb", free_bytes / 1048576.0);
    Dialog_Record_Text(-1, IDC_INFO_VIDEO_RAM_TEXT, text, sizeof text);
    EXPECT_STREQ(text, expected);
    snprintf(expected, sizeof expected, "Total system ram %.2lf Mb", memory.total_physical / 1048576.0);
    Dialog_Record_Text(-1, IDC_INFO_SYSTEM_RAM_TEXT, text, sizeof text);
    EXPECT_STREQ(text, expected);
    // Rules out a match between two zero figures.
    EXPECT_GT(memory.total_physical, 0u);
    Dialog_Record_Text(-1, IDC_INFO_OBJECTS_RAM_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "Objects occupy 1.50 Mb of system ram");
}

TEST_F(Information_Dialogs, TheIntroductionIsADialogThatOkCloses) {
    Script_Set("ok");
    Show_Introduction();
    EXPECT_STREQ(Dialog_Record_Name(-1), "INTRODUCTIONBOX");
    EXPECT_EQ(Dialog_Record_End_Code(-1), IDOK);
}

}  // namespace
