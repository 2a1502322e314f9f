// Entry, run modes and the message loop.
#ifndef QUILLORNE_SHELL_ENTRY_H
#define QUILLORNE_SHELL_ENTRY_H

// Rebuilds the process command line from argv the way the system would have quoted it
// (program name in double quotes when it holds a blank, arguments joined by one blank).
void Set_Process_Command_Line(int argc, char** argv);
// Sets the command line directly (tests).
void Set_Process_Command_Line_Text(const char* line);
const char* Get_Process_Command_Line();

int Parse_Command_Line();
int IsSaverRunning();
int Determine_Operating_System(int* kind);
int Folder_Exists(const char* path);
int File_Exists(const char* path);
int WinMain(const char* command_line);
// main() of the saver: rebuilds the command line and runs WinMain.
int Quillorne_Main(int argc, char** argv);

#endif
