// quillorne-object-sets OUT_DIR: writes the medium's object sets as OUT_DIR/0.bmp, 1.bmp, ...
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tools/object_sets_art.h"

// Creates the folder, then renders and writes each set in index order, stopping with 1 at the
// first failed write, so sets already written stay; a wrong argument count gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    // Make the folder and any missing parents.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0755);
    // The loop stops at the last slash, so the final folder is made here. A failed mkdir, as for
    // an existing folder, shows up only when a write fails.
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < object_art::Set_Count; i++) {
        std::string path = folder + "/" + std::to_string(i) + ".bmp";
        if (!object_art::Write_Set(i, path)) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], path.c_str());
            return 1;
        }
        const object_art::Set_Shape& set = object_art::Sets[i];
        std::printf("%s: %s, %d x %d, %d frame%s\n", path.c_str(), set.name, set.side, set.side * set.frames,
                    set.frames, set.frames == 1 ? "" : "s");
    }
    return 0;
}
