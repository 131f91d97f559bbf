#include "game/g_save_blocks.h"

#include <array>
#include <memory>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_champ.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_skill.h"
#include "platform/log.h"

namespace {

// The options' and the skill level's packers take no write flag: no buffer packs nothing.
template <int32_t (*pack)(t_bit_pack_buffer*)>
int32_t pack_with_flag(t_bit_pack_buffer* buffer, int32_t write)
{
    return pack(write != 0 ? buffer : nullptr);
}

bool is_career()
{
    return get_game_type() == GAME_TYPE_CHAMPIONSHIP;
}

int32_t pack_team_setups(t_bit_pack_buffer* buffer, int32_t write)
{
    int32_t bytes = 0;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < TEAMS_PER_CATEGORY; ++index) {
            const t_team_record* team = get_team(category, index);
            for (const t_car_setup& setup : team->setups[0]) {
                if (write != 0) {
                    pack_bytes(buffer, &setup, sizeof(setup));
                }
                bytes += static_cast<int32_t>(sizeof(setup));
            }
        }
    }
    return bytes;
}

int32_t unpack_team_setups(t_bit_pack_buffer* buffer)
{
    int32_t bytes = 0;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < TEAMS_PER_CATEGORY; ++index) {
            t_team_record* team = get_team(category, index);
            for (t_car_setup& setup : team->setups[0]) {
                bytes += unpack_bytes(buffer, &setup, sizeof(setup));
            }
        }
    }
    return bytes;
}

constexpr std::array AUTOSAVE_BLOCKS = {
    t_save_block{"settings", pack_with_flag<pack_settings_options>, unpack_settings_options, nullptr},
    t_save_block{"game data", pack_with_flag<pack_game_data_options>, unpack_game_data_options, nullptr},
    t_save_block{"players", pack_with_flag<pack_player_options>, unpack_player_options, nullptr},
    t_save_block{"views", pack_with_flag<pack_view_options>, unpack_view_options, nullptr},
    t_save_block{"track progress", pack_track_progress, unpack_track_progress, nullptr},
    t_save_block{"team unlocks", pack_team_unlocks, unpack_team_unlocks, nullptr},
};

constexpr std::array CHAMPIONSHIP_BLOCKS = {
    t_save_block{"race weekend", pack_race_weekend_data, unpack_race_weekend_data, nullptr},
    t_save_block{"skill level", pack_with_flag<pack_skill_level>, unpack_skill_level, nullptr},
    t_save_block{"players", pack_with_flag<pack_player_options>, unpack_player_options, nullptr},
    t_save_block{"game data", pack_with_flag<pack_game_data_options>, unpack_game_data_options, nullptr},
    t_save_block{"drivers", pack_driver_data, unpack_driver_data, nullptr},
    t_save_block{"teams", pack_team_data, unpack_team_data, nullptr},
    t_save_block{"championship", pack_championship_data, unpack_championship_data, nullptr},
};

constexpr std::array SETUP_BLOCKS = {
    t_save_block{"team set-ups", pack_team_setups, unpack_team_setups, nullptr},
};

constexpr std::array REPLAY_HEADER_BLOCKS = {
    t_save_block{"race weekend", pack_race_weekend_data, unpack_race_weekend_data, nullptr},
    t_save_block{"skill level", pack_with_flag<pack_skill_level>, unpack_skill_level, nullptr},
    t_save_block{"players", pack_with_flag<pack_player_options>, unpack_player_options, nullptr},
    t_save_block{"game data", pack_with_flag<pack_game_data_options>, unpack_game_data_options, nullptr},
    t_save_block{"drivers", pack_driver_data, unpack_driver_data, nullptr},
    t_save_block{"teams", pack_team_data, unpack_team_data, nullptr},
    t_save_block{"championship", pack_championship_data, unpack_championship_data, is_career},
    t_save_block{"cheats", pack_with_flag<pack_cheat_options>, unpack_cheat_options, nullptr},
};

bool block_included(const t_save_block& block)
{
    return block.included == nullptr || block.included();
}

// The drivers' teams and the teams' seats must name records that exist.
bool drivers_and_teams_consistent()
{
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        const int32_t team_id = get_driver(index)->team_id;
        if (team_id < -1 || team_id >= TEAM_SLOT_COUNT) {
            debug_log_printf("SAVE: driver %d has team %d", index, team_id);
            return false;
        }
    }
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        for (const int16_t seat : get_team_by_id(id)->driver_seats) {
            if (seat != EMPTY_SEAT && (seat < 0 || seat >= DRIVER_COUNT)) {
                debug_log_printf("SAVE: team %d seats driver %d", id, seat);
                return false;
            }
        }
    }
    return true;
}

bool unpack_list(std::span<const t_save_block> blocks, t_bit_pack_buffer& buffer)
{
    for (const t_save_block& block : blocks) {
        if (!block_included(block)) {
            continue;
        }
        if (block.unpack(&buffer) < 0) {
            debug_log_printf("SAVE: the %s block holds values out of range", block.name);
            return false;
        }
        if (buffer.overflow != 0) {
            debug_log_printf("SAVE: the stream ends inside the %s block", block.name);
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const t_save_block> get_autosave_blocks()
{
    return AUTOSAVE_BLOCKS;
}

std::span<const t_save_block> get_championship_save_blocks()
{
    return CHAMPIONSHIP_BLOCKS;
}

std::span<const t_save_block> get_setup_save_blocks()
{
    return SETUP_BLOCKS;
}

std::span<const t_save_block> get_replay_header_blocks()
{
    return REPLAY_HEADER_BLOCKS;
}

int32_t count_save_block_bytes(std::span<const t_save_block> blocks)
{
    int32_t bytes = 0;
    for (const t_save_block& block : blocks) {
        if (block_included(block)) {
            bytes += block.pack(nullptr, 0);
        }
    }
    return bytes;
}

int32_t pack_save_blocks(std::span<const t_save_block> blocks, t_bit_pack_buffer& buffer)
{
    int32_t bytes = 0;
    for (const t_save_block& block : blocks) {
        if (block_included(block)) {
            bytes += block.pack(&buffer, 1);
        }
    }
    return bytes;
}

bool unpack_save_blocks(std::span<const t_save_block> blocks, t_bit_pack_buffer& buffer)
{
    // The state as it stands, in the same blocks, to go back to.
    auto before = std::make_unique<t_bit_pack_buffer>();
    std::fill(std::begin(before->data), std::end(before->data), uint8_t{0});
    init_bit_pack_buffer(before.get());
    pack_save_blocks(blocks, *before);
    init_bit_pack_buffer(before.get());

    if (unpack_list(blocks, buffer) && drivers_and_teams_consistent()) {
        return true;
    }
    if (!unpack_list(blocks, *before)) {
        fatal_error("SAVE: the game state could not be put back after a refused file");
    }
    return false;
}
