// Which positional sounds may sound this frame. Every frame the sound effects offer their voices
// to each listener (the race's players, by player id); each listener keeps, per category, the
// loudest few after the attenuation of its camera, and at the end of the frame those voices play
// and the others fall silent. The lists are then emptied, to be filled again next frame.
#pragma once

#include <array>
#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_sound_channel;
struct t_entity;

inline constexpr int32_t SOUND_LISTENER_COUNT = 2;
inline constexpr int32_t SOUND_CATEGORY_COUNT = 4;
inline constexpr int32_t VOICE_LIST_POOL_SIZE = 20;   // entries per listener and category
inline constexpr float VOICE_SILENT_VOLUME = 0.004f;  // at or below: not heard
inline constexpr float SOUND_MIN_DISTANCE = 100.0f;   // metres, the shortest audible range
inline constexpr float SOUND_MAX_DISTANCE = 100000.0f;

// The categories and how many sounds each keeps per listener.
enum t_sound_category : int32_t {
    SOUND_CATEGORY_ENGINE = 0,   // 20: engines, gearboxes, intakes, wind
    SOUND_CATEGORY_TYRES = 1,    // 10: surface and tyre noises
    SOUND_CATEGORY_EFFECTS = 2,  // 5: crashes, gear changes and the other one-shots
    SOUND_CATEGORY_AMBIENT = 3,  // 5: crowd and public address
};

// One sound as each listener would hear it before attenuation.
struct t_sound_offer {
    std::array<t_sound_channel*, SOUND_LISTENER_COUNT> channels;  // null: not for that listener
    std::array<float, SOUND_LISTENER_COUNT> volumes;              // 0 to 1
    std::array<int32_t, SOUND_LISTENER_COUNT> frequencies;        // samples per second
    std::array<float, SOUND_LISTENER_COUNT> distances;            // metres, the audible range
    t_vector3 position;
    t_vector3 velocity;  // metres per second
};

// Offers the sound to each listener that has a player and a camera; 1 when a list took it.
int32_t offer_sound_to_listeners(int32_t category, const t_sound_offer& offer, int32_t value);
// 1 when the listener's list of the category took the channel at that (attenuated) volume.
int32_t offer_sound_to_voice_list(int32_t listener, int32_t category, t_sound_channel* channel, int32_t value,
                                  float volume);
// Slot `slot` of a sound effect at the point given: its per-listener voices, volumes, rates and
// range come from the sound effect. 0 when it has no voice there.
int32_t play_entity_sound_effect(t_entity* sound_effect, int32_t category, int32_t slot,
                                 const t_vector3& position, const t_vector3& velocity);
// End of frame: kept voices that are quiet start, the others stop; then every list is emptied.
void commit_sound_voice_lists();
void reset_sound_voice_lists();

// The list as it stands, quietest first, for the tests.
int32_t get_voice_list_length(int32_t listener, int32_t category);
float get_voice_list_volume(int32_t listener, int32_t category, int32_t position);
t_sound_channel* get_voice_list_channel(int32_t listener, int32_t category, int32_t position);
