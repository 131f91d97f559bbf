// The names by which data files refer to sound samples: a sample id is the name's position, and
// id n is row n of the game's sound-effect table (its file stem with the folder joined by "_").
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t SOUND_SAMPLE_NAME_COUNT = 318;
inline constexpr int32_t SOUND_SAMPLE_NONE = 0;

// One name more than the count: the list's own counting name closes it.
extern const std::array<const char*, SOUND_SAMPLE_NAME_COUNT + 1> sound_sample_names;
