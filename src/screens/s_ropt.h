// The race options screen: race length in laps, weather and field size, three value sliders that
// Left and Right change (the laps repeat while the key is held), and Continue.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"
#include "ui/ui_object.h"

inline constexpr int32_t RACE_OPTIONS_SCREEN_NUMBER = 32;

enum t_race_option_button : int32_t {
    RACE_OPTION_LAPS = 0,
    RACE_OPTION_WEATHER = 1,
    RACE_OPTION_FIELD_SIZE = 2,
    RACE_OPTION_CONTINUE = 3,
    RACE_OPTION_BUTTON_COUNT = 4,
};

inline constexpr int32_t RACE_LAPS_MINIMUM = 1;
inline constexpr int32_t RACE_LAPS_MAXIMUM = 25;
inline constexpr int32_t EXTREME_RACE_LAPS_MINIMUM = 25;
inline constexpr int32_t EXTREME_RACE_LAPS_MAXIMUM = 99;
inline constexpr float LAPS_REPEAT_DELAY = -0.5f;     // seconds before the laps start repeating
inline constexpr float LAPS_REPEAT_INTERVAL = 0.05f;  // seconds between repeated steps

void create_race_options_screen();
void register_race_options_keys();

// The field-size type from `type` on that the players can race: upward (1) or downward (0).
int32_t next_valid_field_size(int32_t type, int32_t upward);
// Steps the highlighted slider down (0) or up (1).
void race_option_step(int32_t direction);
void refresh_race_options();
// The weather slider's text for the current track and weather setting; unknown tracks are fatal.
int32_t get_race_weather_text(int32_t track, int32_t weather_setting);

t_ui_object* get_race_option_button(int32_t button);
float get_laps_repeat_timer();
