// The sound-effect class: an entity that owns the voices of one sound source of the race and
// mixes them once a frame in the sound-effect phase. A car's (sub-type 0) hangs under its car and
// plays its 20 car samples; the race's (sub-type 1) hangs under the race entity and plays the 29
// environment samples. Each slot has a voice, a volume and a rate per listener (player 0 and 1).
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_sound_channel;
struct t_sound_offer;

enum t_sound_effect_type : int32_t {
    SOUND_EFFECT_CAR = 0,
    SOUND_EFFECT_RACE = 1,
    SOUND_EFFECT_SILENT = 2,  // updated as nothing
};

inline constexpr int32_t SOUND_EFFECT_LISTENERS = 2;

void register_sound_effect_entity_class();
void register_sound_effect_messages();

// Makes the slot tables and the voices of the sound effect's sub-type; fatal for another sub-type
// ("SOUNDEFF: Unknown sound type %d"). For a car sound effect, `owner` is its car.
void create_sound_effect(t_entity* sound_effect, t_entity* owner);
// The voices a human's car adds: the cockpit's engine, intake, wind and surface samples.
void setup_player_car_sounds(t_entity* car);
// Stops and frees every voice of both sets.
void stop_sound_effect_voices(t_entity* sound_effect);

// The race's one sound effect (sub-type 1) under the race entity, its old voices stopped first.
void create_race_sound_effect(t_entity* race);
// What a slot gives the voice lists: each listener's voice, volume, rate and the range.
bool get_sound_effect_offer(t_entity* sound_effect, int32_t slot, t_sound_offer& out);

// The slot tables, for the mixing and the tests. Null where there are none.
int32_t get_sound_effect_slot_count(t_entity* sound_effect);
float* get_sound_effect_volumes(t_entity* sound_effect, int32_t listener);
int32_t* get_sound_effect_frequencies(t_entity* sound_effect, int32_t listener);
t_sound_channel* get_sound_effect_voice(t_entity* sound_effect, int32_t listener, int32_t slot);
bool sound_effect_has_voice_sets(t_entity* sound_effect);
