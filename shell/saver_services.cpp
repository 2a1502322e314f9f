#include "shell/saver_services.h"

#include <cstdlib>

#include "input/mouse.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/error_log.h"
#include "shell/globals.h"

int Mouse_Reference_X = 0, Mouse_Reference_Y = 0;

int Mouse_Has_Moved(int record_only) {
    if (Saver_Mode != SAVER) return 0;
    if (!Update_Mouse()) Log_Message(" Mouse_Has_Moved(): Update_Mouse FAILED");
    if (!record_only) {
        if (abs(Mouse_X - Mouse_Reference_X) > Screen_Width / 16 ||
            abs(Mouse_Y - Mouse_Reference_Y) > Screen_Height / 16)
            return 1;
    }
    Mouse_Reference_X = Mouse_X;
    Mouse_Reference_Y = Mouse_Y;
    return 0;
}

// DELIBERATE: the password check always answers yes.
// No screen-saver password component exists on this platform (the desktop's locker asks for
// the password), so the saver may always end, as on systems that check passwords themselves.
int Verify_Saver_Password() {
    Win_Show_Cursor(1);
    return 1;
}

// DELIBERATE: changing the password logs that the component is missing.
// The password-change component is a system library that this platform does not have.
void Change_Saver_Password(unsigned long) { Log_Message("MPR.DLL not found: cannot change password."); }

void Set_Saver_Running(int running) { Sys_Set_Screen_Saver_Running(running ? 1 : 0, nullptr); }
