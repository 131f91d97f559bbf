#include "game/g_skill.h"

#include <array>

#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/translat_keys.h"
#include "platform/log.h"

namespace {

constexpr std::array<int32_t, 4> SKILL_LEVEL_TEXTS = {
    TXT_SKILL_LEVEL_EASY,
    TXT_SKILL_LEVEL_NORMAL,
    TXT_SKILL_LEVEL_HARD,
    TXT_SKILL_LEVEL_EXTREME,
};

constexpr int32_t SKILL_LEVEL_BYTES = 4;

struct t_skill_state {
    int32_t level = SKILL_LEVEL_NORMAL;
    int32_t extreme_enabled = 0;
};

t_skill_state state;

bool skill_level_is_fixed()
{
    const int32_t game_type = get_game_type();
    return game_type == GAME_TYPE_TIME_TRIAL || game_type == GAME_TYPE_CHALLENGE;
}

}  // namespace

void set_skill_level(int32_t level)
{
    state.level = level;
}

int32_t get_skill_level()
{
    return skill_level_is_fixed() ? SKILL_LEVEL_NORMAL : state.level;
}

void unlock_extreme_skill()
{
    if (state.extreme_enabled == 0) {
        state.extreme_enabled = 1;
        set_game_data_changed(1);
    }
}

int32_t is_extreme_skill_enabled()
{
    return state.extreme_enabled;
}

void set_extreme_skill_enabled(int32_t enabled)
{
    state.extreme_enabled = enabled != 0 ? 1 : 0;
}

int32_t get_skill_level_text(int32_t level)
{
    if (level < SKILL_LEVEL_EASY || level > SKILL_LEVEL_EXTREME) {
        fatal_error("g_skill.c: unknown skill level to get text for");
    }
    return SKILL_LEVEL_TEXTS[static_cast<std::size_t>(level)];
}

int32_t racing_line_visible()
{
    if (get_human_player_count() == 0 || in_game_events_active() == 0 ||
        get_replay_mode() == REPLAY_MODE_PLAYING) {
        return 0;
    }
    const bool practice_or_time_trial =
        get_session_type() == SESSION_TYPE_PRACTICE || get_game_type() == GAME_TYPE_TIME_TRIAL;
    return get_skill_level() == SKILL_LEVEL_EASY && practice_or_time_trial ? 1 : 0;
}

int32_t get_simulation_option_state(int32_t option)
{
    if (get_game_type() == GAME_TYPE_TIME_TRIAL) {
        return 0;
    }
    switch (get_skill_level()) {
    case SKILL_LEVEL_EASY:
    case SKILL_LEVEL_NORMAL:
    case SKILL_LEVEL_HARD:
        return 0;
    case SKILL_LEVEL_EXTREME:
        if (option < 0 || option >= SIMULATION_OPTION_COUNT) {
            fatal_error("G_SKILL: unknown simulation option %d", option);
        }
        return option == SIMULATION_OPTION_FULL ? 1 : 0;
    default:
        fatal_error("g_skill: get_simulation_option_state() unhandled skill level");
    }
}

int32_t pack_skill_level(t_bit_pack_buffer* buffer)
{
    if (buffer != nullptr) {
        pack_bytes(buffer, &state.level, SKILL_LEVEL_BYTES);
    }
    return SKILL_LEVEL_BYTES;
}

int32_t unpack_skill_level(t_bit_pack_buffer* buffer)
{
    int32_t level = 0;
    unpack_bytes(buffer, &level, SKILL_LEVEL_BYTES);
    if (level < SKILL_LEVEL_EASY || level > SKILL_LEVEL_EXTREME) {
        return -1;  // a level the race would find fatal: the file is rejected
    }
    state.level = level;
    return SKILL_LEVEL_BYTES;
}
