#include "game/g_save.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "databases/db_driver.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_save_blocks.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/files/files.h"
#include "platform/files/memory_card.h"
#include "platform/files/save_file.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"

namespace {

struct t_save_type_row {
    bool numbered;
    bool has_description;
    bool has_icon;
    const char* stem;
    const char* icon_file;
};

constexpr std::array<t_save_type_row, SAVE_TYPE_COUNT> SAVE_TYPES = {{
    {false, false, false, "", nullptr},
    {false, false, true, "autosave", "AUTO.ICO"},
    {true, true, true, "champ", "CAREER.ICO"},
    {true, true, true, "replay", "REPLAY.ICO"},
    {true, true, true, "setup", "SETUP.ICO"},
}};

constexpr const char* SAVE_ROOT = "savedata";
constexpr const char* DESCRIPTION_FILE = "header";
constexpr const char* ICON_FOLDER = "memcard";
constexpr int32_t FORMAT_WORD_BYTES = 4;
constexpr int32_t DESCRIPTION_FILE_BYTES =
    SAVE_FILE_HEAD_BYTES + FORMAT_WORD_BYTES + sizeof(t_save_description);
constexpr int32_t KILOBYTE = 1024;
constexpr int32_t PLAYERS = 2;
constexpr int32_t GAME_TYPE_LIMIT = 5;

constexpr std::array<int32_t, 10> SLOT_TEXTS = {
    TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT2, TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1,
    TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT1,
};

struct t_save_state {
    char folder[SAVE_PATH_CAPACITY];
    char file_name[SAVE_PATH_CAPACITY];
    std::array<int32_t, SAVE_TYPE_COUNT> icon_bytes{};
    t_save_description description{};
};

t_save_state state;

const t_save_type_row& save_type_row(int32_t save_type, const char* message)
{
    if (save_type <= SAVE_TYPE_NONE || save_type >= SAVE_TYPE_COUNT) {
        fatal_error(message, save_type);
    }
    return SAVE_TYPES[static_cast<std::size_t>(save_type)];
}

std::span<const t_save_block> packed_blocks(int32_t save_type)
{
    switch (save_type) {
    case SAVE_TYPE_AUTOSAVE:
        return get_autosave_blocks();
    case SAVE_TYPE_CHAMPIONSHIP:
        return get_championship_save_blocks();
    case SAVE_TYPE_SETUP:
        return get_setup_save_blocks();
    default:
        fatal_error("SAVE: Unknown Game Data Type %d", save_type);
    }
}

bool card_ready()
{
    return is_memory_card_present() != 0 && is_memory_card_formatted() != 0;
}

// Opens the card bracket for its scope.
struct t_card_access {
    t_card_access() { begin_memory_card_access(); }
    ~t_card_access() { end_memory_card_access(); }
    t_card_access(const t_card_access&) = delete;
    t_card_access& operator=(const t_card_access&) = delete;
};

struct t_save_buffer {
    int32_t size_word;
    std::unique_ptr<t_bit_pack_buffer> stream;
};

std::unique_ptr<t_bit_pack_buffer> fresh_stream()
{
    auto stream = std::make_unique<t_bit_pack_buffer>();
    std::fill(std::begin(stream->data), std::end(stream->data), uint8_t{0});
    init_bit_pack_buffer(stream.get());
    return stream;
}

void pack_format_word(t_bit_pack_buffer& stream)
{
    const int32_t format = SAVE_FORMAT_WORD;
    pack_bytes(&stream, &format, FORMAT_WORD_BYTES);
}

// The file: the size word, the stream's head as it stood (its cursor as an index), the stream.
std::vector<uint8_t> file_image(const t_bit_pack_buffer& stream, int32_t packed_bytes)
{
    const int32_t size = SAVE_FILE_HEAD_BYTES + packed_bytes;
    std::vector<uint8_t> image(static_cast<std::size_t>(size));
    const auto cursor = static_cast<int32_t>(stream.cursor - stream.data);
    const std::array<int32_t, 6> head = {
        size, stream.capacity, stream.bits_left, stream.overflow, stream.current, cursor,
    };
    std::memcpy(image.data(), head.data(), SAVE_FILE_HEAD_BYTES);
    std::memcpy(image.data() + SAVE_FILE_HEAD_BYTES, stream.data, static_cast<std::size_t>(packed_bytes));
    return image;
}

bool write_image(const std::vector<uint8_t>& image, const char* file_name)
{
    return write_save_file(image, state.folder, file_name) != 0;
}

// Reads a packed file that must be exactly `expected_bytes` long and begin with its size word
// and the format word; the stream is left just after the format word.
std::unique_ptr<t_bit_pack_buffer> read_packed_file(const char* file_name, int32_t expected_bytes)
{
    std::vector<uint8_t> image(SAVE_FILE_HEAD_BYTES + BIT_PACK_CAPACITY);
    const int32_t read = read_save_file(image, state.folder, file_name);
    if (read <= 0) {
        debug_log_printf("SAVE: %s\\%s could not be read", state.folder, file_name);
        return nullptr;
    }
    int32_t size_word = 0;
    std::memcpy(&size_word, image.data(), sizeof(size_word));
    // Bytes after the length the size word gives are not part of the save.
    if (size_word != expected_bytes || read < size_word) {
        debug_log_printf("SAVE: %s\\%s is %d bytes and says %d; a save of its kind is %d", state.folder,
                         file_name, read, size_word, expected_bytes);
        return nullptr;
    }
    auto stream = std::make_unique<t_bit_pack_buffer>();
    std::memcpy(stream->data, image.data() + SAVE_FILE_HEAD_BYTES,
                static_cast<std::size_t>(read - SAVE_FILE_HEAD_BYTES));
    std::fill(std::begin(stream->data) + (read - SAVE_FILE_HEAD_BYTES), std::end(stream->data), uint8_t{0});
    init_bit_pack_buffer(stream.get());
    int32_t format = 0;
    unpack_bytes(stream.get(), &format, FORMAT_WORD_BYTES);
    if (format != SAVE_FORMAT_WORD) {
        debug_log_printf("SAVE: %s\\%s has the format word %d", state.folder, file_name, format);
        return nullptr;
    }
    return stream;
}

void fill_description()
{
    t_save_description& d = state.description;
    d = {};
    d.game_type = get_game_type();
    d.human_player_count = get_human_player_count();
    d.track_index = get_current_track_index();
    d.championship_race = d.game_type == GAME_TYPE_CHAMPIONSHIP ? get_championship_race_index() : 0;
    for (int32_t player = 0; player < PLAYERS; ++player) {
        const t_driver_record* driver = get_driver(get_player_driver(player));
        d.category_counts[player] = driver != nullptr ? sum_driver_category_counts(driver) : 0;
        d.team_ids[player] = get_player_team_id(player);
        const std::u16string_view name = get_player_name(player);
        const std::size_t length = std::min<std::size_t>(name.size(), SAVE_NAME_LENGTH - 1);
        std::copy_n(name.data(), length, d.player_names[player]);
    }
}

bool description_valid(const t_save_description& d)
{
    const auto name_ended = [](const char16_t(&name)[SAVE_NAME_LENGTH]) {
        return std::find(std::begin(name), std::end(name), u'\0') != std::end(name);
    };
    return d.game_type >= 0 && d.game_type <= GAME_TYPE_LIMIT && d.human_player_count >= 0 &&
           d.human_player_count <= PLAYERS && name_ended(d.player_names[0]) && name_ended(d.player_names[1]);
}

bool write_description()
{
    fill_description();
    auto stream = fresh_stream();
    pack_format_word(*stream);
    pack_bytes(stream.get(), &state.description, sizeof(state.description));
    return write_image(file_image(*stream, FORMAT_WORD_BYTES + sizeof(state.description)), DESCRIPTION_FILE);
}

void hand_over_icon(int32_t save_type, int32_t slot)
{
    const t_save_type_row& row = SAVE_TYPES[static_cast<std::size_t>(save_type)];
    if (!row.has_icon) {
        return;
    }
    char title[64];
    int32_t title_length = 0;
    get_save_title(title, save_type, slot, &title_length);
    set_save_icon_frame_buffer(nullptr);
    set_save_icon_file(row.icon_file);
    begin_save_icon();
    build_save_icon();
    end_save_icon();
}

bool write_packed_save(int32_t save_type)
{
    auto stream = fresh_stream();
    pack_format_word(*stream);
    const int32_t bytes = FORMAT_WORD_BYTES + pack_save_blocks(packed_blocks(save_type), *stream);
    if (stream->overflow != 0) {
        fatal_error("SAVE: the %d-byte save does not fit its buffer", bytes);
    }
    return write_image(file_image(*stream, bytes), state.file_name);
}

bool write_replay_save()
{
    if (get_replay_flag() == 0) {
        debug_log_printf("SAVE: there is no replay to save");
        return false;
    }
    if (get_overwrite_replay_file() == 0 && save_file_exists(state.folder, state.file_name) != 0) {
        debug_log_printf("SAVE: %s\\%s is kept: overwrite_replay_file is 0", state.folder, state.file_name);
        return false;
    }
    std::vector<uint8_t> image(REPLAY_FILE_BYTES);
    write_replay_file_image(std::span<uint8_t, REPLAY_FILE_BYTES>(image.data(), REPLAY_FILE_BYTES));
    return write_image(image, state.file_name);
}

bool load_replay_save()
{
    std::vector<uint8_t> image(REPLAY_FILE_BYTES);
    const int32_t read = read_save_file(image, state.folder, state.file_name);
    if (read <= 0) {
        return false;
    }
    image.resize(static_cast<std::size_t>(read));
    return load_replay_file_image(image) != 0;
}

bool load_packed_save(int32_t save_type)
{
    const std::span<const t_save_block> blocks = packed_blocks(save_type);
    const int32_t expected = SAVE_FILE_HEAD_BYTES + FORMAT_WORD_BYTES + count_save_block_bytes(blocks);
    auto stream = read_packed_file(state.file_name, expected);
    if (stream == nullptr || !unpack_save_blocks(blocks, *stream)) {
        return false;
    }
    if (save_type == SAVE_TYPE_CHAMPIONSHIP) {
        set_game_flow_flag(GAME_FLOW_WEEKEND_BEGUN, 1);
    }
    return true;
}

}  // namespace

void make_save_path(int32_t save_type, int32_t slot, std::span<char> destination)
{
    const t_save_type_row& row = save_type_row(save_type, "SAVE: Unknown Game Data Type %d");
    if (row.numbered) {
        std::snprintf(destination.data(), destination.size(), "%s\\%s%s%s%d", SAVE_ROOT, "", "", row.stem,
                      slot + 1);
    } else {
        std::snprintf(destination.data(), destination.size(), "%s\\%s%s%s", SAVE_ROOT, "", "", row.stem);
    }
}

void make_save_file_name(int32_t save_type, int32_t slot, std::span<char> destination)
{
    const t_save_type_row& row = save_type_row(save_type, "SAVE: Unknown Game Data Type %d");
    if (row.numbered) {
        std::snprintf(destination.data(), destination.size(), "%s%s%s%d", "", "", row.stem, slot + 1);
    } else {
        std::snprintf(destination.data(), destination.size(), "%s%s%s", "", "", row.stem);
    }
}

int32_t make_save_file_names(int32_t, int32_t, int32_t save_type, int32_t slot)
{
    make_save_path(save_type, slot, state.folder);
    make_save_file_name(save_type, slot, state.file_name);
    return save_file_exists(state.folder, state.file_name);
}

const char* get_save_folder_path()
{
    return state.folder;
}

const char* get_save_data_file_name()
{
    return state.file_name;
}

int32_t get_save_file_bytes(int32_t save_type)
{
    save_type_row(save_type, "SAVE: Unknown Game Data Type %d");
    if (save_type == SAVE_TYPE_REPLAY) {
        return REPLAY_FILE_BYTES;
    }
    return SAVE_FILE_HEAD_BYTES + FORMAT_WORD_BYTES + count_save_block_bytes(packed_blocks(save_type));
}

int32_t get_save_size_kilobytes(int32_t save_type)
{
    const t_save_type_row& row = save_type_row(save_type, "SAVE: Unknown Game Data Type %d");
    int32_t bytes = get_save_file_bytes(save_type);
    if (row.has_description) {
        bytes += DESCRIPTION_FILE_BYTES;
    }
    bytes += state.icon_bytes[static_cast<std::size_t>(save_type)];
    return (bytes + KILOBYTE - 1) / KILOBYTE;
}

void get_save_title(std::span<char> destination, int32_t save_type, int32_t slot, int32_t* title_length)
{
    save_type_row(save_type, "SAVE: illegal file type %d");
    char16_t title[64] = {};
    const auto build = [&](const char* text) {
        std::size_t length = 0;
        for (; text[length] != '\0' && length + 1 < std::size(title); ++length) {
            title[length] = static_cast<char16_t>(text[length]);
        }
        title[length] = u'\0';
    };
    char text[64];
    int32_t first_part = 0;
    switch (save_type) {
    case SAVE_TYPE_AUTOSAVE:
        std::snprintf(text, sizeof text, "KVR%s", "Game Options");
        first_part = 3;
        break;
    case SAVE_TYPE_CHAMPIONSHIP:
        first_part = std::snprintf(text, sizeof text, "KVR Career %d", slot + 1);
        break;
    case SAVE_TYPE_REPLAY:
        first_part = std::snprintf(text, sizeof text, "KVR Replay %d", slot + 1);
        break;
    default:
        std::snprintf(text, sizeof text, "KVR%s%d", "Car Setup ", slot + 1);
        first_part = 3;
        break;
    }
    build(text);
    wide_to_ascii(title, destination);
    if (title_length != nullptr) {
        *title_length = first_part;
    }
}

int32_t load_save_description(int32_t card, int32_t unit, int32_t save_type, int32_t slot)
{
    const t_card_access access;
    if (!card_ready() || make_save_file_names(card, unit, save_type, slot) == 0) {
        return 0;
    }
    auto stream = read_packed_file(DESCRIPTION_FILE, DESCRIPTION_FILE_BYTES);
    if (stream == nullptr) {
        return 0;
    }
    t_save_description loaded{};
    unpack_bytes(stream.get(), &loaded, sizeof(loaded));
    if (!description_valid(loaded)) {
        debug_log_printf("SAVE: %s\\%s holds values out of range", state.folder, DESCRIPTION_FILE);
        return 0;
    }
    state.description = loaded;
    return 1;
}

const t_save_description& get_save_description()
{
    return state.description;
}

int32_t write_save(int32_t card, int32_t unit, int32_t save_type, int32_t slot)
{
    const t_card_access access;
    const t_save_type_row& row = save_type_row(save_type, "SAVE: Unknown Game Data Type %d");
    if (!card_ready()) {
        return 0;
    }
    make_save_file_names(card, unit, save_type, slot);
    hand_over_icon(save_type, slot);
    const bool written = save_type == SAVE_TYPE_REPLAY ? write_replay_save() : write_packed_save(save_type);
    if (!written) {
        debug_log_printf("SAVE: writing %s\\%s failed", state.folder, state.file_name);
        return 0;
    }
    if (row.has_description) {
        return write_description() ? 1 : 0;
    }
    return 1;
}

int32_t load_save(int32_t card, int32_t unit, int32_t save_type, int32_t slot)
{
    const t_card_access access;
    if (save_type <= SAVE_TYPE_NONE || save_type >= SAVE_TYPE_COUNT) {
        fatal_error("SAVE: Internal Load - Invalid Save Type %d", save_type);
    }
    if (!card_ready() || make_save_file_names(card, unit, save_type, slot) == 0) {
        return 0;
    }
    const bool loaded = save_type == SAVE_TYPE_REPLAY ? load_replay_save() : load_packed_save(save_type);
    if (!loaded) {
        debug_log_printf("SAVE: %s\\%s was refused; nothing changed", state.folder, state.file_name);
    }
    return loaded ? 1 : 0;
}

int32_t load_autosave_at_start(int32_t card, int32_t unit)
{
    return load_save(card, unit, SAVE_TYPE_AUTOSAVE, 0);
}

void get_save_file_time(int32_t card, int32_t unit, int32_t save_type, int32_t slot, int32_t* hour,
                        int32_t* minute, int32_t* second, int32_t* day, int32_t* month, int32_t* year)
{
    make_save_file_names(card, unit, save_type, slot);
    get_save_file_time(state.folder, state.file_name, hour, minute, second, day, month, year);
}

const char16_t* get_memory_card_slot_text(int32_t card, int32_t index)
{
    const int32_t entry = std::clamp(card + index, 0, static_cast<int32_t>(SLOT_TEXTS.size()) - 1);
    return insert_number_in_text(SLOT_TEXTS[static_cast<std::size_t>(entry)], card + 1);
}

void measure_save_icons()
{
    for (int32_t save_type = 0; save_type < SAVE_TYPE_COUNT; ++save_type) {
        const t_save_type_row& row = SAVE_TYPES[static_cast<std::size_t>(save_type)];
        int32_t bytes = 0;
        if (row.has_icon) {
            char path[SAVE_PATH_CAPACITY];
            std::snprintf(path, sizeof path, "%s\\%s", ICON_FOLDER, row.icon_file);
            bytes = file_exists(path) != 0 ? get_file_size(path) : 0;
        }
        state.icon_bytes[static_cast<std::size_t>(save_type)] = bytes;
    }
}
