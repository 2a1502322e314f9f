// Shared between the platform's own files only: the SDL objects behind our handles.
#ifndef QUILLORNE_PLATFORM_SDL_INTERNAL_H
#define QUILLORNE_PLATFORM_SDL_INTERNAL_H

#include <SDL.h>
#include "platform/window.h"

// Starts SDL's video (and events) once per process; 1 on success.
int Platform_Init_Video();
// The SDL window behind one of our windows (null for none).
SDL_Window* Win_Sdl_Window(Win_Window window);
// The window (of ours) that an SDL window id belongs to, or null.
Win_Window Win_From_Sdl_Id(Uint32 id);

// A renderer for the window: SDL's software renderer where OpenGL would be drawn by the
// processor anyway (decided without making an OpenGL context), else SDL's first choice.
SDL_Renderer* Win_Create_Renderer(SDL_Window* window);

#endif
