// Whole-file writes through a temporary, and opens that refuse what is not a regular file: what
// a planted link or FIFO, a read-only file, a second copy of the program, a file-size limit and a
// full disk do to them.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/error_log.h"
#include "tests/support/file_checks.h"
#include "tests/support/temp_windows_dir.h"

namespace {

// Writes `bytes` over `path` through the shared routine.
int Replace_With(const std::string& path, const std::string& bytes, int flags = 0) {
    Sys_Replace replace;
    FILE* file = Sys_Begin_Replace(path.c_str(), flags, &replace);
    if (!file) return 0;
    return Sys_End_Replace(&replace, Sys_Write_File(bytes.data(), 1, bytes.size(), file) == bytes.size());
}

// Runs `body` in a child process that an alarm ends after 20 s, so that an open which waits on
// a FIFO fails the test instead of hanging it. The child's exit code, or 128 + its signal.
template <typename Body>
int In_Child(Body body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(20);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// What was planted at or beside the target before a write.
enum Plant { LINK_AT_TARGET, DANGLING_LINK_AT_TARGET, FIFO_AT_TARGET, LINK_AT_OLD_TEMPORARY };

struct Writer_Case {
    const char* writer;
    Plant plant;
    const char* old_temporary;  // the fixed temporary name the writers once used
};

// Each writer with each planted entry: the outside file is never touched, the target ends as a
// regular file with the new contents, and nothing else is left in the folder.
TEST(FileWrites, PlantedLinksAndFifosAreNeverWrittenThrough) {
    const Writer_Case cases[] = {
        {"replace", LINK_AT_TARGET, nullptr},        {"replace", DANGLING_LINK_AT_TARGET, nullptr},
        {"replace", FIFO_AT_TARGET, nullptr},        {"replace", LINK_AT_OLD_TEMPORARY, ".tmp"},
        {"copy", LINK_AT_TARGET, nullptr},           {"copy", FIFO_AT_TARGET, nullptr},
        {"copy", LINK_AT_OLD_TEMPORARY, ".part"},    {"empty file", LINK_AT_TARGET, nullptr},
        {"empty file", LINK_AT_OLD_TEMPORARY, ".tmp"},
    };
    for (const Writer_Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " plant " + std::to_string(c.plant));
        Temp_Windows_Dir dir(true, false);
        const std::string outside = dir.path + "/outside";
        const std::string target = dir.Data("default.dat");
        Write_Whole_File(outside, "outside file");
        Write_Whole_File(dir.path + "/source", "new contents");
        switch (c.plant) {
        case LINK_AT_TARGET: ASSERT_EQ(symlink(outside.c_str(), target.c_str()), 0); break;
        case DANGLING_LINK_AT_TARGET: ASSERT_EQ(symlink((dir.path + "/none").c_str(), target.c_str()), 0); break;
        case FIFO_AT_TARGET: ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); break;
        case LINK_AT_OLD_TEMPORARY:
            Write_Whole_File(target, "old");
            ASSERT_EQ(symlink(outside.c_str(), (target + c.old_temporary).c_str()), 0);
            break;
        }
        std::set<std::string> before = Names_In(dir.Data(""));
        before.insert("default.dat");
        std::string expected = "new contents";
        int done = 0;
        if (std::string(c.writer) == "replace") {
            done = Replace_With(target, expected);
        } else if (std::string(c.writer) == "copy") {
            done = Sys_Copy_File((dir.path + "/source").c_str(), target.c_str(), 0);
        } else {
            done = Sys_Create_Empty_File(target.c_str());
            expected = "";
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(Read_Whole_File(outside) == "outside file") << "the outside file was written";
        EXPECT_TRUE(Is_Regular(target));
        EXPECT_EQ(Read_Whole_File(target), expected);
        EXPECT_EQ(Names_In(dir.Data("")), before);
    }
}

TEST(FileWrites, ALinkIsWrittenAtItsTargetWhenAskedAndKeepsThatFilesMode) {
    Temp_Windows_Dir dir(true, false);
    const std::string kept = dir.path + "/dotfiles-xscreensaver";
    Write_Whole_File(kept, "old");
    chmod(kept.c_str(), 0600);
    const std::string link = dir.Data("link");
    ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
    ASSERT_EQ(Replace_With(link, "new", SYS_REPLACE_FOLLOW_LINK), 1);
    char buffer[512] = "";
    ASSERT_GT(readlink(link.c_str(), buffer, sizeof buffer - 1), 0);
    EXPECT_EQ(std::string(buffer), kept);
    EXPECT_EQ(Read_Whole_File(kept), "new");
    EXPECT_EQ(Mode_Of(kept), 0600u);
    EXPECT_EQ(Names_In(dir.path), (std::set<std::string>{"Quillorne", "dotfiles-xscreensaver"}));
}

struct Mode_Case {
    unsigned mode;  // 0: no file yet
    int written;
};

// A write keeps the file's permissions; a file without a write bit is refused and kept as it
// is (checked by the mode, so that it holds when the tests run as root, too).
TEST(FileWrites, ModesAreKeptAndReadOnlyFilesRefused) {
    const Mode_Case cases[] = {{0600, 1}, {0640, 1}, {0644, 1}, {0755, 1}, {0, 1}, {0444, 0}, {0400, 0}, {0555, 0}};
    mode_t mask = umask(027);
    for (const Mode_Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Temp_Windows_Dir dir(true, false);
        const std::string target = dir.Data("X.DAT");
        if (c.mode) {
            Write_Whole_File(target, "old");
            chmod(target.c_str(), c.mode);
        }
        errno = 0;
        EXPECT_EQ(Replace_With(target, "new"), c.written);
        if (!c.written) {
            EXPECT_EQ(errno, EACCES);
        }
        EXPECT_EQ(Read_Whole_File(target), c.written ? "new" : "old");
        EXPECT_EQ(Mode_Of(target), c.mode ? c.mode : 0640u);
        EXPECT_EQ(Names_In(dir.Data("")), std::set<std::string>{"X.DAT"});
        // A copy is refused over a read-only file too, and otherwise takes the source's mode.
        Write_Whole_File(dir.path + "/source", "copied");
        chmod((dir.path + "/source").c_str(), 0604);
        EXPECT_EQ(Sys_Copy_File((dir.path + "/source").c_str(), target.c_str(), 0), c.written);
        EXPECT_EQ(Mode_Of(target), c.written ? 0604u : c.mode);
    }
    umask(mask);
}

// Every kind of open takes only a regular file and never waits: a FIFO would block fopen for
// ever. Opens for writing (the error log) do not follow a link either.
TEST(FileWrites, OpensRefuseFifosAndWritingOpensRefuseLinks) {
    Temp_Windows_Dir dir(true, false);
    const std::string fifo = dir.Data("error_log.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string picture = dir.Data("Font.bmp");
    ASSERT_EQ(mkfifo(picture.c_str(), 0644), 0);
    int code = In_Child([&] {
        for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
            errno = 0;
            if (Sys_Open_File(fifo.c_str(), mode) != nullptr) return 1;
            if (errno != EINVAL && errno != ENXIO) return 2;
        }
        Bmp_Header_Info info;
        char why[64] = "";
        if (Bmp_Check_File(picture.c_str(), &info, why, sizeof why) || strcmp(why, "cannot open") != 0) return 3;
        if (Sys_Copy_File(picture.c_str(), dir.Data("copy").c_str(), 0)) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);

    const std::string outside = dir.path + "/precious";
    Write_Whole_File(outside, "precious");
    const std::string log = dir.Data("log.txt");
    ASSERT_EQ(symlink(outside.c_str(), log.c_str()), 0);
    for (const char* mode : {"wb", "r+b", "ab"}) {
        errno = 0;
        EXPECT_EQ(Sys_Open_File(log.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, ELOOP) << mode;
    }
    // Reading through a link is fine (a preset kept elsewhere).
    FILE* read = Sys_Open_File(log.c_str(), "rb");
    EXPECT_NE(read, nullptr);
    if (read) fclose(read);
    // The log itself: created anew at each start, it replaces the link with a log of its own
    // and never truncates the link's target.
    Sys_Record_Message_Boxes(1);
    Close_Error_Log();
    EXPECT_EQ(Save_Error_Log_To_File(log.c_str(), "first line", 1), 1);
    Close_Error_Log();
    EXPECT_EQ(Read_Whole_File(outside), "precious");
    struct stat st;
    ASSERT_EQ(lstat(log.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Read_Whole_File(log), "\r\nfirst line");
    // Appending (mode 0) never follows a link either.
    unlink(log.c_str());
    ASSERT_EQ(symlink(outside.c_str(), log.c_str()), 0);
    EXPECT_EQ(Save_Error_Log_To_File(log.c_str(), "appended", 0), 0);
    EXPECT_EQ(Read_Whole_File(outside), "precious");
    Close_Error_Log();
}

// Two copies of the program saving one file at once: every save succeeds, and a reader only
// ever finds one whole record or the other.
TEST(FileWrites, TwoProcessesSavingAtOnceLeaveAWholeFile) {
    Temp_Windows_Dir dir(true, false);
    const std::string target = dir.Data("default.dat");
    const size_t size = 10136;
    ASSERT_EQ(Replace_With(target, std::string(size, 'A')), 1);
    fflush(nullptr);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        if (writers[w] == 0) {
            alarm(60);
            std::string record(size, w ? 'B' : 'A');
            for (int i = 0; i < 200; i++)
                if (!Replace_With(target, record)) _exit(1);
            _exit(0);
        }
    }
    int reads = 0, whole = 0, running = 2, failed_savers = 0;
    while (running > 0) {
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                failed_savers += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
                running--;
            }
        }
        std::string bytes = Read_Whole_File(target);
        reads++;
        if (bytes.size() == size && (bytes == std::string(size, 'A') || bytes == std::string(size, 'B'))) whole++;
    }
    EXPECT_EQ(failed_savers, 0);
    EXPECT_EQ(whole, reads);
    EXPECT_EQ(Names_In(dir.Data("")), std::set<std::string>{"default.dat"});
}

// The folder stays locked from the start of a write to its end: another process cannot take
// the lock in between, and can once it is over.
TEST(FileWrites, TheFolderIsLockedForTheWholeWrite) {
    Temp_Windows_Dir dir(true, false);
    const std::string folder = dir.Data("");
    auto lock_free = [&] {
        return In_Child([&] {
            int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0) return 2;
            return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
        });
    };
    EXPECT_EQ(lock_free(), 0);
    Sys_Replace replace;
    ASSERT_NE(Sys_Begin_Replace(dir.Data("default.dat").c_str(), 0, &replace), nullptr);
    EXPECT_EQ(lock_free(), 1);
    ASSERT_EQ(Sys_End_Replace(&replace, 1), 1);
    EXPECT_EQ(lock_free(), 0);
}

// Under a file-size limit a write fails with EFBIG instead of ending the program with SIGXFSZ,
// and the failed write leaves no temporary behind.
TEST(FileWrites, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
    Temp_Windows_Dir dir(true, false);
    Write_Whole_File(dir.path + "/big", std::string(300000, 'b'));
    int code = In_Child([&] {
        struct rlimit limit = {65536, 65536};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        errno = 0;
        if (Sys_Copy_File((dir.path + "/big").c_str(), dir.Data("big").c_str(), 0)) return 1;
        if (errno != EFBIG) return 2;
        if (Replace_With(dir.Data("written"), std::string(200000, 'w'))) return 3;
        if (errno != EFBIG) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0) << "128 + 25 is SIGXFSZ";
    EXPECT_TRUE(Names_In(dir.Data("")).empty());
}

// A failed copy says why: the write's error (the hook stands for a full disk), not that of a
// later clean-up step.
TEST(FileWrites, AFailedCopyKeepsTheErrorOfTheStepThatFailed) {
    Temp_Windows_Dir dir(true, false);
    Write_Whole_File(dir.path + "/source", std::string(100000, 's'));
    errno = 0;
    EXPECT_EQ(Sys_Copy_File((dir.path + "/none").c_str(), dir.Data("copy").c_str(), 0), 0);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // Outside the data folder (inside it, a write makes the folders it needs).
    EXPECT_EQ(Sys_Copy_File((dir.path + "/source").c_str(), (dir.path + "/New/copy").c_str(), 0), 0);
    EXPECT_EQ(errno, ENOENT) << "the folder New does not exist";
    Sys_Fail_Next_File_Writes(1);
    errno = 0;
    EXPECT_EQ(Sys_Copy_File((dir.path + "/source").c_str(), dir.Data("copy").c_str(), 0), 0);
    EXPECT_EQ(errno, ENOSPC) << strerror(errno);
    EXPECT_TRUE(Names_In(dir.Data("")).empty());
}
