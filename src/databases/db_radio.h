// The race engineer's radio messages: one entry per message kind, from data/radio.dat.
#pragma once

#include <cstdint>

inline constexpr int32_t RADIO_MESSAGE_COUNT = 59;

struct t_radio_message {
    int32_t kind;
    uint8_t sample_count;
    int32_t* samples;        // sample_count sound-sample ids, owned
    int32_t engineer_value;  // -1 when read; the race engineer's own use
    float priority;
    float expire_time;    // seconds
    float engineer_time;  // the race engineer's own use
    float repeat_time;    // seconds
    float general_speech_time;
    float offset_time;
};

void load_radio_database();
void free_radio_database();
t_radio_message* get_radio_message(int32_t kind);
