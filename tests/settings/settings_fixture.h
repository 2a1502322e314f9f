// Shared set-up of the settings tests: a temporary Windows directory with its data folder, a
// fixed display state, and the error log read back line by line.
#ifndef QUILLORNE_TESTS_SETTINGS_SETTINGS_FIXTURE_H
#define QUILLORNE_TESTS_SETTINGS_SETTINGS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plasma/plasma.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/random_presets.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/objects.h"
#include "display/display_setup.h"
#include "tests/support/font_picture.h"
#include "tests/support/log_messages.h"
#include "tests/support/temp_windows_dir.h"
#include "titles/titles.h"

struct Settings_Fixture : ::testing::Test {
    Temp_Windows_Dir dir;

    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Plasma_Engine();
        Saver_Mode = CONFIGURE;
        Screen_Mode = FULL_SCREEN;
        Screen_Width = 640;
        Screen_Height = 480;
        Screen_Bpp = 32;
        Objects_Loaded = 0;
        Random_Preset_Seconds = 0;
        Transition_Speed = 10;
        Sys_Record_Message_Boxes(1);
        Sys_Srand(1);
        Close_Error_Log();
        Write_Whole_File(dir.Data("error_log.txt"), "");
        snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", dir.path.c_str());
        Error_Logging = 1;
        memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        // The caption is set at every refresh, so a window is there as in the program.
        Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 800, 600, 0, 0);
        ASSERT_NE(Main_Window, nullptr);
        // The refresh ends with the title, which needs the font picture and a display.
        Install_Font_Picture(dir);
        ASSERT_EQ(Setup_Direct_Draw(Screen_Width, Screen_Height, Screen_Bpp), 1);
    }
    void TearDown() override {
        Destroy_Title();
        Release_All_Fonts();
        Shutdown_Direct_Draw();
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
        Close_Error_Log();
        Error_Logging = 0;
        Sys_Fail_Next_File_Opens(0);
        Sys_Fail_Next_File_Writes(0);
        Sys_Record_Message_Boxes(0);
        Reset_Plasma_Engine();
    }

    // Every message logged so far, traces left out.
    std::vector<std::string> Messages() const {
        return Log_Messages(Read_Whole_File(dir.Data("error_log.txt")));
    }

    // The system path of a file in the data folder, built the way the program builds it.
    std::string Preset(const std::string& name) const { return dir.path + "\\Quillorne\\" + name; }

    static std::string Record_Bytes() {
        return std::string(reinterpret_cast<const char*>(&Plasma_Settings), sizeof Plasma_Settings);
    }
};

#endif
