#include "databases/db_gearbox.h"

#include <array>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* GEARBOX_FILE = "data\\cars\\geardata.dat";
constexpr const char* DATABASE = "DB_GEARBOX";

constexpr std::array<const char*, GEARBOX_TYPE_COUNT + 1> gearbox_type_names = {
    "AUDI_5SPEED_GT",     "AUDI_6SPEED_LMP",   "BENTLEY_6SPEED_LMP",
    "BMW_6SPEED_GT",      "BMW_6SPEED_LMP",    "DOME_6SPEED_LMP",
    "LISTER_6SPEED_GTS",  "LISTER_6SPEED_LMP", "MCLAREN_6SPEED_GTS",
    "NOBLE_5SPEED_GT",    "PANOZ_6SPEED_GTS",  "PANOZ_6SPEED_LMP",
    "PILBEAM_6SPEED_LMP", "QUAIFE_6SPEED_GT",  "ROCKINGHAM_CHAMP_CAR_6SPEED",
    "SINTURA_6SPEED_GTS", "VEMAC_6SPEED_GTS",  "NUM_GEARBOX_TYPES",
};
// The transmission list is looked up with all four of its names.
constexpr std::array<const char*, 5> transmission_names = {
    "NONE", "AUTOMATIC", "MANUAL", "NUM_TRANSMISSION_TYPES", "NUM_TRANSMISSION_NAMES",
};
constexpr std::array<const char*, DRIVE_TYPE_COUNT + 1> drive_names = {
    "NONE", "FRONT_WHEELS", "REAR_WHEELS", "ALL_WHEELS", "NUM_DRIVE_TYPES",
};
constexpr std::array<const char*, DIFFERENTIAL_TYPE_COUNT + 1> differential_names = {
    "NONE",
    "LOCKED",
    "TORSON",
    "NUM_DIFF_TYPES",
};
constexpr t_name_list transmission_list = {transmission_names.data(), 4};
constexpr t_name_list drive_list = {drive_names.data(), DRIVE_TYPE_COUNT};
constexpr t_name_list differential_list = {differential_names.data(), DIFFERENTIAL_TYPE_COUNT};

struct t_gearbox_state {
    std::array<t_gearbox_data, GEARBOX_TYPE_COUNT> gearboxes;
};

t_gearbox_state state;

// A decimal, truncated toward zero, its low 8 bits kept.
uint8_t read_truncated_byte(t_memory_file* file)
{
    return static_cast<uint8_t>(static_cast<int32_t>(file_tag_get_next_float(file)));
}

void read_gearbox_field(t_memory_file* file, int32_t tag, t_gearbox_data* gearbox)
{
    switch (tag) {
    case TAG_MAX_GEAR:
        selected_record(gearbox, tag, DATABASE).max_gear = static_cast<float>(file_tag_get_next_int(file));
        break;
    case TAG_CLUTCH_SPEED:
        selected_record(gearbox, tag, DATABASE).clutch_speed = file_tag_get_next_float(file);
        break;
    case TAG_CLUTCH_MAX_POWER:
        selected_record(gearbox, tag, DATABASE).clutch_max_power = file_tag_get_next_float(file);
        break;
    case TAG_DRIVE_SPLIT:
        selected_record(gearbox, tag, DATABASE).drive_split = file_tag_get_next_float(file);
        break;
    case TAG_TRANSMISSION_TYPE:
        selected_record(gearbox, tag, DATABASE).transmission =
            static_cast<uint8_t>(read_list_index(file, transmission_list, DATABASE, "transmission"));
        break;
    case TAG_DIFF_TYPE:
        selected_record(gearbox, tag, DATABASE).differential =
            static_cast<uint8_t>(read_list_index(file, differential_list, DATABASE, "differential"));
        break;
    case TAG_DRIVE_TYPE:
        selected_record(gearbox, tag, DATABASE).drive =
            static_cast<uint8_t>(read_list_index(file, drive_list, DATABASE, "drive"));
        break;
    case TAG_ANTI_WHEELSPIN:
        selected_record(gearbox, tag, DATABASE).anti_wheelspin = read_truncated_byte(file);
        break;
    case TAG_ANTI_WHEELSKID:
        selected_record(gearbox, tag, DATABASE).anti_wheelskid = read_truncated_byte(file);
        break;
    default:
        fatal_error("DB_GEARBOX: unknown data file tag %d", tag);
    }
}

}  // namespace

const t_name_list gearbox_type_list = {gearbox_type_names.data(), GEARBOX_TYPE_COUNT};

void load_gearbox_database()
{
    state = {};
    t_memory_file* file = open_memory_file(GEARBOX_FILE);
    if (file == nullptr) {
        return;
    }
    read_typed_records(file, state.gearboxes, gearbox_type_list, DATABASE, "gearbox type",
                       read_gearbox_field);
    close_memory_file(file);
}

void free_gearbox_database()
{
    state = {};
}

t_gearbox_data* get_gearbox_data(int32_t gearbox_type)
{
    return &state.gearboxes[static_cast<std::size_t>(gearbox_type)];
}
