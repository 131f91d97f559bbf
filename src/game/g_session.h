// The race session's life cycle: leaving the front end, starting a session on the current track
// in the chosen weather, ending it, and returning to the front end; with the loading pictures
// that cover the change and the cockpit of the player's car.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"

struct t_texture_graphic;
struct t_track_data;

// The texture groups that the display memory keeps in each mode; the loading pictures are in all
// three.
enum t_texture_group_mask : uint32_t {
    TEXTURE_GROUP_FRONT_END = 1,
    TEXTURE_GROUP_RACE = 2,
    TEXTURE_GROUP_LOADING = 4,
    TEXTURE_GROUP_ALL = 7,
};

enum t_loading_picture : int32_t {
    LOADING_PICTURE_BACKGROUND,
    LOADING_PICTURE_BAR_GRADIENT,
    LOADING_PICTURE_BAR_FILL,
    LOADING_PICTURE_BAR_OUTLINE,
    LOADING_PICTURE_LOGO,
    LOADING_PICTURE_COUNT,
};

inline constexpr std::size_t COCKPIT_NAME_CAPACITY = 16;  // bytes, with the terminator

struct t_session_state {
    t_texture_graphic* loading_pictures[LOADING_PICTURE_COUNT];  // kept for the whole run
    t_3d_object_id cockpit;                                      // NO_3D_OBJECT when none is loaded
    char cockpit_name[COCKPIT_NAME_CAPACITY];
    t_track_data* track_data;  // of the running session, else null
    t_entity* camera;          // the camera the main view is drawn from, else null
    int32_t running;           // 1 from start_race_session to end_race_session
};

extern t_session_state session_state;

// Loads each loading picture that is not loaded yet.
void load_loading_screen_graphics();
void free_loading_screen_graphics();
const char* get_loading_picture_name(int32_t picture, int32_t video_standard);

void leave_front_end();
void start_race_session();
void end_race_session();
void return_to_front_end();

// The cockpit database "3ddata\\cockpits\\<name>" (or "3ddata\\cockpits.xb\\<name>" with the
// packed cockpits); fatal while a movie streams.
void load_cockpit(const char* name);
void unload_cockpit();

// The folder that a session on the track in the weather loads: the weather's own, or the
// track's normal folder when the track has none for that weather (the weather setting is then
// set back to 0). Null when the track is unknown.
const char* choose_session_track_folder(int32_t track_index, int32_t weather);

// The race entity's calls into the car class and the game flow's session steps, installed once
// at start-up.
void install_game_flow_race_services();

t_entity* get_session_camera();
void set_session_camera(t_entity* camera);

// Empties the input queue: keys pressed while loading never reach what follows.
void swallow_pending_input();
