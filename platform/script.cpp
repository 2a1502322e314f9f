// The scripted driver. For now it knows the one action every unattended run needs: accept.
#include "platform/script.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system.h"

static int Script_Loaded = 0;
static std::string Script_Text;

static void Load_Script() {
    if (Script_Loaded) return;
    Script_Loaded = 1;
    const char* env = getenv("QUILLORNE_SCRIPT");
    Script_Text = env ? env : "";
}

void Script_Set(const char* script) {
    Script_Loaded = 1;
    Script_Text = script ? script : "";
}

int Script_Accept_All() {
    Load_Script();
    return Script_Text == "accept";
}

int Script_Answer_Box(const char*, const char*, unsigned flags) {
    if (!Script_Accept_All()) return 0;
    return (flags & 0xFu) == MB_YESNO ? IDYES : IDOK;
}
