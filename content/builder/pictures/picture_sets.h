// Every picture file the front end and the HUD load, by topic. Each topic adds its pictures to
// the list; the builder writes them all and the contact sheet shows them.
#pragma once

#include "pictures/picture_sources.h"
#include "pictures/picture_style.h"

void add_button_and_bar_pictures(t_picture_list& list);  // buttons, bars, sliders
void add_icon_and_flag_pictures(t_picture_list& list);   // icons, flags, set-up and mode pictures
void add_background_pictures(t_picture_list& list);      // backdrops, boot, loading, victory
void add_logo_pictures(t_picture_list& list, const t_picture_sources& sources);  // tracks, teams
void add_event_and_people_pictures(t_picture_list& list,
                                   const t_picture_sources& sources);  // challenges, managers
void add_hud_pictures(t_picture_list& list);                           // the race's head-up display
void add_track_pictures(t_picture_list& list, const t_picture_sources& sources);  // pictures, maps

t_picture_list list_game_pictures(const t_picture_sources& sources);

// The game's name as its logo: spaced capitals leaning forward over an accent sweep, centred on
// (centre_x, baseline) and `width` wide.
void draw_game_wordmark(cairo_t* cairo, double centre_x, double baseline, double width, double alpha = 1.0);
// The front end's backdrop: night gradient, speed lines and a faint sweep of road.
void paint_backdrop(cairo_t* cairo, double width, double height, uint32_t seed);
// The circuit's centre line fitted into the box with its aspect kept; false without a layout.
bool add_circuit_path(cairo_t* cairo, const t_track_art& track, double x, double y, double width,
                      double height);
// Two colours of a team's own, the same on every run.
t_rgb team_colour(const t_team_art& team, int32_t which);
// A flag of the flags folder by its name ("uk", "germany", ...), filling the box.
void paint_country_flag(cairo_t* cairo, double width, double height, const std::string& name);
// Where a world point lies in the box that add_circuit_path fits the circuit into.
void fit_circuit_point(const t_track_art& track, double x, double y, double width, double height,
                       float world_x, float world_z, double& px, double& py);
