// The game-state blocks that save files and replay headers are made of, and the way a list of
// them is packed and unpacked as one. Each block is packed by the module that owns its state;
// a list either unpacks whole or leaves the game as it was.
#pragma once

#include <cstdint>
#include <span>

#include "game/g_bitpack.h"

struct t_save_block {
    const char* name;  // for the log
    // The bytes the block packs; with write 0 nothing is packed.
    int32_t (*pack)(t_bit_pack_buffer* buffer, int32_t write);
    // The bytes read back, or -1 when the block holds a value the game cannot take.
    int32_t (*unpack)(t_bit_pack_buffer* buffer);
    // Null: always in the list. Otherwise asked at the block's turn, after the blocks before it
    // have been packed or unpacked.
    bool (*included)();
};

// The blocks of each kind of stream, in stream order.
std::span<const t_save_block> get_autosave_blocks();
std::span<const t_save_block> get_championship_save_blocks();
std::span<const t_save_block> get_setup_save_blocks();
std::span<const t_save_block> get_replay_header_blocks();

// The bytes the list packs now (the included test is asked with the state as it stands).
int32_t count_save_block_bytes(std::span<const t_save_block> blocks);
// Packs the list; returns the bytes packed.
int32_t pack_save_blocks(std::span<const t_save_block> blocks, t_bit_pack_buffer& buffer);
// Unpacks the list from the buffer's cursor. When a block refuses its values, the stream runs
// short, or the loaded drivers and teams name each other out of range, the state of every block
// of the list goes back to what it was and the result is false.
bool unpack_save_blocks(std::span<const t_save_block> blocks, t_bit_pack_buffer& buffer);

// The format word at the head of every packed save.
inline constexpr int32_t SAVE_FORMAT_WORD = 39;
