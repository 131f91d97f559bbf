// Lookups over the players of the session. They walk the lists of the race entity and of the
// players; nothing is stored. The player class itself is still to come.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// The first player of the race's LIST_TYPE_PLAYER whose INT_TYPE_PLAYER_ID is id, or null (also
// without a race).
t_entity* get_player_entity_by_id(int32_t id);
// The first member of the player's LIST_TYPE_PLAYER_CAR.
t_entity* get_player_car_entity(t_entity* player);
// The first member of the player's LIST_TYPE_PLAYER_CAMERA.
t_entity* get_player_camera_entity(t_entity* player);
// The player of the first camera that views the entity; null when no camera views it or that
// camera belongs to no player.
t_entity* get_camera_player(t_entity* entity);

// The car's player (its LIST_TYPE_PLAYER_CAR parent); null for a computer car.
t_entity* get_car_player(t_entity* car);
// What the player's camera looks at; null without a player or camera.
t_entity* get_player_viewed_entity(t_entity* player);
// 1 when some player's camera looks at the entity.
int32_t is_entity_viewed_by_player(t_entity* entity);

// A player's screen area, as fractions of the screen.
struct t_player_viewport {
    float x_start;
    float y_start;
    float x_size;
    float y_size;
    float x_view_percentage;
    float y_view_percentage;
};
// Full screen with split_off set or fewer than two players; halves for two (side by side on a
// wide display), quarters for three or four. More than four players, or a player id outside the
// split, is fatal.
t_player_viewport compute_player_viewport(t_entity* player, int32_t split_off);
// The viewport of the camera's player into the camera's viewport attributes.
void apply_camera_viewport(t_entity* camera, int32_t split_off);
// Every player's first camera: 0 while the race's own input layer is pushed (split views), 1
// once it is popped (menus over the race see full-screen views).
void set_player_cameras_mode(int32_t split_off);

// The mood indicators over every other car for one player: off while the player's display is
// off; otherwise coloured by the other driver's dominant emotion and sized by its rivalry with
// the player's driver. The display update does it for every player.
void update_emotion_indicators(t_entity* player);
void update_player_emotion_display();

// The emotions key of the in-race layer: flips the display of the event's player.
struct t_input_event;
void toggle_player_emotions(t_input_event& event);

// Per player id: seconds until the player's car leaves the pit lane under its own power.
inline constexpr float PLAYER_PIT_EXIT_DELAY = 3.0f;
void set_player_pit_exit_delay(int32_t player_id);
float get_player_pit_exit_delay(int32_t player_id);
// Counts the car's player's delay down by the frame time; `on_exit` runs once when it runs out.
using t_pit_exit_function = void (*)(t_entity* car);
void update_player_pit_exit_delay(t_entity* car, float frame_time, t_pit_exit_function on_exit);
void clear_player_pit_exit_delay(t_entity* car);
void advance_player_pcr_timer(t_entity* player, float frame_time);

// Two players: the one ahead is held back and the one behind helped, by how far apart they are
// (full effect at 700 m) and the skill level. Otherwise the first player's car gets none.
void update_player_catchup(int32_t player_count, int32_t skill_level, float lap_length);

// The pit-exit delay ran out: the car's model is reset where the car stands, fresh tyres after a
// stop or in a timed session, the car race state set for the session, and the race engineer told
// when laps have been run. Nothing for a finished car.
void player_exit_pit_lane(t_entity* car);

// The HUD's checks for a car that a player views, each frame: the wrong-way notice while the car
// runs against the track within 25 m of its edge, and a title while the leader is about to lap it.
void update_player_track_progress(t_entity* car);

// 1 when a car a whole lap or more down on the race leader is just in front of it on the road,
// in a session where laps count (not practice, except in a time trial), both cars still racing.
int32_t is_car_about_to_be_lapped(t_entity* car);
