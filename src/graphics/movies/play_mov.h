// Movie playback: one movie at a time, decoded into a 32-bit texture as its frames fall due and
// drawn as a quad; the streamed background movies of the front end; the intro player.
//
// A movie keeps its own time from the moment it opens: each update shows the newest frame whose
// time has come (frames that fell due between two updates are passed over) and feeds the sound
// a little ahead of the picture. While a streamed movie plays, the file layer refuses opens.
// Game thread only.
#pragma once

#include <cstdint>
#include <span>

#include "host/host_keys.h"

struct t_screen;

inline constexpr int32_t MOVIE_TEXTURE_SIDE_MIN = 32;    // pixels
inline constexpr int32_t MOVIE_TEXTURE_SIDE_MAX = 2048;  // pixels: larger movies are refused

// The player's start-up: its shutdown step and the file layer's streaming query.
void load_wmv_library();

// 1 when the movie plays; 0 when it cannot be decoded or is larger than the texture allows (the
// debug log names the file and the reason). A missing file, or a name ending in neither "avi"
// nor "wmv", is fatal. An open movie is closed first.
int32_t open_movie(const char* file_name, int32_t loop);
// 1 while the movie goes on, 0 once it has ended (a looping movie starts again instead).
int32_t update_movie_frame();
// Draws the shown frame into the rectangle (display pixels); nothing before the first frame.
void draw_movie(float left, float top, float right, float bottom, uint32_t diffuse, int32_t unused);
void restart_movie();
void close_movie();
void close_movie_and_clear_frame();

// The shown frame, for drawing and for tests.
struct t_movie_picture {
    int32_t width;                  // pixels of the movie
    int32_t height;                 // pixels
    int32_t texture_width;          // power of two, MOVIE_TEXTURE_SIDE_MIN to MAX
    int32_t texture_height;         // power of two
    int32_t frames_shown;           // frames copied to the texture since the movie opened
    double frame_time;              // seconds into the movie of the shown frame
    std::span<const uint8_t> rgba;  // the shown frame: height rows of width RGBA pixels, top first
    t_screen* texture;              // 32-bit, texture_width x texture_height
};
// All zero while no movie is open.
t_movie_picture get_movie_picture();

// One corner of the movie's quad, in the screen-space vertex layout of the 2D drawing.
struct t_movie_vertex {
    float x, y;  // display pixels
    float z;     // depth
    float rhw;   // reciprocal of w
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};
// The quad draw_movie draws: corners top-left, top-right, bottom-right, bottom-left. Its texture
// coordinates cover the movie's own pixels, never the texture's padding.
struct t_movie_quad {
    t_movie_vertex corners[4];
};
t_movie_quad make_movie_quad(float left, float top, float right, float bottom, uint32_t diffuse);

// Streamed movies. `set_movie_streams_off` takes the "nostream" switch: no stream starts.
void set_movie_streams_off(int32_t off);
// Plays the name with "wmv" as its extension, looping. Fatal while asynchronous loads are pending.
void start_movie_stream(const char* file_name);
void stop_movie_stream();
void update_movie_stream();
void restart_movie_stream();
void draw_movie_stream(float left, float top, float right, float bottom, uint32_t diffuse, int32_t unused);
int32_t movie_stream_playing();
// Kept for the front end; the movie plays on either way.
void pause_movie_stream();
void resume_movie_stream();
int32_t movie_stream_paused();

// Plays the movie once, full screen, on its own input layer; Return stops it.
void play_intro_movie(const char* file_name);
inline constexpr int32_t INTRO_STOP_KEY = KEY_RETURN;

// Entries of the front end's frame-sequence movies, which play nothing.
int32_t stream_movie_is_open();
int32_t stream_movie_has_ended();
int32_t has_movie_stream_ended();
int32_t advance_movie_frame();
void draw_movie_frame();
void finish_movie_stream();

// The front end's list of movie nodes, each owning a buffer from the memory manager.
struct t_movie_node {
    t_movie_node* previous;
    t_movie_node* next;
    uint8_t* buffer;
};
t_movie_node* get_movie_node_list();
void clear_movie_node_list();
// Appends a node owning the buffer (allocate_memory) at the end of the list.
t_movie_node* add_movie_node(uint8_t* buffer);
// Unlinks the node, keeping the list's head and tail right, and frees its buffer and itself.
void unlink_and_free_node(t_movie_node* node);
