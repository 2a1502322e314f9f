// The font picture of the title tests, rendered once per run with the font tool's generator.
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/font_picture.h"
#include "tools/font_picture_render.h"

namespace {
// Removes the picture before its folder, because rmdir takes only an empty folder. The one
// instance is a function-local static, so this runs at normal program exit.
struct Rendered_Picture {
    std::string folder, path;
    ~Rendered_Picture() {
        if (!path.empty()) remove(path.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
};
}  // namespace

const std::string& Generated_Font_Picture() {
    static Rendered_Picture picture;
    // The path stays empty until a render succeeds; from then on the same path is returned without
    // rendering again.
    if (picture.path.empty()) {
        char pattern[] = "/tmp/quillorne-font-XXXXXX";
        const char* made = mkdtemp(pattern);
        const char* face = Font_Picture_Typeface();
        if (!made || !face) {
            ADD_FAILURE() << "no temporary folder or no DejaVu Sans";
            return picture.path;
        }
        picture.folder = made;
        std::string path = picture.folder + "/Font.bmp";
        char error[512] = "";
        if (!Render_Font_Picture(face, path.c_str(), error, sizeof error)) {
            ADD_FAILURE() << "the font picture could not be rendered: " << error;
            return picture.path;
        }
        picture.path = path;
    }
    return picture.path;
}

void Install_Font_Picture(const Temp_Windows_Dir& dir) {
    const std::string& source = Generated_Font_Picture();
    // A failed ASSERT leaves only this function: nothing is copied, and the calling test goes on.
    ASSERT_FALSE(source.empty());
    // mkdir makes one level at a time, so the outer folder comes first. Its result is ignored,
    // since the folder may already exist.
    mkdir(dir.Data("Data").c_str(), 0755);
    mkdir(dir.Data("Data/Bmp").c_str(), 0755);
    Write_Whole_File(dir.Data("Data/Bmp/Font.bmp"), Read_Whole_File(source));
}
