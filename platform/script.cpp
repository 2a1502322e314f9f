// The scripted driver: a queue of user actions, and the sticky "accept" answer.
#include "platform/script.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/dialog_internal.h"
#include "platform/system.h"
#include "platform/ui_layer.h"

static int Script_Loaded = 0;
static int Accept_Everything = 0;
static std::deque<std::string> Actions;
// The wait at the head of the queue, running since the idle turn at Wait_Start (ticks). It
// ends at a later turn, so the loop has drawn a frame in between even when no time is asked.
static int Wait_Running = 0;
static uint32_t Wait_Start = 0;

static void Stop_Wait() {
    Wait_Running = 0;
    Wait_Start = 0;
}

static void Parse(const char* script) {
    Actions.clear();
    Stop_Wait();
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
    Stop_Wait();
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

// A decimal number without a sign, 0..maximum.
static int Parse_Number(const char* text, long maximum, long* out) {
    if (!text || !isdigit((unsigned char)text[0])) return 0;
    errno = 0;
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (errno != 0 || !end || *end != 0 || value > maximum) return 0;
    *out = value;
    return 1;
}

static void Skip_Malformed() {
    fprintf(stderr, "script: cannot use \"%s\"; skipped\n", Actions.front().c_str());
    Actions.pop_front();
    Stop_Wait();
}

int Script_Take_Idle_Command(unsigned* command) {
    Load_Script();
    if (!command) return 0;
    // An open dialog runs its own loop; whatever calls in from inside it is not the main loop.
    if (Dialog_Showing() || File_Dialog_Showing()) return 0;
    while (!Actions.empty()) {
        const std::string& next = Actions.front();
        long value = 0;
        if (next.compare(0, 5, "wait:") == 0) {
            if (!Parse_Number(next.c_str() + 5, 3600000L, &value)) {
                Skip_Malformed();
                continue;
            }
            uint32_t now = Sys_Get_Tick_Count();
            if (!Wait_Running) {
                Wait_Running = 1;
                Wait_Start = now;
                return 0;
            }
            if ((uint32_t)(now - Wait_Start) < (uint32_t)value) return 0;
            Actions.pop_front();
            Stop_Wait();
            continue;
        }
        if (next.compare(0, 8, "command:") == 0) {
            if (!Parse_Number(next.c_str() + 8, 65535L, &value) || value == 0) {
                Skip_Malformed();
                continue;
            }
            Actions.pop_front();
            Stop_Wait();
            *command = (unsigned)value;
            return 1;
        }
        return 0;
    }
    return 0;
}
