// For the host's own modules: the game window's SDL handle.
#pragma once

struct SDL_Window;

// Null before host_create_main_window and after host_destroy_main_window.
SDL_Window* host_main_sdl_window();
