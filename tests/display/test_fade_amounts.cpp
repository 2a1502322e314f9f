// Fade amounts that no dialog offers but a preset file may hold: negative ones raised value and
// saturation past full, and the colour conversion then overflowed (an out-of-range float to int
// conversion, with channels wrapped into other colours).
#include <climits>

#include <gtest/gtest.h>

#include "display/display_setup.h"
#include "display/pixel_ops.h"
#include "display_fixture.h"

using Fade_Amounts_Test = Display_Fixture;

TEST_F(Fade_Amounts_Test, NegativeAmountsStopAtFullValueAndSaturation) {
    const struct {
        int bpp;
        uint32_t red;  // pure red at that depth
    } depths[] = {{32, 0xFF0000}, {16, 0xF800}, {15, 0x7C00}};
    const int amounts[] = {-255, -100000, INT_MIN};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bpp);
        Shutdown_Direct_Draw();
        Open(320, 240, d.bpp);
        for (int amount : amounts) {
            Put_Raw(Hidden_Surface, 1, 1, d.red);
            // Hue 0 keeps red red; light and saturation cannot take it past full.
            EXPECT_EQ(1, Fade(Hidden_Surface, 1, 1, 1, 1, amount, 0, amount));
            EXPECT_EQ(d.red, Get_Raw(Hidden_Surface, 1, 1)) << amount;
            // Any hue amount gives a colour of full value and saturation: one channel full.
            EXPECT_EQ(1, Fade(Hidden_Surface, 1, 1, 1, 1, amount, amount, amount));
        }
    }
}
