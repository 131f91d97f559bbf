// The players of a session: one per human player, made after the grid cars and the TV camera
// list, each with its car (and the car's physics) and a chase camera that views it; without human
// players one that watches through the TV director.
//
// The player keeps its id, the race engineer's radio state and its emotion display; it is a child
// of the race (LIST_TYPE_PLAYER) and of the race phase, and owns its car, camera and mirror lists.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

void register_player_entity_class();

// The player's rear-view mirror panel on the head-up display, as fractions of the screen; the HUD
// installs the query. Without one a mirror has no area on the screen.
struct t_mirror_panel {
    float x_start;
    float y_start;
    float width;
    float height;
};
using t_mirror_panel_query = t_mirror_panel (*)(int32_t player_id);
void set_player_mirror_panel_query(t_mirror_panel_query query);
void setup_race_players(int32_t human_players);
// The player's camera, looking at the player's car with the full screen, and its rear-view
// mirror camera in the HUD's mirror panel.
void set_player_viewports(t_entity* player);
// For players 0 to count - 1, at each set-up of the session: the emotion display off, the camera
// back on the player's own car in the view the player has chosen (TV while a replay plays; a
// free-roaming or TV choice becomes the chase view), each followed by a camera update. Behind a
// menu (the in-game input layer not pushed) the camera shows the track view instead.
void reattach_player_cameras(int32_t count);

// What the player needs of its car's physics; the car physics installs them. Each may be null.
struct t_player_car_physics_hooks {
    void (*create)(t_entity* car);           // when the players are set up
    void (*request_reset)(t_entity* car);    // at the pit exit
    void (*fit_fresh_tyres)(t_entity* car);  // at the pit exit after a stop
};
void set_player_car_physics_hooks(const t_player_car_physics_hooks& hooks);
const t_player_car_physics_hooks& get_player_car_physics_hooks();

// Installs the player's pit-exit steps into the car's frame steps, car links and race services;
// at start-up.
void install_player_links();
