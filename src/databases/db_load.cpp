#include "databases/db_load.h"

#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_radio.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"

namespace {

struct t_load_state {
    t_championship_loader championship_loader;
};

t_load_state state;

}  // namespace

void set_championship_loader(t_championship_loader loader)
{
    state.championship_loader = loader;
}

// Cars after their components, teams after the cars they name, set-ups and drivers after the
// teams they belong to.
void load_game_databases(int32_t full, const char* driver_file)
{
    if (full != 0) {
        clear_car_setup_defaults();
        load_brake_database();
        load_tyre_database();
        load_gearbox_database();
        load_engine_database();
        load_car_database();
    }
    load_team_database(full);
    load_car_setup_database(full);
    load_driver_database(driver_file);
    if (full != 0) {
        load_track_database(full);
        load_radio_database();
        if (state.championship_loader != nullptr) {
            state.championship_loader();
        }
    }
    update_category_driver_counts();
}

void free_game_databases(int32_t full)
{
    if (full != 0) {
        free_brake_database();
        free_tyre_database();
        free_gearbox_database();
        free_engine_database();
        free_car_database();
    }
    free_driver_database();
    free_team_database();
    if (full != 0) {
        free_track_database();
        free_radio_database();
    }
}

int32_t count_category_drivers(int32_t category)
{
    int32_t count = 0;
    for (int32_t i = 0; i < TEAMS_PER_CATEGORY; ++i) {
        const t_team_record* team = get_team(category, i);
        if (team->name == nullptr) {
            continue;
        }
        for (const int16_t seat : team->driver_seats) {
            count += seat >= 0 ? 1 : 0;
        }
    }
    return count;
}

void update_category_driver_counts()
{
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        set_category_driver_count(category, count_category_drivers(category));
    }
}
