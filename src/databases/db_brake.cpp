#include "databases/db_brake.h"

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* BRAKE_FILE = "data\\cars\\brakdata.dat";
constexpr const char* DATABASE = "DB_BRAKE";

constexpr std::array<const char*, BRAKE_TYPE_COUNT + 1> brake_type_names = {
    "AUDI_GT",     "AUDI_LMP",   "BENTLEY_LMP",          "BMW_GT",      "BMW_LMP",   "DOME_LMP",
    "LISTER_GTS",  "LISTER_LMP", "MCLAREN_GTS",          "NOBLE_GT",    "PANOZ_GTS", "PANOZ_LMP",
    "PILBEAM_LMP", "QUAIFE_GT",  "ROCKINGHAM_CHAMP_CAR", "SINTURA_GTS", "VEMAC_GTS", "NUM_BRAKE_TYPES",
};

struct t_brake_state {
    std::array<t_brake_data, BRAKE_TYPE_COUNT> brakes;
};

t_brake_state state;

void read_pair(t_memory_file* file, float (&pair)[2])
{
    pair[0] = file_tag_get_next_float(file);
    pair[1] = file_tag_get_next_float(file);
}

void read_heat_efficiency(t_memory_file* file, t_brake_data& brake)
{
    for (int32_t i = 0; i < BRAKE_HEAT_EFFICIENCY_COUNT; ++i) {
        const int32_t index =
            check_data_index(file_tag_get_next_int(file), BRAKE_HEAT_EFFICIENCY_COUNT, DATABASE);
        brake.heat_efficiency_a[index] = file_tag_get_next_float(file);
        brake.heat_efficiency_b[index] = file_tag_get_next_float(file);
    }
}

void read_brake_field(t_memory_file* file, int32_t tag, t_brake_data* brake)
{
    switch (tag) {
    case TAG_BRAKE_SPEED:
        selected_record(brake, tag, DATABASE).speed = file_tag_get_next_float(file);
        break;
    case TAG_BRAKE_RADIUS:
        read_pair(file, selected_record(brake, tag, DATABASE).radius);
        break;
    case TAG_BRAKE_MAX_FORCE:
        read_pair(file, selected_record(brake, tag, DATABASE).max_force);
        break;
    case TAG_BRAKE_DISC_HEAT_DISTRIBUTION:
        read_pair(file, selected_record(brake, tag, DATABASE).disc_heat_distribution);
        break;
    case TAG_BRAKE_HEAT_EFFICIENCY:
        read_heat_efficiency(file, selected_record(brake, tag, DATABASE));
        break;
    default:
        fatal_error("DB_BRAKE: unknown data file tag %d", tag);
    }
}

}  // namespace

const t_name_list brake_type_list = {brake_type_names.data(), BRAKE_TYPE_COUNT};

void load_brake_database()
{
    state = {};
    t_memory_file* file = open_memory_file(BRAKE_FILE);
    if (file == nullptr) {
        return;
    }
    read_typed_records(file, state.brakes, brake_type_list, DATABASE, "brake type", read_brake_field);
    close_memory_file(file);
}

void free_brake_database()
{
    state = {};
}

t_brake_data* get_brake_data(int32_t brake_type)
{
    return &state.brakes[static_cast<std::size_t>(brake_type)];
}
