// The race engineer's speech queue: clips wait in order of priority, highest first, and the head
// of the queue is the clip that plays. A clip that waits past its lifetime is dropped unplayed.
#pragma once

#include <cstdint>

inline constexpr int32_t SPEECH_QUEUE_SIZE = 10;

// Queues a clip; it plays at once when it heads the queue. A full queue makes room by dropping
// its lowest clip, unless that one outranks the new clip, which is then dropped instead.
void queue_speech_sample(int32_t sample_id, float priority, float lifetime);
// Once a frame: the next clip starts when the speech channel falls silent; lifetimes run down by
// the frame time.
void update_queued_sounds();
void clear_speech_queue();
// The race engineer's messages: a clip with its message's priority and lifetime (seconds).
void play_race_engineer_speech(int32_t sample_id, float priority, float lifetime);
int32_t is_speech_channel_playing();

// What the queue holds, head first, for the tests and the debug log.
int32_t get_speech_queue_length();
int32_t get_speech_queue_sample(int32_t position);  // -1 past the end
