#include "entity/special/player/pl_funcs.h"

#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"

t_entity* get_player_entity_by_id(int32_t id)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return nullptr;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (get_entity_int(player, INT_TYPE_PLAYER_ID) == id) {
            return player;
        }
    }
    return nullptr;
}

t_entity* get_player_car_entity(t_entity* player)
{
    return get_entity_first(player, LIST_TYPE_PLAYER_CAR);
}

t_entity* get_player_camera_entity(t_entity* player)
{
    return get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
}

t_entity* get_camera_player(t_entity* entity)
{
    t_entity* camera = get_entity_first(entity, LIST_TYPE_CAMERA_VIEWING);
    return camera != nullptr ? get_entity_parent(camera, LIST_TYPE_PLAYER_CAMERA) : nullptr;
}
