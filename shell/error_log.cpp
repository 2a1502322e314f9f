// The error log: one plain-text file in the data folder, or error boxes while it is not usable.
#include "shell/error_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/globals.h"
#include "shell/status_text.h"

int Error_Logging = 0;
int Error_Log_To_Stderr = 0;
char Error_Log_Path[MAX_PATH_LENGTH] = "";
char Status_Text[512] = "";
int Status_Pending = 0;
char Message_Buffer[MESSAGE_BUFFER_SIZE] = "";

static FILE* Error_Log_Handle = nullptr;
// The log reached its size cap in this run. An unattended saver or preview has nobody to close
// a box, so its later messages go to standard error instead.
static int Error_Log_Full = 0;

static int Unattended() { return Saver_Mode == SAVER || Saver_Mode == PREVIEW; }

static const char Day_Names[7][64] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
static const char Month_Names[13][64] = {"dummy month", "January", "February", "March",
                                         "April", "May", "June", "July", "August",
                                         "September", "October", "November", "December"};

static void Show_Box(const char* text, const char* caption, unsigned flags) {
    char box[BOX_TEXT_SIZE];
    snprintf(box, sizeof box, "%s", text ? text : "");
    Win_Show_Cursor(1);
    Sys_Message_Box(Main_Window, box, caption, flags);
}

void Log_Message(const char* text) {
    if (!text) text = "";
    if (Error_Logging && Save_Error_Log_To_File(Error_Log_Path, text, 0)) return;
    // DELIBERATE: with no writable data folder, or a full log in an unattended run, messages go to standard error.
    if (Error_Log_To_Stderr || (Error_Log_Full && Unattended())) {
        fprintf(stderr, "quillorne: %s\n", text);
        return;
    }
    // The box is a window of its own here, shown over a full-screen picture as over a window.
    Sys_Play_Sound("Include/Error.wav");
    Show_Box(text, "Error", MB_OK | MB_ICONERROR);
}

void Show_Message(const char* text) { Show_Box(text, "Message", MB_OK | MB_ICONINFORMATION); }

void Log_Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(Message_Buffer, sizeof Message_Buffer, format, args);
    va_end(args);
    Log_Message(Message_Buffer);
}

int Save_Error_Log_To_File(const char* path, const char* text, int mode) {
    if (!path || !path[0]) return 0;
    // CR LF, the text and a NUL share one 260-byte line; longer texts are cut to fit.
    char line[LOG_LINE_SIZE];
    int length = snprintf(line, sizeof line, "\r\n%s", text ? text : "");
    if (length < 0) return 0;
    if (length >= (int)sizeof line) length = (int)sizeof line - 1;
    if (!Error_Log_Handle) {
        if (mode == 0) {
            Error_Log_Handle = Sys_Open_File(path, "r+b");
            if (Error_Log_Handle && fseek(Error_Log_Handle, 0, SEEK_END) != 0) {
                fclose(Error_Log_Handle);
                Error_Log_Handle = nullptr;
            }
        } else {
            Error_Log_Handle = Sys_Open_File(path, "wb");
            // DELIBERATE: a link at the log's name is replaced by a new log; its target is never written.
            // A link planted at the log's name is replaced by a new log, never written through.
            if (!Error_Log_Handle && errno == ELOOP && Sys_Delete_File(path))
                Error_Log_Handle = Sys_Open_File(path, "wb");
        }
        if (!Error_Log_Handle) {
            Error_Logging = 0;
            Log_Message(mode == 0 ? "Save_Error_Log_To_File() CreateFile APPEND TO FILE FAILED"
                                  : "Save_Error_Log_To_File() CreateFile FILE FAILED");
            return 0;
        }
    }
    long size = ftell(Error_Log_Handle);
    if (size > LOG_SIZE_LIMIT) {
        // DELIBERATE: a full log ends the logging with a last line saying so; no destroy is posted and the run goes on.
        // A full log ends the logging, never the run. Its last line says why it stops.
        static const char full[] = "\r\nSave_Error_Log_To_File() Max Error log file size EXCEEDED";
        if (Sys_Write_File(full, 1, sizeof full - 1, Error_Log_Handle) == sizeof full - 1) fflush(Error_Log_Handle);
        Error_Logging = 0;
        if (!Unattended()) Log_Message(full + 2);
        Error_Log_Full = 1;
        return 0;
    }
    if (Sys_Write_File(line, 1, (size_t)length, Error_Log_Handle) != (size_t)length ||
        fflush(Error_Log_Handle) != 0) {
        Error_Logging = 0;
        Log_Message("Save_Error_Log_To_File() WriteFile FAILED");
        Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
        return 0;
    }
    return 1;
}

int Stamp_Date_And_Title_To_Saver_Error_Log_File(const char* title) {
    Sys_Local_Time now;
    if (!Sys_Get_Local_Time(&now)) {
        Error_Logging = 0;
        return 0;
    }
    int weekday = now.day_of_week >= 0 && now.day_of_week < 7 ? now.day_of_week : 0;
    int month = now.month >= 1 && now.month <= 12 ? now.month : 0;
    // The stamp starts with CR LF of its own and the log line adds one more in front, so the
    // file begins with two empty lines.
    char stamp[LOG_LINE_SIZE];
    int length = snprintf(stamp, sizeof stamp, "\r\n%d:%d:%d, %s %s %d, %d\r\n%s", now.hour,
                          now.minute, now.second, Day_Names[weekday], Month_Names[month], now.day,
                          now.year, title ? title : "");
    if (length < 0) {
        Error_Logging = 0;
        return 0;
    }
    // A new log replaces the one of the previous run.
    Error_Log_Full = 0;
    if (Error_Log_Handle) {
        fclose(Error_Log_Handle);
        Error_Log_Handle = nullptr;
    }
    if (!Save_Error_Log_To_File(Error_Log_Path, stamp, 1)) {
        Error_Logging = 0;
        return 0;
    }
    return 1;
}

int Close_Error_Log() {
    if (Error_Log_Handle) {
        fclose(Error_Log_Handle);
        Error_Log_Handle = nullptr;
    }
    return 1;
}

void Draw_Status_Text() {
    if (Status_Pending) Draw_Status_Line(Status_Text);
    Status_Pending = 0;
}

void Trace_Enter(const char* name, int once_flag) {
    if (!Error_Logging || once_flag) return;
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof line, "Entering %s", name);
    Log_Message(line);
}

void Trace_Exit(const char* name, int* once_flag) {
    if (!once_flag) return;
    if (Error_Logging && !*once_flag) {
        char line[LOG_LINE_SIZE];
        snprintf(line, sizeof line, "Exitting %s", name);
        Log_Message(line);
        *once_flag = 1;
    }
}
