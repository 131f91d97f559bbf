#include "entity/special/trigger/tr_funcs.h"

#include "game/g_options.h"
#include "platform/memory.h"

namespace {

constexpr int32_t GAME_TRIGGER_FILE = 4;

std::vector<t_trigger> loaded;

}  // namespace

void load_triggers()
{
    loaded.clear();
    t_memory_file* file = open_memory_file(get_trigger_file_name(GAME_TRIGGER_FILE));
    if (file == nullptr) {
        return;
    }
    read_trigger_file(file, get_current_track_index(), loaded);
    close_memory_file(file);
}

void free_triggers()
{
    loaded.clear();
}

const std::vector<t_trigger>& get_loaded_triggers()
{
    return loaded;
}

float test_car_triggers(float x)
{
    return nearest_trigger_interpolant(loaded, x);
}
