// The race's own sounds, made by the builder's code: engine loops of every car make, the gearbox,
// turbo, wind, surface and tyre loops, the crowd and public address loops, and the one-shot
// crashes, gear changes, waste gates, exhaust pops, thuds and rattles. Loops repeat seamlessly:
// every tone in a loop is a whole number of cycles long and the noise is filtered round the loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct t_race_sound {
    std::string path;  // under the game's sounds folder, "collide/scrape1.wav"
    int32_t sample_rate;
    bool loop;
};

// Every race sound, in the order of the game's sound table.
const std::vector<t_race_sound>& race_sound_list();

// Mono samples from -1 to 1 of one sound of the list.
std::vector<float> render_race_sound(const t_race_sound& sound);

// Writes the sounds that are missing or older than the builder; returns the failures.
int build_race_sounds(const std::filesystem::path& game);
