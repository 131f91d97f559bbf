#include "screens/fe_speech.h"

#include <array>

#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "screens/fe_sounds.h"

namespace {

struct t_speech_entry {
    uint8_t in_use;
    uint8_t started;  // the clip has been handed to the speech channel
    float lifetime;   // seconds left
    float priority;
    int32_t sample_id;
    t_speech_entry* previous;
    t_speech_entry* next;
};

struct t_speech_queue {
    std::array<t_speech_entry, SPEECH_QUEUE_SIZE> entries;
    t_speech_entry* head;
};

t_speech_queue queue;

t_speech_entry* last_entry()
{
    t_speech_entry* entry = queue.head;
    while (entry != nullptr && entry->next != nullptr) {
        entry = entry->next;
    }
    return entry;
}

void unlink(t_speech_entry& entry)
{
    if (entry.previous != nullptr) {
        entry.previous->next = entry.next;
    } else {
        queue.head = entry.next;
    }
    if (entry.next != nullptr) {
        entry.next->previous = entry.previous;
    }
    entry = t_speech_entry{};
}

void play_head()
{
    if (queue.head == nullptr) {
        return;
    }
    queue.head->started = 1;
    play_sound_sample_simple(get_sound_sample(queue.head->sample_id), get_speech_volume());
}

t_speech_entry* free_entry()
{
    for (t_speech_entry& entry : queue.entries) {
        if (entry.in_use == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void queue_speech_sample(int32_t sample_id, float priority, float lifetime)
{
    if (is_game_sound_available() == 0) {
        return;
    }
    // Room is made before the place is found, so the new clip never links to a freed entry.
    t_speech_entry* entry = free_entry();
    if (entry == nullptr) {
        t_speech_entry* lowest = last_entry();
        if (lowest == nullptr || lowest->priority > priority) {
            return;
        }
        unlink(*lowest);
        entry = lowest;
    }
    t_speech_entry* previous = nullptr;
    t_speech_entry* at = queue.head;
    while (at != nullptr && at->priority >= priority) {
        previous = at;
        at = at->next;
    }
    *entry = {1, 0, lifetime, priority, sample_id, previous, at};
    if (previous != nullptr) {
        previous->next = entry;
    } else {
        queue.head = entry;
    }
    if (at != nullptr) {
        at->previous = entry;
    }
    if (queue.head == entry) {
        play_head();
    }
}

void update_queued_sounds()
{
    if (is_game_sound_available() == 0) {
        return;
    }
    if (queue.head != nullptr && is_speech_channel_playing() == 0) {
        // A head that never played (its clip outlived the one before it) plays now.
        if (queue.head->started != 0) {
            unlink(*queue.head);
        }
        play_head();
    }
    const float dt = get_frame_dt();
    for (t_speech_entry& entry : queue.entries) {
        if (entry.in_use == 0) {
            continue;
        }
        entry.lifetime -= dt;
        if (entry.lifetime <= 0.0f) {
            unlink(entry);
        }
    }
}

void clear_speech_queue()
{
    queue = t_speech_queue{};
}

void play_race_engineer_speech(int32_t sample_id, float priority, float lifetime)
{
    queue_speech_sample(sample_id, priority, lifetime);
}

int32_t is_speech_channel_playing()
{
    return is_sample_file_playing();
}

int32_t get_speech_queue_length()
{
    int32_t count = 0;
    for (const t_speech_entry* entry = queue.head; entry != nullptr; entry = entry->next) {
        ++count;
    }
    return count;
}

int32_t get_speech_queue_sample(int32_t position)
{
    const t_speech_entry* entry = queue.head;
    for (int32_t i = 0; entry != nullptr && i < position; ++i) {
        entry = entry->next;
    }
    return entry != nullptr && position >= 0 ? entry->sample_id : -1;
}
