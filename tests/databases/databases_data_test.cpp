#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database_fixture.h"
#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_load.h"
#include "databases/db_radio.h"
#include "databases/db_surface.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "game/g_bitpack.h"

namespace {

constexpr float NEWTON_METRES_RPM_TO_HORSEPOWER = 2.0f * 3.14159265f / 60.0f / 745.7f;
constexpr int32_t BALLAST_MASS_TYPE = 48;
constexpr int32_t FIRST_FORWARD_GEAR_TYPE = 6;
constexpr int32_t LAST_GEAR_TYPE = 12;

std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != u'\0'; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// The highest power of the engine's curve, with full boost for a turbo engine.
float peak_horsepower(const t_engine_data& engine)
{
    const float boost =
        engine.aspiration == ASPIRATION_TURBO ? 1.0f + 0.1f * engine.max_turbo_pressure : 1.0f;
    float best = 0.0f;
    for (int32_t i = 0; i * 1000.0f <= engine.max_rpm; ++i) {
        best = std::max(best, engine.torque_curve[static_cast<std::size_t>(i)] * boost * i * 1000.0f *
                                  NEWTON_METRES_RPM_TO_HORSEPOWER);
    }
    return best;
}

struct t_class_limits {
    float min_mass, max_mass;    // kilograms
    float min_power, max_power;  // horsepower
};

constexpr t_class_limits class_limits[CAR_CATEGORY_COUNT] = {
    {700.0f, 1100.0f, 480.0f, 700.0f},   // prototypes
    {1050.0f, 1250.0f, 430.0f, 600.0f},  // GTS
    {1100.0f, 1300.0f, 350.0f, 480.0f},  // GT
};

}  // namespace

TEST_F(built_databases, every_table_is_filled)
{
    for (int32_t type = 0; type < BRAKE_TYPE_COUNT; ++type) {
        const t_brake_data* brake = get_brake_data(type);
        EXPECT_EQ(brake->type, type);
        EXPECT_GT(brake->max_force[0], brake->max_force[1]) << type;  // more brake at the front
        EXPECT_FLOAT_EQ(brake->heat_efficiency_a[4], 1.0f) << type;
    }
    for (int32_t type = 0; type < GEARBOX_TYPE_COUNT; ++type) {
        const t_gearbox_data* gearbox = get_gearbox_data(type);
        EXPECT_EQ(gearbox->type, type);
        EXPECT_TRUE(gearbox->max_gear == 7.0f || gearbox->max_gear == 8.0f) << type;
        EXPECT_GE(gearbox->drive, DRIVE_FRONT_WHEELS);
        EXPECT_GE(gearbox->differential, DIFFERENTIAL_LOCKED);
    }
    for (int32_t type = 0; type < TYRE_TYPE_COUNT; ++type) {
        const t_tyre_data* tyre = get_tyre_data_record(type);
        EXPECT_EQ(tyre->type, type);
        EXPECT_GT(tyre->radius, 0.25f);
        EXPECT_FLOAT_EQ(tyre->radius * tyre->radius_reciprocal, 1.0f);
        EXPECT_NE(get_tyre_lateral_table(type), nullptr);
        EXPECT_NE(get_tyre_longitudinal_table(type), nullptr);
        EXPECT_NE(get_tyre_camber_thrust_table(type), nullptr);
        EXPECT_NE(get_tyre_performance_b_table(type), nullptr);
        // The profile pass computes the nominal contact value.
        EXPECT_GT(tyre->reference_profile_radius, 0.0f) << type;
    }
    // The first tyre holds the tables the others fall back on.
    EXPECT_EQ(get_tyre_data_record(5)->lateral_values, nullptr);
    EXPECT_EQ(get_tyre_lateral_table(5), get_tyre_lateral_table(0));
    EXPECT_NE(get_tyre_vertical_load_table(5), get_tyre_vertical_load_table(0));
    EXPECT_EQ(get_tyre_sound_curve(5, 18), get_tyre_sound_curve(0, 18));

    int32_t per_category[CAR_CATEGORY_COUNT] = {};
    for (int32_t type = 0; type < CAR_TYPE_COUNT; ++type) {
        const t_car_data* car = get_car_data(type);
        EXPECT_EQ(car->type, type);
        EXPECT_FALSE(narrow(car->name).empty()) << type;
        EXPECT_EQ(car->shape_object_id, 7u);
        EXPECT_NE(find_car_aerofoil(type, AEROFOIL_FRONT_SPOILER), nullptr);
        EXPECT_NE(find_car_aerofoil(type, AEROFOIL_REAR_SPOILER), nullptr);
        ++per_category[car->category];
    }
    EXPECT_EQ(per_category[CATEGORY_PRO] + per_category[CATEGORY_GTS] + per_category[CATEGORY_GT],
              CAR_TYPE_COUNT);
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        EXPECT_EQ(get_team_count(category), TEAMS_PER_CATEGORY);
        EXPECT_GT(get_category_driver_count(category), 12);
    }
    for (int32_t i = 0; i < DRIVER_COUNT; ++i) {
        EXPECT_FALSE(narrow(get_driver(i)->name).empty()) << i;
    }
    for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
        const t_radio_message* message = get_radio_message(kind);
        EXPECT_EQ(message->kind, kind);
        ASSERT_GT(message->sample_count, 0) << kind;
        for (int32_t i = 0; i < message->sample_count; ++i) {
            EXPECT_GT(message->samples[i], 0) << kind;
        }
    }
    for (int32_t id = 0; id < TRACK_COUNT; ++id) {
        const t_track_record* track = get_track(id);
        EXPECT_EQ(track->track_id, id);
        EXPECT_FALSE(narrow(track->name).empty());
        // Only the tracks with wet scenery name a wet folder; the race options offer no rain elsewhere.
        const bool wet_scenery = id <= 5 || id == 7;
        for (int32_t weather = 0; weather < WEATHER_COUNT; ++weather) {
            if (weather == WEATHER_WET && !wet_scenery) {
                EXPECT_EQ(get_track_directory_for_weather(id, weather), nullptr) << id;
            } else {
                EXPECT_NE(get_track_directory_for_weather(id, weather), nullptr) << id << " " << weather;
            }
        }
        EXPECT_GT(track->length, 2000.0f);
        EXPECT_LT(track->length, 6000.0f);
        for (const t_lap_entry& lap : track->record_laps) {
            EXPECT_GE(lap.team_id, 0);
            EXPECT_GT(lap.time, 30.0f);
        }
    }
    EXPECT_FLOAT_EQ(get_surface_data(SURFACE_TARMAC)->friction, 1.0f);
    EXPECT_GT(get_surface_data(SURFACE_GRAVEL)->drag, get_surface_data(SURFACE_GRASS)->drag);
    // A surface byte that names no surface finds none, rather than memory beyond the table.
    EXPECT_EQ(get_surface_data(SURFACE_TYPE_COUNT), nullptr);
    EXPECT_EQ(get_surface_data(-1), nullptr);
}

TEST_F(built_databases, cars_are_physically_plausible_for_their_class)
{
    for (int32_t type = 0; type < CAR_TYPE_COUNT; ++type) {
        const t_car_data* car = get_car_data(type);
        const t_class_limits& limits = class_limits[car->category];
        EXPECT_GE(car->summed_mass, limits.min_mass) << type;
        EXPECT_LE(car->summed_mass, limits.max_mass) << type;
        // A team's car names its engine.
        const t_team_record* team = nullptr;
        for (int32_t id = 0; id < TEAM_SLOT_COUNT && team == nullptr; ++id) {
            if (get_team_by_id(id)->car_type == type) {
                team = get_team_by_id(id);
            }
        }
        ASSERT_NE(team, nullptr) << "no team races car " << type;
        const float power = peak_horsepower(*get_engine_data(team->engine_type));
        EXPECT_GE(power, limits.min_power) << type;
        EXPECT_LE(power, limits.max_power) << type;
        // The set-up's wing angles press the car down: both wings now face the oncoming air.
        for (const int32_t kind : {AEROFOIL_FRONT_SPOILER, AEROFOIL_REAR_SPOILER}) {
            const t_aerofoil* wing = find_car_aerofoil(type, kind);
            EXPECT_GT(wing->normal[1], 0.8f) << type;
            EXPECT_GT(wing->normal[2], 0.05f) << type;
            EXPECT_GT(wing->area, 0.1f) << type;
        }
    }
    const t_engine_data* engine = get_engine_data(1);
    EXPECT_FLOAT_EQ(engine->max_rpm, 8500.0f);
    EXPECT_FLOAT_EQ(engine->max_rpm_reciprocal, 1.0f / 8500.0f);
    EXPECT_GE(engine->peak_power_rpm, 6000.0f);
    EXPECT_EQ(engine->aspiration, ASPIRATION_TURBO);
    EXPECT_GT(engine->sound_sample[0], 0);
    EXPECT_FLOAT_EQ(get_engine_curve_value(1, 0, 0.0f), 1.0f);
}

TEST_F(built_databases, every_set_up_lies_inside_its_ranges)
{
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        const t_car_setup* setup = get_team_car_setup_by_id(id);
        const int32_t top_gear =
            static_cast<int32_t>(get_gearbox_data(get_team_by_id(id)->gearbox_type)->max_gear) - 2;
        for (int32_t type = 0; type < CAR_SETUP_TYPE_COUNT; ++type) {
            if (type >= FIRST_FORWARD_GEAR_TYPE && type <= LAST_GEAR_TYPE &&
                type - FIRST_FORWARD_GEAR_TYPE + 1 > top_gear) {
                continue;  // the box has no such gear
            }
            float minimum = 0.0f;
            float maximum = 0.0f;
            float step = 0.0f;
            const float value = get_car_setup_value_and_range(type, setup, &minimum, &maximum, &step);
            EXPECT_GE(value, minimum - 1e-4f) << "team " << id << " type " << type;
            EXPECT_LE(value, maximum + 1e-4f) << "team " << id << " type " << type;
        }
        EXPECT_FLOAT_EQ(get_car_setup_value(BALLAST_MASS_TYPE, setup), 0.0f);
        // Each set-up group starts as the base set-up.
        EXPECT_EQ(std::memcmp(get_team_car_setup(id, 1, 2), setup, sizeof(t_car_setup)), 0);
        EXPECT_LT(setup->gear_ratios[0], 0.0f);  // reverse
    }
}

TEST_F(built_databases, names_lead_to_their_records)
{
    for (int32_t i = 0; i < DRIVER_COUNT; ++i) {
        const t_driver_record* driver = get_driver(i);
        const t_team_record* team = get_driver_team(driver);
        if (i < 2) {
            EXPECT_EQ(team, nullptr);
            EXPECT_EQ(get_driver_category(driver), NO_CATEGORY);
            continue;
        }
        ASSERT_NE(team, nullptr) << i;
        EXPECT_EQ(find_driver_slot_in_team(team, driver) >= 0, true);
        EXPECT_EQ(find_team_by_name(team->name), team);
        EXPECT_EQ(get_driver_category(driver), team->category);
        EXPECT_GT(driver->abilities[ABILITY_COMPOSURE], 0.0f);
    }
    // The players' values follow their ability directly, the computer drivers' from a floor.
    EXPECT_FLOAT_EQ(get_driver(0)->abilities[ABILITY_RECOVERY], 0.5f);
    EXPECT_FLOAT_EQ(get_driver(2)->abilities[ABILITY_RECOVERY], 0.6f + 0.4f * 0.9f);
    EXPECT_EQ(find_best_free_driver(), get_driver(0));

    EXPECT_EQ(get_team_by_id(17), get_team(1, 8));
    EXPECT_EQ(get_team_by_id(-1), nullptr);
    EXPECT_EQ(find_team_id(get_team(2, 3)), 21);
    EXPECT_EQ(find_team_index_in_category(21), 3);
    const t_team_record* works = find_team_by_key(0);
    ASSERT_NE(works, nullptr);
    EXPECT_EQ(works->category, CATEGORY_PRO);
    EXPECT_STREQ(get_track_directory_for_weather(TRACK_MONZA, WEATHER_DAMP),
                 get_track_directory_for_weather(TRACK_MONZA, WEATHER_SUNNY));
    EXPECT_STRNE(get_track_directory_for_weather(TRACK_MONZA, WEATHER_WET),
                 get_track_directory_for_weather(TRACK_MONZA, WEATHER_SUNNY));
    char file_name[TRACK_FILE_NAME_CAPACITY];
    get_track_data_file_name(TRACK_MONZA, file_name);
    EXPECT_EQ(std::string(file_name).rfind("data\\trk_", 0), 0u);
}

// What a player reads is invented: no make or place of the keyword lists appears in it.
TEST_F(built_databases, shown_names_borrow_no_keyword)
{
    std::vector<std::string> words;
    for (const t_name_list* list : {&car_type_list, &team_key_list, &track_id_list}) {
        for (int32_t i = 0; i < list->count; ++i) {
            std::string name = list->names[i];
            for (const char* prefix : {"TEAM_", "TRACK_"}) {
                if (name.rfind(prefix, 0) == 0) {
                    name = name.substr(std::strlen(prefix));
                }
            }
            words.push_back(name.substr(0, name.find('_')));
        }
    }
    std::vector<std::string> shown;
    for (int32_t type = 0; type < CAR_TYPE_COUNT; ++type) {
        shown.push_back(narrow(get_car_data(type)->name));
    }
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        shown.push_back(narrow(get_team_by_id(id)->name));
        shown.push_back(narrow(get_team_by_id(id)->manager_name));
    }
    for (int32_t i = 0; i < DRIVER_COUNT; ++i) {
        shown.push_back(narrow(get_driver(i)->name));
    }
    for (int32_t id = 0; id < TRACK_COUNT; ++id) {
        shown.push_back(narrow(get_track(id)->name));
        shown.push_back(narrow(get_track(id)->short_name));
    }
    for (std::string text : shown) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        for (const std::string& word : words) {
            if (word.size() > 2) {
                EXPECT_EQ(text.find(word), std::string::npos) << text << " holds " << word;
            }
        }
    }
}

TEST_F(built_databases, saved_runs_keep_their_sizes_and_come_back)
{
    auto buffer = std::make_unique<t_bit_pack_buffer>();
    std::memset(buffer->data, 0, sizeof(buffer->data));
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(pack_driver_data(buffer.get(), 0), 614 * DRIVER_COUNT);
    EXPECT_EQ(buffer->cursor, buffer->data);  // sizing writes nothing

    const t_driver_record saved_driver = *get_driver(7);
    const int16_t saved_seat = get_team(1, 2)->driver_seats[1];
    const t_lap_entry saved_lap = get_track(TRACK_FUKUOKA)->record_laps[2];
    EXPECT_EQ(pack_driver_data(buffer.get(), 1), 614 * DRIVER_COUNT);
    EXPECT_EQ(pack_team_data(buffer.get(), 1), 26 * TEAM_SLOT_COUNT);
    EXPECT_EQ(pack_team_unlocks(buffer.get(), 1), 20 * TEAM_SLOT_COUNT);
    EXPECT_EQ(pack_track_progress(buffer.get(), 1), 836 * TRACK_COUNT);
    const int32_t bytes = (614 * DRIVER_COUNT + 46 * TEAM_SLOT_COUNT + 836 * TRACK_COUNT);
    // The cursor stays on the last byte until another bit needs room.
    EXPECT_EQ(buffer->cursor - buffer->data + 1, bytes);
    EXPECT_EQ(buffer->bits_left, 0);

    get_driver(7)->abilities.fill(0.0f);
    get_driver(7)->category_statistics[2][8] = 99;
    get_team(1, 2)->driver_seats[1] = EMPTY_SEAT;
    get_team(1, 2)->unlocked = 0;
    get_track(TRACK_FUKUOKA)->record_laps[2] = {};
    init_bit_pack_buffer(buffer.get());
    unpack_driver_data(buffer.get());
    unpack_team_data(buffer.get());
    unpack_team_unlocks(buffer.get());
    unpack_track_progress(buffer.get());
    EXPECT_EQ(get_driver(7)->abilities, saved_driver.abilities);
    EXPECT_EQ(get_driver(7)->category_statistics, saved_driver.category_statistics);
    EXPECT_EQ(get_driver(7)->relationships, saved_driver.relationships);
    EXPECT_EQ(get_team(1, 2)->driver_seats[1], saved_seat);
    EXPECT_EQ(get_team(1, 2)->unlocked, 1);
    EXPECT_FLOAT_EQ(get_track(TRACK_FUKUOKA)->record_laps[2].time, saved_lap.time);
    EXPECT_EQ(narrow(get_track(TRACK_FUKUOKA)->record_laps[2].driver_name), narrow(saved_lap.driver_name));
}

TEST_F(built_databases, a_partial_reload_rebuilds_teams_set_ups_and_drivers_only)
{
    t_car_data* car = get_car_data(3);
    const float mass = car->summed_mass;
    get_team(0, 4)->unlocked = 0;
    get_team(0, 4)->base_setup.brake_distribution = 0.2f;
    get_team(0, 4)->setups[0][0].brake_distribution = 0.2f;
    free_game_databases(0);
    load_game_databases(0, nullptr);
    EXPECT_EQ(get_car_data(3), car);
    EXPECT_FLOAT_EQ(car->summed_mass, mass);
    EXPECT_EQ(get_team(0, 4)->unlocked, 0);  // progress survives
    EXPECT_FLOAT_EQ(get_team(0, 4)->base_setup.brake_distribution, 0.58f);
    EXPECT_FLOAT_EQ(get_team(0, 4)->setups[0][0].brake_distribution, 0.2f);  // groups kept
    EXPECT_EQ(get_team_count(2), TEAMS_PER_CATEGORY);
    EXPECT_NE(get_driver_team(get_driver(10)), nullptr);
}
