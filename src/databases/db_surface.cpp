#include "databases/db_surface.h"

#include <array>
#include <cstring>

#include "databases/db_reader.h"
#include "platform/files/file_tag.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace {

constexpr const char* SURFACE_FILE = "data\\surface.dat";
constexpr const char* DATABASE = "DB_SURFACE";
constexpr int32_t SURFACE_VALUE_COUNT = 6;

// Also the texture-name prefixes of the surfaces.
constexpr std::array<const char*, SURFACE_TYPE_COUNT> surface_prefixes = {
    "INVALID", "TARMAC", "KERB", "CONCRETE", "DIRT", "GRASS", "GRAVEL", "UNKNOWN",
};
constexpr std::array<const char*, SURFACE_TYPE_COUNT + 1> surface_type_names = {
    "SURFACE_INVALID", "SURFACE_TARMAC", "SURFACE_KERB",    "SURFACE_CONCRETE",  "SURFACE_DIRT",
    "SURFACE_GRASS",   "SURFACE_GRAVEL", "SURFACE_UNKNOWN", "NUM_SURFACE_TYPES",
};
constexpr t_name_list surface_type_list = {surface_type_names.data(), SURFACE_TYPE_COUNT};

struct t_surface_state {
    std::array<t_surface_data, SURFACE_TYPE_COUNT> surfaces;
    t_surface_texture_pair* pairs;  // owned
    int16_t pair_count;
};

t_surface_state state;

// The file gives friction before drag.
void read_surface(t_memory_file* file, t_surface_data& surface)
{
    float values[SURFACE_VALUE_COUNT];
    for (float& value : values) {
        read_data_tag(file);
        value = file_tag_get_next_float(file);
    }
    surface.friction = values[0];
    surface.drag = values[1];
    surface.bump_amplitude = values[2];
    surface.bump_frequency = values[3];
    surface.sink_factor = values[4];
    surface.cooling_factor = values[5];
    debug_printf(
        "DB_TRACK: surface %d friction = %f, drag = %f, amplitude = %f, frequency %f, sink factor %f, "
        "cooling factor %f",
        surface.type, static_cast<double>(surface.friction), static_cast<double>(surface.drag),
        static_cast<double>(surface.bump_amplitude), static_cast<double>(surface.bump_frequency),
        static_cast<double>(surface.sink_factor), static_cast<double>(surface.cooling_factor));
}

// Any other tag is skipped; a number or a word that the tag read left in place goes with it.
void skip_unread_word(t_memory_file* file, int32_t tag)
{
    if (tag == FILE_TAG_UNKNOWN_NUMBER) {
        file_tag_get_next_float(file);
    } else if (tag == FILE_TAG_UNKNOWN_ALPHA) {
        char word[FILE_TAG_VALUE_LENGTH + 1];
        file_tag_get_next_word(file, word, static_cast<int32_t>(sizeof(word)));
    }
}

int32_t surface_of_texture(const char* name)
{
    for (int32_t type = 0; type < SURFACE_TYPE_COUNT; ++type) {
        const char* prefix = surface_prefixes[static_cast<std::size_t>(type)];
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
            return type;
        }
    }
    return SURFACE_UNKNOWN;
}

}  // namespace

int32_t load_surface_database()
{
    if (file_exists(SURFACE_FILE) == 0) {
        return 0;
    }
    t_memory_file* file = open_memory_file(SURFACE_FILE);
    if (file == nullptr) {
        return 0;
    }
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == FILE_TAG_TYPE) {
            const int32_t type = read_list_index(file, surface_type_list, DATABASE, "surface type");
            t_surface_data& surface = state.surfaces[static_cast<std::size_t>(type)];
            surface.type = static_cast<uint8_t>(type);
            read_surface(file, surface);
        } else {
            skip_unread_word(file, tag);
        }
    }
    close_memory_file(file);
    return 1;
}

t_surface_data* get_surface_data(int32_t surface_type)
{
    if (surface_type < 0 || surface_type >= SURFACE_TYPE_COUNT) {
        return nullptr;
    }
    return &state.surfaces[static_cast<std::size_t>(surface_type)];
}

void load_track_surface_textures(const char* const* texture_names, int32_t count)
{
    free_track_surface_textures();
    if (texture_names == nullptr || count <= 0) {
        debug_printf("WARNING: unable to load the track surface textures");
        return;
    }
    int32_t known = 0;
    for (int32_t i = 0; i < count; ++i) {
        known += surface_of_texture(texture_names[i]) != SURFACE_UNKNOWN ? 1 : 0;
    }
    if (known > INT16_MAX) {
        fatal_error("DB_SURFACE: %d surface textures are more than %d", known, INT16_MAX);
    }
    state.pairs = static_cast<t_surface_texture_pair*>(
        allocate_memory(static_cast<std::size_t>(known > 0 ? known : 1) * sizeof(t_surface_texture_pair)));
    state.pair_count = static_cast<int16_t>(known);
    int32_t next = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = surface_of_texture(texture_names[i]);
        if (type != SURFACE_UNKNOWN) {
            state.pairs[next++] = {i, type};
        }
    }
}

void free_track_surface_textures()
{
    if (state.pairs != nullptr) {
        free_memory(state.pairs);
        state.pairs = nullptr;
    }
    state.pair_count = 0;
}

const t_surface_texture_pair* get_surface_texture_pair(int32_t i)
{
    return &state.pairs[i];
}

int32_t get_surface_texture_count()
{
    return state.pair_count;
}
