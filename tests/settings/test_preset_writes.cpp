// What a planted link, a read-only file or a private file does to the program's own saves: the
// default preset, a preset saved under a name and an object set written back.
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "display/bmp_writer.h"
#include "display/surface.h"
#include "settings/preset_files.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/file_checks.h"

namespace {

// The values index names[] in the test below, so the order here must match it: OBJECT_SET is 2 and
// picks 3.bmp.
enum Writer { DEFAULT_PRESET, NAMED_PRESET, OBJECT_SET };
// The link stands either at the name being saved or at that name plus ".tmp", beside an ordinary
// file.
enum Plant { LINK_AT_TARGET, LINK_AT_OLD_TEMPORARY };

struct Write_Case {
    Writer writer;
    Plant plant;
};

}  // namespace

TEST_F(Settings_Fixture, SavesNeverWriteThroughAPlantedLink) {
    const Write_Case cases[] = {
        {DEFAULT_PRESET, LINK_AT_TARGET}, {DEFAULT_PRESET, LINK_AT_OLD_TEMPORARY},
        {NAMED_PRESET, LINK_AT_TARGET},   {NAMED_PRESET, LINK_AT_OLD_TEMPORARY},
        {OBJECT_SET, LINK_AT_TARGET},     {OBJECT_SET, LINK_AT_OLD_TEMPORARY},
    };
    mkdir(dir.Data("Data/Bmp/Objects").c_str(), 0755);
    Surface strip = nullptr;
    ASSERT_EQ(Create_SYSTEM_Surface(&strip, 16, 64), 1);
    const std::string outside = dir.path + "/outside";
    for (const Write_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.writer) + " " + std::to_string(c.plant));
        const char* names[] = {"default.dat", "X.DAT", "Data/Bmp/Objects/3.bmp"};
        const std::string target = dir.Data(names[c.writer]);
        Write_Whole_File(outside, "outside file");
        // Both names are cleared because the previous plant may still be there, and symlink()
        // fails with EEXIST on a name in use.
        unlink(target.c_str());
        unlink((target + ".tmp").c_str());
        if (c.plant == LINK_AT_TARGET) {
            ASSERT_EQ(symlink(outside.c_str(), target.c_str()), 0);
        } else {
            Write_Whole_File(target, "old");
            ASSERT_EQ(symlink(outside.c_str(), (target + ".tmp").c_str()), 0);
        }
        const std::string folder = target.substr(0, target.rfind('/'));
        // Taken after planting, so a link at ".tmp" is in the list and must still be there after
        // the save: using up that name would fail the comparison as surely as leaving a new file.
        std::set<std::string> before = Names_In(folder);

        std::string path = c.writer == OBJECT_SET ? dir.path + "\\Quillorne\\Data\\Bmp\\Objects\\3.bmp"
                                                  : Preset(names[c.writer]);
        int saved = c.writer == OBJECT_SET ? Save_Bitmap(strip, path.c_str()) : Save_Plasma_Settings_To_File(path.c_str());
        EXPECT_EQ(saved, 1);
        EXPECT_TRUE(Read_Whole_File(outside) == "outside file") << "the outside file was written";
        EXPECT_TRUE(Is_Regular(target));
        // A 24-bit bitmap has 54 header bytes and, at 16 by 64, 3072 pixel bytes, 3126 in all. A
        // row is 48 bytes, already a multiple of four, so no padding is added.
        EXPECT_EQ(Read_Whole_File(target).size(), c.writer == OBJECT_SET ? 54u + 16 * 64 * 3 : sizeof Plasma_Settings);
        // Nothing new beside the file: the temporary was renamed into place.
        EXPECT_EQ(Names_In(folder), before);
    }
    Release_Surface(&strip);
    EXPECT_TRUE(Messages().empty());
}

// A read-only preset (Save As over it, or default.dat at exit) is refused with a message and
// kept; a private preset stays private.
TEST_F(Settings_Fixture, SavesKeepThePresetsModeAndRefuseAReadOnlyOne) {
    Set_Default_Plasma_Settings();
    for (const char* name : {"X.DAT", "default.dat"}) {
        SCOPED_TRACE(name);
        // The log is closed and emptied in each round; otherwise the second name would also count
        // the first one's two lines.
        Close_Error_Log();
        Write_Whole_File(dir.Data("error_log.txt"), "");
        Write_Whole_File(dir.Data(name), "a read-only preset");
        // Renaming over a file needs write permission on the folder, not on the file, so a save by
        // rename is not stopped by this mode alone.
        chmod(dir.Data(name).c_str(), 0444);
        std::string path = Preset(name);
        EXPECT_EQ(Save_Plasma_Settings_To_File(path.c_str()), 0);
        EXPECT_EQ(Read_Whole_File(dir.Data(name)), "a read-only preset");
        EXPECT_EQ(Mode_Of(dir.Data(name)), 0444u);
        std::vector<std::string> log = Messages();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "Save_Plasma_Settings_To_File():\n\n " + path + ": Permission denied");
        EXPECT_EQ(log[1], "Save_Plasma_Settings_To_File():\n\n Error saving " + path);

        // A replacement file starts with its own mode, so 0600 survives only if the save carries
        // it over.
        chmod(dir.Data(name).c_str(), 0600);
        EXPECT_EQ(Save_Plasma_Settings_To_File(path.c_str()), 1);
        EXPECT_EQ(Read_Whole_File(dir.Data(name)), Record_Bytes());
        EXPECT_EQ(Mode_Of(dir.Data(name)), 0600u);
    }
}
