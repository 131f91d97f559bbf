// Sounds and music synthesised from small text scores (see content/sounds/*.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct t_rendered_sound {
    std::vector<float> samples;  // interleaved, -1 to 1
    int32_t channels;
    int32_t sample_rate;  // samples per second
};

// Parses and renders a score; on a fault returns false with the line and reason in `error`.
bool render_sound_score(const std::string& text, t_rendered_sound& sound, std::string& error);
