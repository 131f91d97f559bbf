#include "screens/s_ropt.h"

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "game/translat.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "screens/fe_sounds.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_ropt event overlay";
constexpr int32_t WET_WEATHER = WEATHER_WET;

struct t_race_options_state {
    t_ui_object* buttons[RACE_OPTION_BUTTON_COUNT];
    float repeat_timer;  // seconds
};
t_race_options_state race_options{};

// The weather texts by track: the track's usual conditions, then its other ones. A track without
// the other conditions has none (0).
struct t_weather_texts {
    int32_t usual;
    int32_t other;
};
constexpr t_weather_texts WEATHER_TEXTS[TRACK_COUNT] = {
    {TXT_WEATHER_DRY, TXT_WEATHER_WET},
    {TXT_WEATHER_DRY, TXT_WEATHER_WET},
    {TXT_WEATHER_DRY, TXT_WEATHER_WET},
    {TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
    {TXT_WEATHER_CLEAR, TXT_WEATHER_FOGGY},
    {TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
    {TXT_WEATHER_DAY, 0},
    {TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
    {TXT_WEATHER_DAY, 0},
    {TXT_WEATHER_DAY, 0},
    {TXT_WEATHER_DAY, 0},
    {TXT_WEATHER_EVENING, 0},
};

bool track_has_wet_directory(int32_t track)
{
    return get_track_directory_for_weather(track, WET_WEATHER) != nullptr;
}

int32_t highlighted_button_number()
{
    const t_ui_object* highlight = find_player_highlight_in_screen(0, s_ropt);
    return highlight != nullptr ? ui_common(highlight).number : -1;
}

void set_value_text(int32_t button, const char16_t* text)
{
    set_ui_attributes(get_slider_value_text(race_options.buttons[button]), {ui_attr(UI_ATTR_TEXT, text)});
}

const char16_t* field_size_text(int32_t type, t_screen_text& line)
{
    constexpr int32_t CATEGORY_TEXTS[] = {TXT_CATEGORY_A, TXT_CATEGORY_B, TXT_CATEGORY_C};
    const t_team_record* team = get_team_by_id(get_player_team_id(0));
    switch (type) {
    case FIELD_SIZE_ALL_CATEGORIES:
        return get_language_text(TXT_FIELD_SIZE_ALL_CARS);
    case FIELD_SIZE_PLAYER_CATEGORY: {
        const int32_t category = team != nullptr ? get_team_category(team) : 0;
        return get_language_text(CATEGORY_TEXTS[category >= 0 && category < 3 ? category : 0]);
    }
    case FIELD_SIZE_PLAYER_CATEGORY_TOO:
        append_screen_text(line, team != nullptr ? team->name : nullptr);
        return screen_text(line);
    case FIELD_SIZE_VERSUS:
        return get_language_text(TXT_FIELD_SIZE_VERSUS);
    default:
        break;
    }
    fatal_error("s_ropt: no text for field size type");
}

void step_laps(int32_t direction)
{
    const bool extreme = get_skill_level() == SKILL_LEVEL_EXTREME;
    const int32_t lower = extreme ? EXTREME_RACE_LAPS_MINIMUM : RACE_LAPS_MINIMUM;
    const int32_t upper = extreme ? EXTREME_RACE_LAPS_MAXIMUM : RACE_LAPS_MAXIMUM;
    int32_t laps = get_number_of_laps() + (direction != 0 ? 1 : -1);
    if (laps < lower) {
        set_number_of_laps(lower);
        refresh_race_options();
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    if (laps > upper) {
        laps = upper;
    }
    set_number_of_laps(laps);
    refresh_race_options();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void step_weather()
{
    if (get_weather_setting() != 0) {
        set_weather_setting(0);
    } else if (track_has_wet_directory(get_current_track_index())) {
        set_weather_setting(WET_WEATHER);
    }
    refresh_race_options();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void step_field_size(int32_t direction)
{
    const int32_t type = get_race_option_flag() + (direction != 0 ? 1 : -1);
    set_race_option_flag(next_valid_field_size(type, direction));
    refresh_race_options();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void press_race_option(t_ui_object* button, int32_t /*argument*/)
{
    if (ui_common(button).number != RACE_OPTION_CONTINUE) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    game_action_next_screen(s_ropt, 1);
}

void race_option_key_down(int32_t direction)
{
    if (highlighted_button_number() == RACE_OPTION_LAPS) {
        race_options.repeat_timer = LAPS_REPEAT_DELAY;
        return;
    }
    race_option_step(direction);
}

// While Left or Right is held the laps step at once, then again after the delay, then at every
// interval.
void race_option_key_held(int32_t direction)
{
    if (highlighted_button_number() != RACE_OPTION_LAPS) {
        return;
    }
    float& timer = race_options.repeat_timer;
    if (timer == LAPS_REPEAT_DELAY || timer == 0.0f) {
        race_option_step(direction);
    }
    timer += frame_timer.frame_time;
    if (timer > LAPS_REPEAT_INTERVAL) {
        timer = 0.0f;
    }
}

void race_option_left(t_input_event& /*event*/)
{
    race_option_key_down(0);
}

void race_option_right(t_input_event& /*event*/)
{
    race_option_key_down(1);
}

void race_option_left_held(t_input_event& /*event*/)
{
    race_option_key_held(0);
}

void race_option_right_held(t_input_event& /*event*/)
{
    race_option_key_held(1);
}

void race_options_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        pop_event(register_race_options_keys);
        return;
    }
    build_screen(screen, TXT_RACE_OPTIONS, 1, SCREEN_KIND_MENU, 3, FOOTER_MODE_ACCEPT, 1);
    // The highlight first: putting it turns every button of the screen back to its normal
    // colours, which would undo the greyed look of a slider disabled before.
    set_highlight_on(0, race_options.buttons[RACE_OPTION_LAPS], 1);
    const int32_t track = get_current_track_index();
    const bool wet_possible = track_has_wet_directory(track);
    set_button_disabled_state(race_options.buttons[RACE_OPTION_WEATHER], wet_possible ? 0 : 1, 0);
    set_button_disabled_state(race_options.buttons[RACE_OPTION_FIELD_SIZE],
                              get_weekend_repeat_flag() != 0 ? 1 : 0, 0);
    refresh_button_layout(race_options.buttons[RACE_OPTION_CONTINUE]);
    push_overlay_event(register_race_options_keys, OVERLAY_NAME);
    set_race_option_flag(next_valid_field_size(get_race_option_flag(), 1));
    if (get_weather_setting() == WET_WEATHER && !wet_possible) {
        set_weather_setting(0);
    }
    refresh_race_options();
}

bool all_players_share(int32_t (*value_of)(int32_t player))
{
    for (int32_t player = 1; player < get_human_player_count(); ++player) {
        if (value_of(player) != value_of(0)) {
            return false;
        }
    }
    return true;
}

bool field_size_valid(int32_t type)
{
    const bool two_players = get_human_player_count() >= 2;
    switch (type) {
    case FIELD_SIZE_VERSUS:
        return two_players;
    case FIELD_SIZE_PLAYER_CATEGORY:
        return !two_players || all_players_share(get_player_category);
    case FIELD_SIZE_PLAYER_CATEGORY_TOO:
        return !two_players || all_players_share(get_player_team_id);
    default:
        return true;
    }
}

}  // namespace

void create_race_options_screen()
{
    s_ropt = create_screen(RACE_OPTIONS_SCREEN_NUMBER, race_options_screen_build);
    constexpr int32_t SLIDER_TEXTS[] = {TXT_OPTIONS_RACE_LENGTH, TXT_OPTIONS_WEATHER_TYPE,
                                        TXT_OPTIONS_FIELD_SIZE};
    for (int32_t number = 0; number < RACE_OPTION_CONTINUE; ++number) {
        race_options.buttons[number] =
            create_slider_button(number, s_ropt, SLIDER_TEXTS[number], press_race_option);
    }
    race_options.buttons[RACE_OPTION_CONTINUE] =
        create_button(RACE_OPTION_CONTINUE, s_ropt, TXT_CONTINUE, press_race_option);
    for (t_ui_object* button : race_options.buttons) {
        set_ui_action(button, UI_ACTION_SELECT, get_button_3d_model);
    }
}

void register_race_options_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, race_option_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, race_option_right);
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_HELD_DOWN, race_option_left_held);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_HELD_DOWN, race_option_right_held);
}

int32_t next_valid_field_size(int32_t type, int32_t upward)
{
    // At most one pass round the four types: type 0 is always valid.
    for (int32_t tries = 0; tries <= FIELD_SIZE_VERSUS + 1; ++tries) {
        if (type > FIELD_SIZE_VERSUS) {
            return FIELD_SIZE_ALL_CATEGORIES;
        }
        if (type < 0) {
            type = FIELD_SIZE_VERSUS;
        }
        if (field_size_valid(type)) {
            return type;
        }
        type += upward != 0 ? 1 : -1;
    }
    return FIELD_SIZE_ALL_CATEGORIES;
}

void race_option_step(int32_t direction)
{
    switch (highlighted_button_number()) {
    case RACE_OPTION_LAPS:
        step_laps(direction);
        break;
    case RACE_OPTION_WEATHER:
        step_weather();
        break;
    case RACE_OPTION_FIELD_SIZE:
        step_field_size(direction);
        break;
    default:
        break;
    }
}

void refresh_race_options()
{
    t_screen_text laps;
    append_screen_number(laps, get_number_of_laps());
    append_screen_ascii(laps, " ");
    append_screen_text(laps, get_language_text(get_number_of_laps() == 1 ? TXT_LAP : TXT_LAPS));
    set_value_text(RACE_OPTION_LAPS, screen_text(laps));
    t_screen_text team_name;
    set_value_text(RACE_OPTION_FIELD_SIZE, field_size_text(get_race_option_flag(), team_name));
    set_value_text(RACE_OPTION_WEATHER, get_language_text(get_race_weather_text(get_current_track_index(),
                                                                                get_weather_setting())));
}

int32_t get_race_weather_text(int32_t track, int32_t weather_setting)
{
    if (weather_setting == 0) {
        if (track < 0 || track >= TRACK_COUNT) {
            fatal_error("s_ropt.c: unknown track to get weather for");
        }
        return WEATHER_TEXTS[track].usual;
    }
    if (track < 0 || track >= TRACK_COUNT || WEATHER_TEXTS[track].other == 0) {
        fatal_error("S_ROPT: unknown alternate track to get weather for");
    }
    return WEATHER_TEXTS[track].other;
}

t_ui_object* get_race_option_button(int32_t button)
{
    return button >= 0 && button < RACE_OPTION_BUTTON_COUNT ? race_options.buttons[button] : nullptr;
}

float get_laps_repeat_timer()
{
    return race_options.repeat_timer;
}
