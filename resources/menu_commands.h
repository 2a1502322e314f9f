// The configure window's menu commands (menu resource 101 and its accelerators), named after
// their menu texts. The numbers are those the scripted driver's "command:ID" takes.
// The window procedure walks some runs by number (Symmetry 40022-40025, Overlay 40059-40064,
// the Slides items 40041-40047, Blend Mode 40071-40073, and a shape or symmetry is an offset
// from the first of its run): keep those runs in order when adding a command.
#ifndef QUILLORNE_RESOURCES_MENU_COMMANDS_H
#define QUILLORNE_RESOURCES_MENU_COMMANDS_H

#define MENU_PRESETS_OPEN                40001  // Presets > Open
#define MENU_PRESETS_SAVE                40002  // Presets > Save
#define MENU_PRESETS_EXIT                40004  // Presets > Exit
#define MENU_VIEW_VSYNC                  40007  // View > Vsync
#define MENU_VIEW_FPS                    40008  // View > FPS
#define MENU_PLASMA_SPEED                40014  // Plasma > Speed
#define MENU_PLASMA_CONTRAST             40015  // Plasma > Contrast
#define MENU_PLASMA_RIPPLES              40019  // Plasma > Ripples
#define MENU_PLASMA_INTERFERENCE         40020  // Plasma > Interference
#define MENU_PLASMA_SWAY                 40021  // Plasma > Sway
#define MENU_SYMMETRY_ASYMMETRIC         40022  // Symmetry > Asymmetric
#define MENU_SYMMETRY_BIPOLAR            40023  // Symmetry > Bipolar
#define MENU_SYMMETRY_FOUR_FOLD          40024  // Symmetry > Four-Fold
#define MENU_SYMMETRY_EIGHT_FOLD         40025  // Symmetry > Eight-Fold
#define MENU_VIEW_FULLSCREEN             40026  // View > Full Screen
#define MENU_PLASMA_DEFAULT              40027  // Plasma > Default
#define MENU_PLASMA_COLOUR_SELECT        40028  // Plasma > Colour > Select
#define MENU_PLASMA_COMPLEXITY           40029  // Plasma > Complexity
#define MENU_PRESETS_SAVE_AS             40034  // Presets > Save As
#define MENU_HELP_INSTRUCTIONS           40035  // Help > Instructions
#define MENU_HELP_ABOUT                  40036  // Help > About
#define MENU_PLASMA_BRIGHTEN             40037  // Plasma > Brighten
#define MENU_KALEIDOSCOPE_STRETCH        40038  // Kaleidoscope > Stretch
#define MENU_KALEIDOSCOPE_GRANULARITY    40039  // Kaleidoscope > Granularity
#define MENU_SLIDES_ON                   40041  // Kaleidoscope > Slides > On
#define MENU_SLIDES_SPEED                40042  // Kaleidoscope > Slides > Speed
#define MENU_SLIDES_BACKGROUND           40044  // Kaleidoscope > Slides > Background
#define MENU_SLIDES_ZONES                40045  // Kaleidoscope > Slides > Zones
#define MENU_SLIDES_DEFAULT              40047  // Kaleidoscope > Slides > Default
#define MENU_PLASMA_MULTI_COLOUR         40048  // Plasma > Multi-Colour
#define MENU_VIEW_RESOLUTION             40049  // View > Resolution
#define MENU_VIEW_PREVIEW_ACTIVE         40051  // View > Preview Active
#define MENU_OBJECTS_COMPACT_OBJECTS     40053  // Kaleidoscope > Slides > Objects > Advanced > Compact Objects
#define MENU_OBJECTS_SELECT              40054  // Kaleidoscope > Slides > Objects > Select
#define MENU_SLIDES_DIRECTION            40056  // Kaleidoscope > Slides > Direction
#define MENU_KALEIDOSCOPE_ON             40058  // Kaleidoscope > On
#define MENU_VIEW_OVERLAY_CIRCLE         40059  // View > Overlay > Circle
#define MENU_VIEW_OVERLAY_ELLIPSE        40060  // View > Overlay > Ellipse
#define MENU_VIEW_OVERLAY_DIAMOND        40061  // View > Overlay > Diamond
#define MENU_VIEW_OVERLAY_STAR           40062  // View > Overlay > Star
#define MENU_VIEW_OVERLAY_CUSTOM         40063  // View > Overlay > Custom
#define MENU_VIEW_OVERLAY_OFF            40064  // View > Overlay > Off
#define MENU_OBJECTS_FRAME_CONVERT       40065  // Kaleidoscope > Slides > Objects > Advanced > Frame Convert
#define MENU_HELP_SYSTEM_INFO            40066  // Help > System Info
#define MENU_PLASMA_COLOUR_RANDOM        40067  // Plasma > Colour > Random
#define MENU_SLIDES_FADE                 40068  // Kaleidoscope > Slides > Fade
#define MENU_PRESETS_RANDOM              40069  // Presets > Random
#define MENU_VIEW_TITLES                 40070  // View > Titles
#define MENU_BLEND_MODE_HUE              40071  // Kaleidoscope > Slides > Objects > Blend Mode > Hue
#define MENU_BLEND_MODE_LIGHT            40072  // Kaleidoscope > Slides > Objects > Blend Mode > Light
#define MENU_BLEND_MODE_OFF              40073  // Kaleidoscope > Slides > Objects > Blend Mode > Off
#define MENU_VIEW_TOGGLE_MAXIMISE_WINDOW 40074  // View > Toggle Maximise Window (Ctrl + M)

#endif
