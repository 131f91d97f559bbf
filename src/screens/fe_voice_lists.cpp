#include "screens/fe_voice_lists.h"

#include <algorithm>
#include <cmath>

#include "entity/entity_sound_3d.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/soundeff/se_creat.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "screens/fe_sounds.h"

namespace {

constexpr std::array<int32_t, SOUND_CATEGORY_COUNT> ALLOWED_COUNTS = {20, 10, 5, 5};
// A camera that jumps faster than this has cut to another place: it is not moving.
constexpr float LISTENER_CUT_SPEED = 150.0f;  // metres per second

struct t_voice_entry {
    int32_t in_use;
    int32_t value;  // the caller's own
    float volume;
    t_sound_channel* channel;
    t_voice_entry* next;
};

struct t_listener_motion {
    bool known;
    t_vector3 last_position;  // of the camera at the end of the last frame
};

struct t_voice_lists {
    std::array<int32_t, SOUND_CATEGORY_COUNT> allowed;
    t_voice_entry entries[SOUND_LISTENER_COUNT][SOUND_CATEGORY_COUNT][VOICE_LIST_POOL_SIZE];
    t_voice_entry* first[SOUND_LISTENER_COUNT][SOUND_CATEGORY_COUNT];
    std::array<t_listener_motion, SOUND_LISTENER_COUNT> motion;
};

t_voice_lists lists = {ALLOWED_COUNTS, {}, {}, {}};

bool valid_list(int32_t listener, int32_t category)
{
    return listener >= 0 && listener < SOUND_LISTENER_COUNT && category >= 0 &&
           category < SOUND_CATEGORY_COUNT;
}

void silence(t_sound_channel* channel)
{
    set_sound_channel_volume_and_pan(channel, 0.0f, 0.0f);
    stop_sound_channel(channel);
}

t_voice_entry* free_entry(int32_t listener, int32_t category)
{
    const int32_t allowed =
        std::clamp(lists.allowed[static_cast<std::size_t>(category)], 0, VOICE_LIST_POOL_SIZE);
    for (int32_t i = 0; i < allowed; ++i) {
        t_voice_entry& entry = lists.entries[listener][category][i];
        if (entry.in_use == 0) {
            return &entry;
        }
    }
    return nullptr;
}

t_entity* player_camera(int32_t listener)
{
    t_entity* player = get_player_entity_by_id(listener);
    return player != nullptr ? get_player_camera_entity(player) : nullptr;
}

t_vector3 listener_velocity(int32_t listener, const t_vector3& position)
{
    const t_listener_motion& motion = lists.motion[static_cast<std::size_t>(listener)];
    const float dt = get_frame_dt();
    if (!motion.known || !(dt > 0.0f)) {
        return {};
    }
    const t_vector3 v = {(position.x - motion.last_position.x) / dt,
                         (position.y - motion.last_position.y) / dt,
                         (position.z - motion.last_position.z) / dt};
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(speed) && speed < LISTENER_CUT_SPEED ? v : t_vector3{};
}

void remember_listener_positions()
{
    for (int32_t listener = 0; listener < SOUND_LISTENER_COUNT; ++listener) {
        t_entity* camera = player_camera(listener);
        t_listener_motion& motion = lists.motion[static_cast<std::size_t>(listener)];
        motion.known = camera != nullptr;
        if (camera != nullptr) {
            motion.last_position = get_mobile_position(camera);
        }
    }
}

float finite_or_zero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

int32_t offer_sound_to_voice_list(int32_t listener, int32_t category, t_sound_channel* channel, int32_t value,
                                  float volume)
{
    if (is_game_sound_available() == 0 || channel == nullptr || !valid_list(listener, category)) {
        return 0;
    }
    volume = finite_or_zero(volume);
    if (volume <= VOICE_SILENT_VOLUME) {
        silence(channel);
        return 0;
    }
    // Offered twice in one frame: the first entry stays, at the newer volume.
    for (t_voice_entry* e = lists.first[listener][category]; e != nullptr; e = e->next) {
        if (e->channel == channel) {
            e->volume = volume;
            return 0;
        }
    }
    t_voice_entry* entry = free_entry(listener, category);
    if (entry == nullptr) {
        t_voice_entry* quietest = lists.first[listener][category];
        if (quietest == nullptr) {
            silence(channel);
            return 0;
        }
        if (volume < quietest->volume) {
            silence(channel);
            return 0;
        }
        // The quietest goes before the place is found, so the new sound never follows it.
        stop_sound_channel(quietest->channel);
        lists.first[listener][category] = quietest->next;
        entry = quietest;
    }
    t_voice_entry* previous = nullptr;
    t_voice_entry* at = lists.first[listener][category];
    while (at != nullptr && at->volume < volume) {
        previous = at;
        at = at->next;
    }
    *entry = {1, value, volume, channel, at};
    if (previous != nullptr) {
        previous->next = entry;
    } else {
        lists.first[listener][category] = entry;
    }
    return 1;
}

int32_t offer_sound_to_listeners(int32_t category, const t_sound_offer& offer, int32_t value)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return 0;
    }
    const float factor = std::clamp(finite_or_zero(get_sound_volume()), 0.0f, 1.0f);
    int32_t taken = 0;
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        const int32_t listener = get_entity_int(player, INT_TYPE_PLAYER_ID);
        if (listener < 0 || listener >= SOUND_LISTENER_COUNT) {
            continue;
        }
        const auto l = static_cast<std::size_t>(listener);
        t_sound_channel* channel = offer.channels[l];
        if (channel == nullptr) {
            continue;
        }
        t_entity* camera = get_player_camera_entity(player);
        float heard = 0.0f;
        if (camera != nullptr) {
            const float base = std::clamp(finite_or_zero(offer.volumes[l]) * factor, 0.0f, factor);
            const float distance =
                std::clamp(finite_or_zero(offer.distances[l]), SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
            const float range = std::round(distance);
            t_matrix listener_matrix;
            get_entity_attitude(camera, listener_matrix);
            const t_vector3 ear_velocity = listener_velocity(listener, get_mobile_position(camera));
            heard =
                is_direct_sound_3d() != 0
                    ? set_sound_3d_buffer_parameters(channel, listener_matrix, offer.position, &ear_velocity,
                                                     &offer.velocity, offer.frequencies[l], base, range)
                    : set_sound_3d_attenuation(channel, listener_matrix, offer.position, &ear_velocity,
                                               &offer.velocity, offer.frequencies[l], base, range);
        }
        taken = std::max(taken, offer_sound_to_voice_list(listener, category, channel, value, heard));
    }
    return taken;
}

int32_t play_entity_sound_effect(t_entity* sound_effect, int32_t category, int32_t slot,
                                 const t_vector3& position, const t_vector3& velocity)
{
    t_sound_offer offer{};
    if (sound_effect == nullptr || !get_sound_effect_offer(sound_effect, slot, offer)) {
        return 0;
    }
    offer.position = position;
    offer.velocity = velocity;
    return offer_sound_to_listeners(category, offer, slot);
}

void commit_sound_voice_lists()
{
    if (is_game_sound_available() == 0) {
        return;
    }
    for (int32_t listener = 0; listener < SOUND_LISTENER_COUNT; ++listener) {
        for (int32_t category = 0; category < SOUND_CATEGORY_COUNT; ++category) {
            for (t_voice_entry* e = lists.first[listener][category]; e != nullptr; e = e->next) {
                if (e->volume > VOICE_SILENT_VOLUME) {
                    if (is_sound_channel_playing(e->channel) == 0) {
                        start_sound_channel(e->channel, 0);
                    }
                } else {
                    stop_sound_channel(e->channel);
                }
            }
            lists.first[listener][category] = nullptr;
            for (t_voice_entry& entry : lists.entries[listener][category]) {
                entry = t_voice_entry{};
            }
        }
    }
    remember_listener_positions();
}

void reset_sound_voice_lists()
{
    lists.allowed = ALLOWED_COUNTS;
    for (int32_t listener = 0; listener < SOUND_LISTENER_COUNT; ++listener) {
        for (int32_t category = 0; category < SOUND_CATEGORY_COUNT; ++category) {
            lists.first[listener][category] = nullptr;
            for (t_voice_entry& entry : lists.entries[listener][category]) {
                entry = t_voice_entry{};
            }
        }
    }
    lists.motion = {};
}

int32_t get_voice_list_length(int32_t listener, int32_t category)
{
    int32_t count = 0;
    if (valid_list(listener, category)) {
        for (const t_voice_entry* e = lists.first[listener][category]; e != nullptr; e = e->next) {
            ++count;
        }
    }
    return count;
}

namespace {

const t_voice_entry* entry_at(int32_t listener, int32_t category, int32_t position)
{
    if (!valid_list(listener, category) || position < 0) {
        return nullptr;
    }
    const t_voice_entry* e = lists.first[listener][category];
    for (int32_t i = 0; e != nullptr && i < position; ++i) {
        e = e->next;
    }
    return e;
}

}  // namespace

float get_voice_list_volume(int32_t listener, int32_t category, int32_t position)
{
    const t_voice_entry* e = entry_at(listener, category, position);
    return e != nullptr ? e->volume : 0.0f;
}

t_sound_channel* get_voice_list_channel(int32_t listener, int32_t category, int32_t position)
{
    const t_voice_entry* e = entry_at(listener, category, position);
    return e != nullptr ? e->channel : nullptr;
}
