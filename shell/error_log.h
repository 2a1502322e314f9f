// The error log, error and information boxes, the one-frame status line and tracing.
#ifndef QUILLORNE_SHELL_ERROR_LOG_H
#define QUILLORNE_SHELL_ERROR_LOG_H

#include "platform/files.h"

#define LOG_LINE_SIZE 260
#define BOX_TEXT_SIZE 512
#define MESSAGE_BUFFER_SIZE 512
#define LOG_SIZE_LIMIT 32000

extern int Error_Logging;
// 1 when the data folder cannot be written: what would go to the log (or to an error box once
// the log is off) goes to standard error instead.
extern int Error_Log_To_Stderr;
extern char Error_Log_Path[MAX_PATH_LENGTH];
extern char Status_Text[512];
extern int Status_Pending;
// Shared buffer for callers that format values into a message before logging it.
extern char Message_Buffer[MESSAGE_BUFFER_SIZE];

void Log_Message(const char* text);
void Show_Message(const char* text);
int Save_Error_Log_To_File(const char* path, const char* text, int mode);
int Stamp_Date_And_Title_To_Saver_Error_Log_File(const char* title);
int Close_Error_Log();
void Draw_Status_Text();

// Formats into Message_Buffer (cut to fit) and logs the result once.
void Log_Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tracing: each routine keeps a static once-flag and is traced until its first success.
//   static int traced = 0;  TRACE_ENTER("Draw_Plasma", traced);  ...  TRACE_EXIT("Draw_Plasma", traced);
void Trace_Enter(const char* name, int once_flag);
void Trace_Exit(const char* name, int* once_flag);
#define TRACE_ENTER(name, flag) Trace_Enter(name, flag)
#define TRACE_EXIT(name, flag) Trace_Exit(name, &(flag))

#endif
