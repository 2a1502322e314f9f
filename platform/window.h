// The program's window and its message queue. SDL events become the messages the window
// procedure handles; messages posted by the program go through the same queue.
#ifndef QUILLORNE_PLATFORM_WINDOW_H
#define QUILLORNE_PLATFORM_WINDOW_H

#include <cstdint>

struct Win_Window_State;
typedef Win_Window_State* Win_Window;

#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_KILLFOCUS 0x0008u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ACTIVATEAPP 0x001Cu
#define WM_GETMINMAXINFO 0x0024u
#define WM_KEYDOWN 0x0100u
#define WM_CHAR 0x0102u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_HSCROLL 0x0114u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_RBUTTONDOWN 0x0204u
#define WM_MBUTTONDOWN 0x0207u
#define WM_EXITSIZEMOVE 0x0232u

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_TAB 0x09
// Digits and letters use their ASCII upper-case codes ('0'..'9', 'A'..'Z').

struct Win_Message {
    Win_Window window;
    unsigned message;
    uint64_t wparam;
    int64_t lparam;
};

typedef int64_t (*Win_Procedure)(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);

// Window kinds.
#define WIN_KIND_OVERLAPPED 1  // caption, sizing border, menu area
#define WIN_KIND_POPUP 2       // top-most, no border, covers the screen
#define WIN_KIND_CHILD 3       // child of a foreign window (the preview)

struct Win_Rect {
    int left, top, right, bottom;
};

// One window class at a time is enough for this program.
int Win_Register_Class(const char* name, Win_Procedure procedure, int with_icon);
// 0 (null) on failure. For WIN_KIND_CHILD, parent is the foreign window's id.
Win_Window Win_Create_Window(int kind, const char* title, int x, int y, int width, int height,
                             unsigned long parent, int with_menu);
void Win_Destroy_Window(Win_Window window);
int Win_Set_Window_Text(Win_Window window, const char* text);
const char* Win_Get_Window_Text(Win_Window window);
int Win_Get_Client_Rect(Win_Window window, Win_Rect* rect);
// Client rectangle of a foreign window, by its id. 0 when the id names no window.
int Win_Get_Foreign_Client_Rect(unsigned long id, Win_Rect* rect);
int Win_Client_To_Screen(Win_Window window, int* x, int* y);
// A picture of width x height drawn for the window and scaled by the display to fill its client
// area (0 x 0: one picture pixel per window pixel, the start). While it is set the program sees
// the picture as the window: the client rectangle is the picture's size and lies at the screen's
// origin. Win_Get_Real_Client_Rect always gives the area the window has.
void Win_Set_Picture_Size(Win_Window window, int width, int height);
int Win_Get_Picture_Size(Win_Window window, int* width, int* height);
int Win_Get_Real_Client_Rect(Win_Window window, Win_Rect* rect);
int Win_Move_Window(Win_Window window, int x, int y, int width, int height);
int Win_Get_Window_Rect(Win_Window window, Win_Rect* rect);
int Win_Set_Kind(Win_Window window, int kind, int with_menu);
int Win_Is_Maximised(Win_Window window);
int Win_Show_Window(Win_Window window, int show);
int Win_Set_Foreground(Win_Window window);
// Height taken by the menu bar at the top of an overlapped window (0 when none).
int Win_Menu_Height(Win_Window window);

// The queue. Peek removes the message when one is there (1) and pumps SDL events first.
int Win_Peek_Message(Win_Message* message);
int Win_Post_Message(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
void Win_Post_Quit_Message(int code);
int64_t Win_Send_Message(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
int64_t Win_Dispatch_Message(const Win_Message* message);
int64_t Win_Default_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
// Blocks until a message is waiting. 0 on failure.
int Win_Wait_Message();
// Drops every pending message (tests).
void Win_Flush_Messages();

// The accelerator table of the configure window: Ctrl+M gives the command 40074.
struct Win_Accelerator {
    int control;
    int key;
    unsigned command;
};
int Win_Load_Accelerators(const Win_Accelerator* table, int count);
// Turns a matching key message into a command message for its window; 1 when taken.
int Win_Translate_Accelerator(const Win_Message* message);

// Cursor: the arrow is the only cursor the program uses.
int Win_Show_Cursor(int show);
int Win_Cursor_Visible();
// The hourglass while a long job runs (1), the arrow again afterwards (0).
int Win_Set_Wait_Cursor(int waiting);

// 1 when a real display (not SDL's dummy driver) is in use.
int Win_Has_Display();
// Why no display could be opened (no server answered, or only a driver that draws into memory
// was left), or "" while nothing failed.
const char* Win_Video_Failure();

// Children of foreign windows (the preview, and the windows a screen-saver daemon hands us).
// The root window of the default screen; 0 when no X display can be opened.
unsigned long Win_Root_Window_Id();
// Follows the foreign parent of a WIN_KIND_CHILD window: when the parent changes size the child
// takes the new size (and WM_SIZE arrives), when the parent is destroyed WM_CLOSE arrives.
// Only structure events are selected on the parent, which any client may do. 1 on success.
int Win_Watch_Foreign_Parent(Win_Window window);
// 1 once the watched parent (and with it the child) has been destroyed.
int Win_Foreign_Parent_Gone(Win_Window window);
// From now on an X protocol error (a window that vanished while we drew into it) is counted
// instead of ending the process, as Xlib's default handler would.
void Win_Survive_X_Errors();
long Win_X_Error_Count();

#endif
