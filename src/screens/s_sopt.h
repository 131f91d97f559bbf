// The sound options: four volume bars (sound effects, the pit radio, the menu music and the race
// music), each changed a tenth at a time with left and right.
#pragma once

#include <cstdint>

inline constexpr int32_t SOPT_SCREEN_NUMBER = 36;
inline constexpr float SOPT_VOLUME_STEP = 0.1f;

enum t_sopt_slider : int32_t {
    SOPT_SLIDER_SOUND = 0,
    SOPT_SLIDER_SPEECH = 1,
    SOPT_SLIDER_MUSIC = 2,
    SOPT_SLIDER_RACE_MUSIC = 3,
    SOPT_SLIDER_COUNT = 4,
};

void create_sopt_screen();

// The volume a slider shows, 0 to 1; any other slider is fatal.
float get_sopt_volume(int32_t slider);
// Moves the slider's volume by the step, kept within 0 to 1.
void change_sopt_volume(int32_t slider, float step);
