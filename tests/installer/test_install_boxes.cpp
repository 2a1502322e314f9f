// The installer's questions on a display that will not show them: nobody was asked, so nothing is
// taken as agreed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installer/install_dialogs.h"
#include "platform/system.h"
#include "tests/support/temp_windows_dir.h"

namespace {

// A display name that no server answers: no socket of that number in the X socket folder.
std::string Dead_Display() {
    for (int number = 4900; number < 5000; number++) {
        struct stat st;
        if (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &st) != 0) return ":" + std::to_string(number);
    }
    return "";
}

struct Box_Outcome {
    int answer;
    std::string stderr_text;
};

// Runs `ask` in a child process that has a display to show boxes on, but one that takes no
// connection; its answer and what it wrote on standard error come back.
template <typename Ask>
Box_Outcome In_Child_On_Dead_Display(const std::string& display, const std::string& log, Ask ask) {
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (!freopen(log.c_str(), "w", stderr)) _exit(200);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QUILLORNE_SCRIPT");
        setenv("DISPLAY", display.c_str(), 1);
        Sys_Record_Message_Boxes(0);
        int answer = ask();
        fflush(stderr);
        _exit(answer);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_Whole_File(log)};
}

}  // namespace

TEST(InstallBoxes, AQuestionTheDisplayWillNotShowIsNotTakenAsAgreed) {
    std::string display = Dead_Display();
    ASSERT_FALSE(display.empty()) << "every display number is taken";
    Temp_Windows_Dir dir(false, false);
    std::string log = dir.path + "/stderr.txt";
    struct Case {
        const char* name;
        unsigned flags;
        int answer;
        const char* taken_as;
    } cases[] = {
        {"OK and Cancel", MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL, "Cancel"},
        {"Yes and No", MB_YESNO | MB_ICONQUESTION, IDNO, "No"},
        {"OK alone", MB_OK | MB_ICONINFORMATION, IDOK, "OK"},
    };
    for (const Case& c : cases) {
        Box_Outcome outcome = In_Child_On_Dead_Display(display, log, [&] {
            return Sys_Message_Box(nullptr, "Go ahead?", "A question", c.flags);
        });
        EXPECT_EQ(c.answer, outcome.answer) << c.name;
        // The text is not lost, and the reason is given.
        EXPECT_NE(std::string::npos, outcome.stderr_text.find("A question: Go ahead?")) << outcome.stderr_text;
        EXPECT_NE(std::string::npos, outcome.stderr_text.find(std::string("could not be shown on the display")))
            << outcome.stderr_text;
        EXPECT_NE(std::string::npos, outcome.stderr_text.find(std::string("taken as ") + c.taken_as + ")"))
            << outcome.stderr_text;
    }
    // The installer's first question: not shown, so the installation does not go ahead.
    Box_Outcome outcome = In_Child_On_Dead_Display(display, log, [] {
        Install_Cancelled = 0;
        Install_Dialog_Box(&REQUIREMENTSBOX, Install_Dialog_Proc);
        return Install_Cancelled;
    });
    EXPECT_EQ(1, outcome.answer) << outcome.stderr_text;
}
