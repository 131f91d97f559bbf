// The computer drivers' tuning values as console variables, so that config.cfg or the console
// can set them.
#pragma once

#include <cstdint>

struct t_ai_console_float {
    const char* name;
    float value;  // the default until the console sets it
    float minimum;
    float maximum;
};

struct t_ai_console_int {
    const char* name;
    int32_t value;
    int32_t minimum;
    int32_t maximum;
};

inline constexpr int32_t AI_CONSOLE_FLOAT_COUNT = 47;
inline constexpr int32_t AI_CONSOLE_INT_COUNT = 2;

void register_ai_skill_console_variables();
// The variable's current value; fatal for a name that is not one of them.
float get_ai_console_float(const char* name);
// For callers that read a variable every frame: its place in the table, found once by name (fatal
// for a name that is not one of them), and the current value at that place.
int32_t find_ai_console_float(const char* name);
float get_ai_console_float_at(int32_t index);
int32_t get_ai_console_int(const char* name);
