// The scripted driver: a queue of user actions, and the sticky "accept" answer.
#include "platform/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/system.h"

static int Script_Loaded = 0;
static int Accept_Everything = 0;
static std::deque<std::string> Actions;

static void Parse(const char* script) {
    Actions.clear();
    Accept_Everything = 0;
    std::string text = script ? script : "";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string action = text.substr(start, end - start);
        while (!action.empty() && (action.back() == ' ' || action.back() == '\n')) action.pop_back();
        size_t first = action.find_first_not_of(" \n");
        action = first == std::string::npos ? "" : action.substr(first);
        // "accept" is a standing answer, not a step: the steps before it still come first.
        if (action == "accept") Accept_Everything = 1;
        else if (!action.empty()) Actions.push_back(action);
        start = end + 1;
    }
}

static void Load_Script() {
    if (Script_Loaded) return;
    Script_Loaded = 1;
    Parse(getenv("QUILLORNE_SCRIPT"));
}

void Script_Set(const char* script) {
    Script_Loaded = 1;
    Parse(script);
}

int Script_Accept_All() {
    Load_Script();
    return Accept_Everything;
}

int Script_Active() {
    Load_Script();
    return Accept_Everything || !Actions.empty();
}

int Script_Peek_Action(char* out, size_t size) {
    Load_Script();
    if (Actions.empty() || !out || size == 0) return 0;
    snprintf(out, size, "%s", Actions.front().c_str());
    return 1;
}

void Script_Drop_Action() {
    Load_Script();
    if (!Actions.empty()) Actions.pop_front();
}

int Script_Answer_Box(const char*, const char*, unsigned flags) {
    Load_Script();
    unsigned kind = flags & 0xFu;
    if (!Actions.empty()) {
        const std::string& next = Actions.front();
        int answer = 0;
        if (next == "yes" && kind == MB_YESNO) answer = IDYES;
        else if (next == "no" && kind == MB_YESNO) answer = IDNO;
        else if (next == "ok" && kind != MB_YESNO) answer = IDOK;
        else if (next == "cancel" && kind == MB_OKCANCEL) answer = IDCANCEL;
        if (answer) {
            Actions.pop_front();
            return answer;
        }
    }
    if (!Accept_Everything) return 0;
    return kind == MB_YESNO ? IDYES : IDOK;
}
