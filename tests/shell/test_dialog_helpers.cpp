// The pieces every dialog shares: the scroll rule, stored reals as whole working values, the
// clamp, and presenting the picture behind a moved dialog.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "display/display_setup.h"
#include "platform/clamp.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "shell/dialog_helpers.h"
#include "shell/error_log.h"
#include "shell/globals.h"

namespace {

TEST(Dialog_Scroll_Value_Test, EveryCodeMovesTheValueWithinTheRange) {
    struct Case {
        int value, code, position, expected;
    } cases[] = {
        {50, SB_LINELEFT, 0, 48},     {50, SB_LINERIGHT, 0, 52},  {50, SB_PAGELEFT, 0, 40},
        {50, SB_PAGERIGHT, 0, 60},    {11, SB_PAGELEFT, 0, 10},   {1, SB_LINELEFT, 0, 10},
        {99, SB_PAGERIGHT, 0, 100},   {50, SB_THUMBTRACK, 77, 77}, {50, SB_THUMBPOSITION, 33, 33},
        // A thumb position is kept within the bar as a step is.
        {50, SB_THUMBPOSITION, 500, 100}, {50, SB_THUMBTRACK, 65535, 100}, {50, SB_THUMBTRACK, 3, 10},
        {50, SB_LEFT, 0, 10},         {50, SB_RIGHT, 0, 100},
        {50, SB_ENDSCROLL, 77, 50},   {50, 9, 77, 50},            {50, 0xFFFF, 77, 50},
        // A value from a preset beyond the bar stays until a step brings it back in.
        {5000, SB_ENDSCROLL, 0, 5000}, {5000, SB_LINELEFT, 0, 100}, {-7, SB_LINERIGHT, 0, 10},
        {INT_MIN, SB_LINELEFT, 0, 10}, {INT_MAX, SB_PAGERIGHT, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Dialog_Scroll_Value(c.value, c.code, c.position, 10, 100, 2, 10))
            << "value " << c.value << " code " << c.code << " position " << c.position;
}

TEST(Dialog_Truncate_Test, StoredRealsBecomeWholeNumbersAndNonNumbersTheDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {12.99, 12},          {-3.7, -3},           {0.0, 0},
        {2147483646.5, 2147483646},                 {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},                   {1e300, INT_MAX},
        {-1e300, INT_MIN},    {std::nan(""), 7},    {inf, 7},
        {-inf, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Dialog_Truncate(c.value, 7)) << c.value;
}

TEST(Clamp_Test, AValueIsKeptWithinItsRange) {
    struct Case {
        int value, minimum, maximum, expected;
    } cases[] = {
        {5, 0, 10, 5},  {-1, 0, 10, 0},  {11, 0, 10, 10},       {0, 0, 10, 0},
        {10, 0, 10, 10}, {INT_MIN, -5, 5, -5}, {INT_MAX, -5, 5, 5}, {3, 3, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Clamp(c.value, c.minimum, c.maximum))
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

// A dialog moved before the first frame (the introduction opens before the display exists)
// has nothing to present: no failure is reported.
TEST(Dialog_Present_Test, NothingToPresentBeforeTheFirstFrame) {
    Reset_Shell_Globals();
    Shutdown_Direct_Draw();
    Error_Logging = 0;
    Sys_Record_Message_Boxes(1);
    int boxes = Sys_Recorded_Box_Count();
    ASSERT_EQ(nullptr, Hidden_Surface);
    for (int mode : {WINDOWED, FULL_SCREEN}) {
        Screen_Mode = mode;
        EXPECT_EQ(1, Dialog_Present_Picture());
        EXPECT_EQ(1, Dialog_Present_Windowed());
    }
    EXPECT_EQ(boxes, Sys_Recorded_Box_Count()) << Sys_Last_Box_Text();
    Sys_Record_Message_Boxes(0);
}

}  // namespace
