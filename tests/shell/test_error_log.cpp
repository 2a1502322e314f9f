// The log file byte for byte, the box path and tracing.
#include <gtest/gtest.h>

#include <string>

#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "tests/support/temp_windows_dir.h"

namespace {

// Checks the error log down to its exact bytes, and the message boxes that stand in for it when
// logging is off or has failed. The fixture gives each test a fresh folder, a fixed local time, an
// empty message queue and recorded boxes. A test then stamps the log, sends messages, and compares
// the file, the boxes and the queue with what it expects. Error_Logging is the shared switch: the
// fixture turns it on, and a full log, a failed create or a failed write turns it off.
struct Log_Fixture : ::testing::Test {
    Temp_Windows_Dir dir;
    std::string log_path;
    void SetUp() override {
        Reset_Shell_Globals();
        Close_Error_Log();
        Win_Flush_Messages();
        Sys_Record_Message_Boxes(1);
        Sys_Use_Fake_Clock(1, 0);
        Sys_Local_Time t = {2026, 12, 1, 21, 14, 5, 9, 0};  // Monday, 21 December 2026, 14:05:09
        Sys_Set_Fake_Local_Time(&t);
        // The tests read log_path while the logging code writes to Error_Log_Path, so both must
        // name the same file.
        log_path = dir.Data("error_log.txt");
        snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", dir.path.c_str());
        Error_Logging = 1;
    }
    void TearDown() override {
        // The log is closed before the fixture's dir member is destroyed, which happens only after
        // TearDown.
        Close_Error_Log();
        Error_Logging = 0;
        Sys_Record_Message_Boxes(0);
        Sys_Use_Fake_Clock(0, 0);
        Win_Flush_Messages();
    }
};

// Hour, minute and second carry no leading zeros, so 14:05:09 reads 14:5:9. The last line is the
// title that the first test passes in.
const char* const Stamp = "\r\n\r\n14:5:9, Monday December 21, 2026\r\nQuillorne Error Log File\r\n";

}  // namespace

TEST_F(Log_Fixture, StampThenMessagesEachOnANewLine) {
    ASSERT_TRUE(Stamp_Date_And_Title_To_Saver_Error_Log_File("Quillorne Error Log File\r\n"));
    Log_Message("Windows 98");
    // The percent signs must reach the file unchanged, which fails if a message is ever used as a
    // format string.
    Log_Message("100% of %s shown literally");
    Close_Error_Log();
    // Each message begins with its own line break and ends with none. After a title that ends in a
    // line break this leaves one empty line, and the file stops right after the last message.
    EXPECT_EQ(Read_Whole_File(log_path),
              std::string(Stamp) + "\r\nWindows 98\r\n100% of %s shown literally");
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
}

TEST_F(Log_Fixture, LongMessagesAreCutToOneLine) {
    ASSERT_TRUE(Stamp_Date_And_Title_To_Saver_Error_Log_File("T"));
    Log_Message(std::string(400, 'x').c_str());
    Close_Error_Log();
    std::string log = Read_Whole_File(log_path);
    // 259 is the two bytes of the line break plus 257 kept characters. Finding the break exactly
    // there shows that the other 143 of the 400 were dropped.
    EXPECT_EQ(log.substr(log.size() - 259), "\r\n" + std::string(257, 'x'));
}

TEST_F(Log_Fixture, TracesOnlyUntilTheFirstSuccess) {
    ASSERT_TRUE(Stamp_Date_And_Title_To_Saver_Error_Log_File("T"));
    // The flag starts at 0 and Trace_Exit sets it through the pointer. The first Enter has no
    // Exit, so the second Enter is still written; after the Exit the last pair writes nothing.
    int traced = 0;
    Trace_Enter("Draw_Plasma", traced);  // a failing run: no exit line
    Trace_Enter("Draw_Plasma", traced);
    Trace_Exit("Draw_Plasma", &traced);
    Trace_Enter("Draw_Plasma", traced);
    Trace_Exit("Draw_Plasma", &traced);
    Close_Error_Log();
    std::string log = Read_Whole_File(log_path);
    // The first capital T in the file is the title, because the stamped Monday and December
    // contain none. A fake date on a Tuesday or Thursday would break this search.
    EXPECT_EQ(log.substr(log.find("T") + 1),
              "\r\nEntering Draw_Plasma\r\nEntering Draw_Plasma\r\nExitting Draw_Plasma");
}

// A full log stops the logging and never the run: its last line says why; a configure window
// shows the box, a saver or preview (nobody there to close one) shows none.
TEST_F(Log_Fixture, FullLogStopsLoggingAndTheRunGoesOn) {
    struct Case {
        int mode;
        int boxes;  // the notice and the message it stopped
    } cases[] = {{CONFIGURE, 2}, {CHANGE_PASSWORD, 2}, {SAVER, 0}, {PREVIEW, 0}};
    const std::string notice = "Save_Error_Log_To_File() Max Error log file size EXCEEDED";
    for (const Case& c : cases) {
        Saver_Mode = c.mode;
        Main_Window = nullptr;
        // The case before has switched logging off and left boxes recorded, so both are set again
        // before the next stamp.
        Error_Logging = 1;
        Sys_Record_Message_Boxes(1);
        ASSERT_TRUE(Stamp_Date_And_Title_To_Saver_Error_Log_File("T"));
        std::string line(250, 'y');
        int written = 0;
        // A message takes 252 bytes with its line break, so about 127 of them pass 32000 bytes.
        // The bound of 1000 only ends the loop if the limit never takes effect.
        while (Error_Logging && written < 1000) {
            Log_Message(line.c_str());
            written++;
        }
        EXPECT_EQ(Error_Logging, 0) << c.mode;
        ASSERT_EQ(Sys_Recorded_Box_Count(), c.boxes) << c.mode;
        if (c.boxes) {
            EXPECT_EQ(Sys_Recorded_Box_Text(0), notice);
            EXPECT_EQ(Sys_Recorded_Box_Text(1), line);
        }
        std::string log = Read_Whole_File(log_path);
        EXPECT_GT(log.size(), 32000u) << c.mode;
        // The size may pass the limit by one last message, 252 bytes and so under 260, and by the
        // notice with its two-byte line break.
        EXPECT_LT(log.size(), 32000u + 260u + notice.size() + 2) << c.mode;
        EXPECT_EQ(log.substr(log.size() - notice.size() - 2), "\r\n" + notice) << c.mode;
        // A full log must leave the queue empty, unlike a failed write, which leaves a WM_DESTROY
        // there.
        Win_Message m;
        EXPECT_FALSE(Win_Peek_Message(&m)) << c.mode << ": nothing ends the run";
        // Later messages are boxes where somebody is there to see them, and never go to the log.
        Log_Message("Windows 98");
        EXPECT_EQ(Sys_Recorded_Box_Count(), c.boxes ? c.boxes + 1 : 0) << c.mode;
        EXPECT_EQ(Read_Whole_File(log_path), log) << c.mode;
        Close_Error_Log();
    }
}

TEST_F(Log_Fixture, LogThatCannotBeCreatedFallsBackToBoxes) {
    // The parent folders do not exist, so the file cannot be created and the stamp itself fails.
    snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\missing\\folder\\error_log.txt", dir.path.c_str());
    EXPECT_FALSE(Stamp_Date_And_Title_To_Saver_Error_Log_File("T"));
    EXPECT_EQ(Error_Logging, 0);
    EXPECT_STREQ(Sys_Recorded_Box_Text(0), "Save_Error_Log_To_File() CreateFile FILE FAILED");
}

TEST_F(Log_Fixture, FailedWriteReportsAndEndsTheRun) {
    ASSERT_TRUE(Stamp_Date_And_Title_To_Saver_Error_Log_File("T"));
    // The failure is armed after the stamp, so that it hits the write of the message and not that
    // of the title.
    Sys_Fail_Next_File_Writes(1);
    Log_Message("lost");
    EXPECT_EQ(Error_Logging, 0);
    EXPECT_STREQ(Sys_Recorded_Box_Text(0), "Save_Error_Log_To_File() WriteFile FAILED");
    // The reason comes first, then the message that could not be written, so its text still
    // reaches the user.
    EXPECT_STREQ(Sys_Recorded_Box_Text(1), "lost");
    Win_Message m;
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_DESTROY);
}

TEST_F(Log_Fixture, WithLoggingOffMessagesAreErrorBoxes) {
    Error_Logging = 0;
    Log_Message("Windows 98");
    EXPECT_EQ(Sys_Recorded_Box_Count(), 1);
    EXPECT_STREQ(Sys_Last_Box_Caption(), "Error");
    Show_Message("Hello");
    EXPECT_STREQ(Sys_Last_Box_Caption(), "Message");
    // Without a stamp and with logging off, neither call may create the file.
    EXPECT_FALSE(Path_Exists(log_path));
}

TEST_F(Log_Fixture, StatusNoticeIsDrawnOnExactlyOneFrame) {
    Screen_Mode = FULL_SCREEN;
    Screen_Width = Client_Width = 320;
    Screen_Height = Client_Height = 240;
    Screen_Bpp = 32;
    ASSERT_EQ(Setup_Direct_Draw(320, 240, 32), 1);
    // Lit pixels of the hidden surface in the rows of the notice (it starts at y = 24).
    auto lit = [] {
        int pitch = 0, count = 0;
        unsigned char* bits = Lock_Surface(Hidden_Surface, &pitch);
        // A failed lock gives null bits and a count of 0. The pitch is in bytes, with 4 bytes to a
        // pixel, and the mask ignores the top byte. A lit pixel above row 24 takes 1000 off the
        // count, so a misplaced notice lowers the total.
        for (int y = 0; bits && y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (*(uint32_t*)(bits + y * pitch + x * 4) & 0xFFFFFF) count += y >= 24 ? 1 : -1000;
        Unlock_Surface(Hidden_Surface);
        return count;
    };
    snprintf(Status_Text, sizeof Status_Text, "%s", "The scope does not function in 256 colour mode");
    Status_Pending = 1;
    Draw_Status_Text();
    EXPECT_EQ(Status_Pending, 0);
    EXPECT_GT(lit(), 50) << "drawn from row 24 down, nothing above";
    // The surface is wiped between the two draws, so that pixels found afterwards can only come
    // from the second one.
    ASSERT_EQ(Clear(Hidden_Surface), 1);
    Draw_Status_Text();
    EXPECT_EQ(lit(), 0) << "the next frame shows nothing";
    // The fixture knows nothing of the display, so the test that set it up has to shut it down.
    Shutdown_Direct_Draw();
}
