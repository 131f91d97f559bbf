// The save files and the replay file: the first byte chooses the kind (options and progress, a
// championship, a car set-up, a slot's description, a replay) and the rest is its file in a
// slot. A refused file must leave the state its kind loads into as it was; a taken one is undone by loading
// the game's own save again. With KVR_FUZZ_SEEDS set, the game's own saves of each kind are
// written there first, as seeds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "databases/db_car.h"
#include "databases/db_load.h"
#include "fuzz_support.h"
#include "game/c_champ.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_save.h"
#include "game/g_save_blocks.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"

namespace {

constexpr int32_t SLOT = 0;
constexpr int32_t PLAYED_ROWS = 4096;  // frame-rate rows read from a taken replay, at most
constexpr int32_t RECORDED_ROWS = 40;  // frame-rate rows of the replay seed

enum t_fuzzed_file : int32_t {
    FUZZED_AUTOSAVE,
    FUZZED_CHAMPIONSHIP,
    FUZZED_SETUP,
    FUZZED_DESCRIPTION,
    FUZZED_REPLAY,
    FUZZED_FILE_COUNT,
};

struct t_fuzzed_kind {
    int32_t save_type;
    const char* file;  // in the slot's folder; null for the data file
};

constexpr std::array<t_fuzzed_kind, FUZZED_FILE_COUNT> KINDS = {{
    {SAVE_TYPE_AUTOSAVE, nullptr},
    {SAVE_TYPE_CHAMPIONSHIP, nullptr},
    {SAVE_TYPE_SETUP, nullptr},
    {SAVE_TYPE_CHAMPIONSHIP, "header"},
    {SAVE_TYPE_REPLAY, nullptr},
}};

// The state that a kind of file loads into, as its blocks pack it now. A description loads
// into no game state: the options' blocks stand for the rest of it.
std::vector<uint8_t> dump_game_state(int32_t kind)
{
    std::span<const t_save_block> blocks;
    switch (kind) {
    case FUZZED_CHAMPIONSHIP:
        blocks = get_championship_save_blocks();
        break;
    case FUZZED_SETUP:
        blocks = get_setup_save_blocks();
        break;
    case FUZZED_REPLAY:
        blocks = get_replay_header_blocks();
        break;
    default:
        blocks = get_autosave_blocks();
        break;
    }
    auto stream = std::make_unique<t_bit_pack_buffer>();
    std::fill(std::begin(stream->data), std::end(stream->data), uint8_t{0});
    init_bit_pack_buffer(stream.get());
    const int32_t bytes = pack_save_blocks(blocks, *stream);
    return {stream->data, stream->data + bytes};
}

std::string file_path(const t_fuzzed_kind& kind)
{
    make_save_file_names(0, 0, kind.save_type, SLOT);
    return std::string(get_save_folder_path()) + "\\" +
           (kind.file != nullptr ? kind.file : get_save_data_file_name());
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

t_car_shape any_car_shape(const char*)
{
    return {true, 7, true, {2.0f, 1.0f, 4.5f}};
}

// The game's own files of the packed kinds, written from the state at start-up.
std::array<std::vector<uint8_t>, FUZZED_FILE_COUNT> originals;

void write_seeds(const char* folder)
{
    for (int32_t kind = 0; kind < FUZZED_FILE_COUNT; ++kind) {
        const std::vector<uint8_t>& bytes = originals[static_cast<std::size_t>(kind)];
        if (bytes.empty()) {
            continue;
        }
        const std::string name = std::string(folder) + "/game-" + std::to_string(kind);
        if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
            std::fputc(kind, file);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("saves");
    copy_built_data("data");
    copy_built_data("language");
    set_car_shape_lookup(any_car_shape);
    set_championship_loader(load_championship_database);
    // The game's start-up, as far as the saved state goes.
    load_game_databases(1, nullptr);
    init_game_options(0);
    load_challenge_database();
    init_replay();
    load_language_file();
    // A replay of frame-rate rows alone: what playback reads without cars.
    start_replay_recording();
    for (int32_t row = 0; row < RECORDED_ROWS; ++row) {
        record_frame_rate_row(row % FRAME_RATE_ROW_COUNT);
    }
    stop_replay_recording();
    for (const int32_t save_type :
         {SAVE_TYPE_AUTOSAVE, SAVE_TYPE_CHAMPIONSHIP, SAVE_TYPE_SETUP, SAVE_TYPE_REPLAY}) {
        if (write_save(0, 0, save_type, SLOT) != 1) {
            fail("the game's own save was not written");
        }
    }
    for (int32_t kind = 0; kind < FUZZED_FILE_COUNT; ++kind) {
        originals[static_cast<std::size_t>(kind)] =
            read_fuzz_file(file_path(KINDS[static_cast<std::size_t>(kind)]).c_str());
    }
    if (const char* seeds = std::getenv("KVR_FUZZ_SEEDS")) {
        write_seeds(seeds);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chosen = data[0] % FUZZED_FILE_COUNT;
    const t_fuzzed_kind& kind = KINDS[chosen];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (chosen == FUZZED_REPLAY) {
        // Only a file of the replay's own size is read further than its size.
        bytes.resize(REPLAY_FILE_BYTES);
    }
    const std::string path = file_path(kind);
    write_fuzz_file(path.c_str(), bytes);
    const std::vector<uint8_t> before = dump_game_state(static_cast<int32_t>(chosen));
    int32_t taken = 0;
    const bool returned = run_fuzz_reader(
        [&kind, &taken] {
            taken = kind.file != nullptr ? load_save_description(0, 0, kind.save_type, SLOT)
                                         : load_save(0, 0, kind.save_type, SLOT);
        },
        [] {});
    if (!returned) {
        std::fprintf(stderr, "fuzz: a save's load ended the game: %s\n",
                     std::string(last_fuzz_refusal()).c_str());
        std::abort();
    }
    if (taken == 0) {
        if (dump_game_state(static_cast<int32_t>(chosen)) != before) {
            fail("a refused save changed the game state");
        }
        return 0;
    }
    if (chosen == FUZZED_REPLAY) {
        // The events are read while the replay plays: its frame-rate rows need no car.
        start_replay_playback();
        int32_t rows = 0;
        while (rows < PLAYED_ROWS && play_frame_rate_row() >= 0) {
            ++rows;
        }
        stop_replay_playback();
        return 0;
    }
    // Back to the state at start-up, through the game's own file of the kind, so that an input
    // found here does the same when it is run alone.
    if (!originals[chosen].empty() && kind.file == nullptr) {
        write_fuzz_file(path.c_str(), originals[chosen]);
        if (load_save(0, 0, kind.save_type, SLOT) != 1) {
            fail("the game's own save was refused");
        }
    }
    return 0;
}
