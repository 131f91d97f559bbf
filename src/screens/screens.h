// The front end's screens: every screen record, made once at start-up and kept for the whole
// run, and the screen path of each game type that the front end walks.
//
// A screen is known by its record, never by its number (numbers repeat: 13 is shared by the three
// controls screens, 21 by the team manager and the track preview). Each screen module's create
// function makes its record with create_screen and stores it in its global below; the path table
// holds those same records.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ui/ui_object.h"

// The screen records, in creation order. A record stays null until its screen module creates it.
extern t_ui_object* s_main_menu;
extern t_ui_object* s_gtype;
extern t_ui_object* s_team;
extern t_ui_object* s_track;
extern t_ui_object* s_career_hub;
extern t_ui_object* s_champ;
extern t_ui_object* s_race_over;
extern t_ui_object* s_race;
extern t_ui_object* s_num_pl;
extern t_ui_object* s_ropt;
extern t_ui_object* s_option;
extern t_ui_object* s_result;
extern t_ui_object* s_ca_rec;
extern t_ui_object* s_assist;
extern t_ui_object* s_ctrls;
extern t_ui_object* s_pcctrl;
extern t_ui_object* s_csetup;
extern t_ui_object* s_pl_nam;
extern t_ui_object* s_chall;
extern t_ui_object* s_vopt;
extern t_ui_object* s_lap_times;
extern t_ui_object* s_best;
extern t_ui_object* s_manage;
extern t_ui_object* s_gopt;
extern t_ui_object* s_memcrd;
extern t_ui_object* s_butcfg;
extern t_ui_object* s_kbctrl;
extern t_ui_object* s_blank;  // number 19, without a build callback: shown while the autosave loads
extern t_ui_object* s_autosv;
extern t_ui_object* s_rceng;
extern t_ui_object* s_skill;
extern t_ui_object* s_sopt;
extern t_ui_object* s_csmenu;
extern t_ui_object* s_csmain;
extern t_ui_object* s_victory;
extern t_ui_object* s_track_preview;
extern t_ui_object* s_start;

inline constexpr int32_t BLANK_SCREEN_NUMBER = 19;

// Every screen record above by its name, in the order above; a record is null until its module
// creates it. For tools that walk all screens, such as the picture tour.
struct t_named_screen_record {
    const char* name;
    t_ui_object* const* record;
};
std::span<const t_named_screen_record> get_named_screen_records();

inline constexpr int32_t SCREEN_PATH_GAME_TYPES = 6;  // game types 0 to 5; 3 and 4 have no path
inline constexpr int32_t SCREEN_PATH_LENGTH = 14;
using t_screen_path = std::array<t_ui_object*, SCREEN_PATH_LENGTH>;

// Per game type the screens the front end walks, from slot 0; the slots after a row's last
// screen are empty (null). Filled once by fill_screen_paths and read-only afterwards.
extern std::array<t_screen_path, SCREEN_PATH_GAME_TYPES> screen_path_table;

// Set by the code that must redirect the next step of the path: the next call of
// next_screen_on_path returns it, whatever the current screen, and empties it.
extern t_ui_object* screen_path_override;

// Creates every screen in its order (the screens, the in-game menu, the HUD, the car-tuning
// overlay, the popup box and the error box), then fills the path table. Once, from ui_init.
void create_all_screens();

// Empties every slot and writes the rows of game types 0, 1, 2 and 5 from the screen records.
void fill_screen_paths();

// The screen after `current` on the current game type's path, or null when there is none.
t_ui_object* next_screen_on_path(t_ui_object* current);

// True once the main menu exists: without it the front end has no screen to show.
bool front_end_has_screens();
