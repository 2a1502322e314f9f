// Clock, random generator and the shared screen-saver-running flag.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/system.h"
#include "tests/support/temp_windows_dir.h"

// Checks process-wide services whose state outlives a single call: the clock, the random
// generator's seed and the screen-saver flag. The flag is tied to a lock file named after the
// display, in a folder chosen from the environment, and it lasts only as long as the process
// holding it. Its tests therefore fork a child to hold it, wait on a pipe until it is set, and
// query from the parent. Flag_Place points the environment at a temporary folder and puts it back
// afterwards.
TEST(Clock, FakeClockDrivesCounterAndTicks) {
    Sys_Use_Fake_Clock(1, 5000);
    int64_t frequency = 0, a = 0, b = 0;
    ASSERT_TRUE(Sys_Query_Performance_Frequency(&frequency));
    EXPECT_EQ(frequency, 1000000);
    Sys_Query_Performance_Counter(&a);
    EXPECT_EQ(Sys_Get_Tick_Count(), 5000u);
    // 20000 microseconds are 20000 counts at the 1 MHz frequency and 20 ticks of a millisecond, so
    // the tick count goes from 5000 to 5020.
    Sys_Advance_Fake_Clock_Microseconds(20000);
    Sys_Query_Performance_Counter(&b);
    EXPECT_EQ(b - a, 20000);
    EXPECT_EQ(Sys_Get_Tick_Count(), 5020u);
    // Back to the real clock, since the fake one would stay in force for later tests.
    Sys_Use_Fake_Clock(0, 0);
}

TEST(Random, FollowsTheCLibraryRule) {
    // From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifted right by 16 bits that
    // is 41. The values after it depend on the calls being made in this order.
    Sys_Srand(1);
    // state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF
    EXPECT_EQ(Sys_Rand(), 41);
    EXPECT_EQ(Sys_Rand(), 18467);
    EXPECT_EQ(Sys_Rand(), 6334);
}

TEST(SaverFlag, IsSharedBetweenProcessesAndClearsWhenTheHolderEnds) {
    Temp_Windows_Dir dir;
    int previous = -1;
    ASSERT_TRUE(Sys_Set_Screen_Saver_Running(0, &previous));
    EXPECT_EQ(previous, 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t child = fork();
    if (child == 0) {
        Sys_Set_Screen_Saver_Running(1, nullptr);
        char c = 1;
        if (write(pipe_fds[1], &c, 1) != 1) _exit(1);
        // Keeps the holder alive while the parent queries; the parent normally kills it well
        // before the two seconds are up.
        sleep(2);
        _exit(0);
    }
    char c;
    // Blocks until the child has set the flag; without this the query below could run first.
    ASSERT_EQ(read(pipe_fds[0], &c, 1), 1);
    // Clearing from here does not release the child's hold; the call serves to read the previous
    // state.
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 1) << "another process holds the flag";
    // SIGKILL lets no cleanup code run in the child, so the flag must clear through the process's
    // end alone. The wait makes sure that end has come before the next query.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 0) << "the flag goes with its holder";
    // The same process can hold the flag too: the clear that follows must report the 1 set here.
    ASSERT_TRUE(Sys_Set_Screen_Saver_Running(1, &previous));
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 1);
}

namespace {

// The flag's folder and display chosen by the environment, restored afterwards.
struct Flag_Place : ::testing::Test {
    std::string top;
    std::vector<std::pair<std::string, std::string>> saved;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and top is
        // copied from it afterwards.
        char pattern[] = "/tmp/quillorne-flag-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        for (const char* name : {"QUILLORNE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR", "DISPLAY"}) {
            const char* value = getenv(name);
            // "\x01" marks a variable that was not set, which TearDown must unset again instead of
            // leaving it empty.
            saved.push_back({name, value ? value : std::string("\x01")});
        }
        unsetenv("QUILLORNE_RUNTIME_DIR");
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", top.c_str(), 1);
        setenv("DISPLAY", ":7", 1);
    }
    void TearDown() override {
        // Released before the environment is restored, while the flag's path still leads into the
        // test's folder.
        Sys_Set_Screen_Saver_Running(0, nullptr);
        for (const auto& v : saved) {
            if (v.second == "\x01") unsetenv(v.first.c_str());
            else setenv(v.first.c_str(), v.second.c_str(), 1);
        }
        // Owner access is given back first, so that rm can enter every folder.
        std::string command = "chmod -R u+rwx '" + top + "' && rm -rf '" + top + "'";
        if (system(command.c_str()) != 0) {
        }
    }
    std::string Own_Folder() const { return top + "/quillorne-" + std::to_string((unsigned)getuid()); }
    static bool Exists(const std::string& path) {
        struct stat st;
        // lstat does not follow links, so a link counts as existing even when its target does not.
        return lstat(path.c_str(), &st) == 0;
    }
    // Whether a child process that sets the flag (on the display given) makes it read as set here.
    static int Seen_From_Child(const char* child_display) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return -1;
        pid_t child = fork();
        if (child == 0) {
            // Changes only the child's copy of the environment; the parent keeps its own display.
            setenv("DISPLAY", child_display, 1);
            char c = (char)Sys_Set_Screen_Saver_Running(1, nullptr);
            if (write(pipe_fds[1], &c, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        char c = 0;
        if (read(pipe_fds[0], &c, 1) != 1) c = 0;
        int previous = -1;
        // Must come before the kill, as the flag would vanish with the child.
        Sys_Set_Screen_Saver_Running(0, &previous);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        // -1 means the child could not set the flag, which keeps that apart from 0, where it was
        // set but is not seen on this display.
        return c ? previous : -1;
    }
};

}  // namespace

TEST_F(Flag_Place, WithoutARuntimeFolderTheUsersOwnFolderIsMadePrivate) {
    EXPECT_EQ(1, Seen_From_Child(":7"));
    struct stat st;
    ASSERT_EQ(0, lstat(Own_Folder().c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    // The colon of ":7" becomes an underscore in the file name. The file is still there after the
    // child was killed, so its presence alone does not mean the flag is set.
    EXPECT_TRUE(Exists(Own_Folder() + "/quillorne-saver-running-_7.lock"));
}

TEST_F(Flag_Place, ARuntimeFolderOthersMayEnterIsNotUsed) {
    std::string shared = top + "/shared";
    ASSERT_EQ(0, mkdir(shared.c_str(), 0700));
    // The umask can remove bits from mkdir's mode, so the open mode is set separately.
    chmod(shared.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    EXPECT_EQ(1, Seen_From_Child(":7"));
    EXPECT_FALSE(Exists(shared + "/quillorne-saver-running-_7.lock"));
    EXPECT_TRUE(Exists(Own_Folder() + "/quillorne-saver-running-_7.lock"));
}

// What another user could leave where the flag would go: the flag is then neither set nor read
// as set (a saver starts), and nothing is made where a link points.
TEST_F(Flag_Place, PlantedFoldersAndFilesNeitherHoldNorRedirectTheFlag) {
    struct Case {
        const char* name;
        std::function<void(const std::string& own, const std::string& outside)> plant;
    } cases[] = {
        {"folder open to all", [](const std::string& own, const std::string&) { mkdir(own.c_str(), 0700); chmod(own.c_str(), 0777); }},
        {"folder a link to another", [](const std::string& own, const std::string& outside) {
             mkdir(outside.c_str(), 0700);
             if (symlink(outside.c_str(), own.c_str()) != 0) {
             }
         }},
        {"flag file a link", [](const std::string& own, const std::string& outside) {
             mkdir(own.c_str(), 0700);
             // The link's target does not exist; creating the flag file through the link would
             // make it, which the last check of the loop looks for.
             if (symlink((outside + "-target").c_str(), (own + "/quillorne-saver-running-_7.lock").c_str()) != 0) {
             }
         }},
        {"flag file a FIFO", [](const std::string& own, const std::string&) {
             mkdir(own.c_str(), 0700);
             mkfifo((own + "/quillorne-saver-running-_7.lock").c_str(), 0600);
         }},
    };
    for (const Case& c : cases) {
        // The glob stands outside the quotes so the shell expands it: the previous case's files
        // go, top itself stays.
        std::string command = "rm -rf '" + top + "'/*";
        ASSERT_EQ(0, system(command.c_str()));
        std::string outside = top + "/outside";
        c.plant(Own_Folder(), outside);
        // Starting at -1 shows that the failing call still writes 0.
        int previous = -1;
        EXPECT_EQ(0, Sys_Set_Screen_Saver_Running(1, &previous)) << c.name;
        EXPECT_EQ(0, previous) << c.name;
        Sys_Set_Screen_Saver_Running(0, &previous);
        EXPECT_EQ(0, previous) << c.name << ": the flag was not taken";
        EXPECT_FALSE(Exists(outside + "/quillorne-saver-running-_7.lock")) << c.name;
        EXPECT_FALSE(Exists(outside + "-target")) << c.name;
    }
}

TEST_F(Flag_Place, TheFlagBelongsToOneDisplay) {
    struct Case {
        const char* child;
        const char* here;
        int seen;
    } cases[] = {
        {":7", ":7", 1},
        {":7.1", ":7", 1},  // another screen of the same server
        {":8", ":7", 0},
        {"host:7", ":7", 0},
        {"../../x:7", ":7", 0},  // a display name cannot lead the file out of the folder
    };
    // Seen_From_Child ends its child before returning, so no row sees the flag of an earlier one.
    for (const Case& c : cases) {
        setenv("DISPLAY", c.here, 1);
        EXPECT_EQ(c.seen, Seen_From_Child(c.child)) << c.child << " seen from " << c.here;
    }
    EXPECT_FALSE(Exists(top + "/x_7.lock"));
}
