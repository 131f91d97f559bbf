#include "screens/screens.h"

#include <span>

#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat_keys.h"
#include "platform/log.h"
#include "screens/i_modify.h"
#include "screens/s_assist.h"
#include "screens/s_autosv.h"
#include "screens/s_best.h"
#include "screens/s_butcfg.h"
#include "screens/s_ca_rec.h"
#include "screens/s_career_hub.h"
#include "screens/s_chall.h"
#include "screens/s_champ.h"
#include "screens/s_csetup.h"
#include "screens/s_csmain.h"
#include "screens/s_csmenu.h"
#include "screens/s_ctrls.h"
#include "screens/s_gears.h"
#include "screens/s_gopt.h"
#include "screens/s_gtype.h"
#include "screens/s_kbctrl.h"
#include "screens/s_lap_times.h"
#include "screens/s_main_menu.h"
#include "screens/s_manage.h"
#include "screens/s_memcrd.h"
#include "screens/s_num_pl.h"
#include "screens/s_option.h"
#include "screens/s_pcctrl.h"
#include "screens/s_pl_nam.h"
#include "screens/s_race.h"
#include "screens/s_race_over.h"
#include "screens/s_rceng.h"
#include "screens/s_rceng_laps.h"
#include "screens/s_result.h"
#include "screens/s_ropt.h"
#include "screens/s_skill.h"
#include "screens/s_sopt.h"
#include "screens/s_start.h"
#include "screens/s_team.h"
#include "screens/s_track.h"
#include "screens/s_track_preview.h"
#include "screens/s_victory.h"
#include "screens/s_vopt.h"
#include "ui/a_error.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_object.h"

t_ui_object* s_main_menu = nullptr;
t_ui_object* s_gtype = nullptr;
t_ui_object* s_team = nullptr;
t_ui_object* s_track = nullptr;
t_ui_object* s_career_hub = nullptr;
t_ui_object* s_champ = nullptr;
t_ui_object* s_race_over = nullptr;
t_ui_object* s_race = nullptr;
t_ui_object* s_num_pl = nullptr;
t_ui_object* s_ropt = nullptr;
t_ui_object* s_option = nullptr;
t_ui_object* s_result = nullptr;
t_ui_object* s_ca_rec = nullptr;
t_ui_object* s_assist = nullptr;
t_ui_object* s_ctrls = nullptr;
t_ui_object* s_pcctrl = nullptr;
t_ui_object* s_csetup = nullptr;
t_ui_object* s_pl_nam = nullptr;
t_ui_object* s_chall = nullptr;
t_ui_object* s_vopt = nullptr;
t_ui_object* s_lap_times = nullptr;
t_ui_object* s_best = nullptr;
t_ui_object* s_manage = nullptr;
t_ui_object* s_gopt = nullptr;
t_ui_object* s_memcrd = nullptr;
t_ui_object* s_butcfg = nullptr;
t_ui_object* s_kbctrl = nullptr;
t_ui_object* s_blank = nullptr;
t_ui_object* s_autosv = nullptr;
t_ui_object* s_rceng = nullptr;
t_ui_object* s_skill = nullptr;
t_ui_object* s_sopt = nullptr;
t_ui_object* s_csmenu = nullptr;
t_ui_object* s_csmain = nullptr;
t_ui_object* s_victory = nullptr;
t_ui_object* s_track_preview = nullptr;
t_ui_object* s_start = nullptr;

std::array<t_screen_path, SCREEN_PATH_GAME_TYPES> screen_path_table = {};
t_ui_object* screen_path_override = nullptr;

namespace {

// The two modal boxes live under the main menu and are moved over whichever screen is active.
void create_front_end_boxes()
{
    create_popup_box(s_main_menu);
    create_error_box(s_main_menu);
}

// Without a build callback nothing colours it: it is black like the fade that the main menu comes
// in from, with the loading line of the loading picture while the autosave is read.
void create_blank_screen()
{
    s_blank = create_screen(BLANK_SCREEN_NUMBER, nullptr);
    set_ui_attributes(s_blank, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 255)});
    create_ui_object(UI_TYPE_TEXT,
                     {ui_attr(UI_ATTR_PARENT, s_blank), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.85f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.075f), ui_int(UI_ATTR_MAIN_FONT, 1),
                      ui_int(UI_ATTR_JUSTIFICATION, 0), ui_int(UI_ATTR_TEXT_ID, TXT_MEMCARD_LOADING),
                      ui_rgba(UI_ATTR_TEXT_COLOUR, 157, 174, 200, 255)});
}

using t_screen_create_function = void (*)();

// The order in which the front end is made. The popup box, the error box and the team screen's
// gears popup need their parent screens, so they come last. A screen joins this table, in its
// place, when its module is written.
constexpr t_screen_create_function SCREEN_CREATION_ORDER[] = {
    create_main_menu_screen,      create_gtype_screen,          create_team_screen,
    create_track_screen,          create_career_hub_screen,     create_champ_screen,
    create_race_over_screen,      create_race_screen,           create_num_players_screen,
    create_race_options_screen,   create_options_screen,        create_result_screen,
    create_career_records_screen, create_assists_screen,        create_ctrls_screen,
    create_pcctrl_screen,         create_car_setup_screen,      create_player_name_screen,
    create_challenge_screen,      create_visual_options_screen, create_lap_times_screen,
    create_best_laps_screen,      create_car_tuning_screens,    create_team_manager_screen,
    create_game_options_screen,   create_memory_card_screen,    create_butcfg_screen,
    create_kbctrl_screen,         create_blank_screen,          create_autosave_screen,
    create_rceng_screen,          create_rceng_laps_screen,     create_skill_screen,
    create_sopt_screen,           create_csmenu_screen,         create_csmain_screen,
    create_victory_screen,        create_track_preview_screen,  create_start_screen,
    create_gears_popup,           create_front_end_boxes,
};

// The rows by game type, as addresses of the screen records so that the table can be written
// before the screens exist; a null entry ends a row.
using t_path_row = std::array<t_ui_object* const*, SCREEN_PATH_LENGTH>;

constexpr t_path_row SINGLE_RACE_PATH = {&s_num_pl, &s_skill,     &s_team,      &s_track,
                                         &s_ropt,   &s_race,      &s_lap_times, &s_result,
                                         &s_champ,  &s_race_over, &s_main_menu};
constexpr t_path_row CAREER_PATH = {&s_skill,         &s_pl_nam,    &s_manage, &s_victory,   &s_career_hub,
                                    &s_track_preview, &s_team,      &s_race,   &s_lap_times, &s_result,
                                    &s_champ,         &s_race_over, &s_manage, &s_career_hub};
constexpr t_path_row TIME_TRIAL_PATH = {&s_team, &s_track, &s_race, &s_lap_times, &s_race};
constexpr t_path_row CHALLENGE_PATH = {&s_chall, &s_team,      &s_race, &s_lap_times, &s_result,
                                       &s_champ, &s_race_over, &s_race, &s_victory,   &s_chall};

struct t_path_source {
    int32_t game_type;
    const t_path_row* row;
};

constexpr t_path_source PATH_SOURCES[] = {
    {GAME_TYPE_SINGLE_RACE, &SINGLE_RACE_PATH},
    {GAME_TYPE_CHAMPIONSHIP, &CAREER_PATH},
    {GAME_TYPE_TIME_TRIAL, &TIME_TRIAL_PATH},
    {GAME_TYPE_CHALLENGE, &CHALLENGE_PATH},
};

}  // namespace

void create_all_screens()
{
    for (const t_screen_create_function create : SCREEN_CREATION_ORDER) {
        create();
    }
    fill_screen_paths();
}

void fill_screen_paths()
{
    for (t_screen_path& row : screen_path_table) {
        row.fill(nullptr);
    }
    for (const t_path_source& source : PATH_SOURCES) {
        if (source.game_type < 0 || source.game_type >= SCREEN_PATH_GAME_TYPES) {
            fatal_error("screens.c: don't have game type path for game type");
        }
        t_screen_path& row = screen_path_table[static_cast<std::size_t>(source.game_type)];
        for (std::size_t slot = 0; slot < SCREEN_PATH_LENGTH && (*source.row)[slot] != nullptr; ++slot) {
            row[slot] = *(*source.row)[slot];
        }
    }
}

t_ui_object* next_screen_on_path(t_ui_object* current)
{
    if (screen_path_override != nullptr) {
        t_ui_object* next = screen_path_override;
        screen_path_override = nullptr;
        return next;
    }
    const int32_t game_type = get_game_type();
    if (game_type < 0 || game_type >= SCREEN_PATH_GAME_TYPES || current == nullptr) {
        return nullptr;
    }
    const t_screen_path& row = screen_path_table[static_cast<std::size_t>(game_type)];
    if (current == s_gtype) {
        return row[0];
    }
    if (current == s_race && get_session_type() != SESSION_TYPE_RACE) {
        return get_session_type() == SESSION_TYPE_QUALIFYING ? s_result : s_lap_times;
    }
    // The first place of the screen counts: a screen standing twice continues from its first.
    for (std::size_t slot = 0; slot + 1 < SCREEN_PATH_LENGTH; ++slot) {
        if (row[slot] == current) {
            return row[slot + 1];
        }
    }
    return nullptr;
}

namespace {

constexpr t_named_screen_record NAMED_SCREEN_RECORDS[] = {
    {"s_main_menu", &s_main_menu},
    {"s_gtype", &s_gtype},
    {"s_team", &s_team},
    {"s_track", &s_track},
    {"s_career_hub", &s_career_hub},
    {"s_champ", &s_champ},
    {"s_race_over", &s_race_over},
    {"s_race", &s_race},
    {"s_num_pl", &s_num_pl},
    {"s_ropt", &s_ropt},
    {"s_option", &s_option},
    {"s_result", &s_result},
    {"s_ca_rec", &s_ca_rec},
    {"s_assist", &s_assist},
    {"s_ctrls", &s_ctrls},
    {"s_pcctrl", &s_pcctrl},
    {"s_csetup", &s_csetup},
    {"s_pl_nam", &s_pl_nam},
    {"s_chall", &s_chall},
    {"s_vopt", &s_vopt},
    {"s_lap_times", &s_lap_times},
    {"s_best", &s_best},
    {"s_manage", &s_manage},
    {"s_gopt", &s_gopt},
    {"s_memcrd", &s_memcrd},
    {"s_butcfg", &s_butcfg},
    {"s_kbctrl", &s_kbctrl},
    {"s_blank", &s_blank},
    {"s_autosv", &s_autosv},
    {"s_rceng", &s_rceng},
    {"s_skill", &s_skill},
    {"s_sopt", &s_sopt},
    {"s_csmenu", &s_csmenu},
    {"s_csmain", &s_csmain},
    {"s_victory", &s_victory},
    {"s_track_preview", &s_track_preview},
    {"s_start", &s_start},
};

}  // namespace

std::span<const t_named_screen_record> get_named_screen_records()
{
    return NAMED_SCREEN_RECORDS;
}

bool front_end_has_screens()
{
    return s_main_menu != nullptr;
}
