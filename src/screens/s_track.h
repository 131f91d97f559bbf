// The track select screen: one track at a time (logo, picture, country, name, length, fastest lap
// and its holder), stepped through with Left and Right, picked with the track button. When the
// game has just unlocked a track, the same screen announces it instead and only lets the player
// acknowledge it.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t TRACK_SCREEN_NUMBER = 40;

void create_track_screen();
// The overlay's registration: Left and Right step the track, Triangle and 280 go back.
void register_track_keys();

// What the screen shows now, for the screen's own tests and the challenge screen.
int32_t get_track_screen_track();
int32_t is_track_screen_in_new_track_mode();
// The locked text of a track: none (0) for tracks 0 to 4; a track above 11 is fatal.
int32_t get_locked_track_text(int32_t track);
// The picture of the country's flag (the country model), or -1 for a country without one.
int32_t get_track_country_picture(int32_t country);
// The objects the screen fills, for its tests.
struct t_track_screen_parts {
    t_ui_object* track_button;
    t_ui_object* picture;
    t_ui_object* country[2];
    t_ui_object* name;
    t_ui_object* length_value;
    t_ui_object* fastest_lap_value;
    t_ui_object* record_holder;
    t_ui_object* locked_text;
    t_ui_object* lock;
    t_ui_object* new_track_badge;
};
const t_track_screen_parts& get_track_screen_parts();

void track_screen_previous(t_input_event& event);
void track_screen_next(t_input_event& event);
void track_screen_back(t_input_event& event);
void track_screen_accept(t_ui_object* button, int32_t argument);
