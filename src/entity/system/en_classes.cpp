#include "entity/system/en_classes.h"

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/obstacle/ob_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_msgs.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/soundeff/se_creat.h"
#include "entity/special/trigger/tr_funcs.h"
#include "entity/special/update/up_funcs.h"

namespace {

// Each class as it comes; the entity system runs them in class order.
constexpr t_entity_class_registration game_entity_classes[] = {
    {ENTITY_TYPE_CAR, register_car_entity_class, register_car_messages},
    {ENTITY_TYPE_CAMERA, register_camera_entity_class, register_camera_entity_messages},
    {ENTITY_TYPE_CHECKPOINT, register_checkpoint_entity_class, nullptr},
    {ENTITY_TYPE_DRIVER, register_driver_entity_class, register_driver_messages},
    {ENTITY_TYPE_OBSTACLE, register_obstacle_entity_class, register_obstacle_entity_messages},
    {ENTITY_TYPE_PLAYER, register_player_entity_class, nullptr},
    {ENTITY_TYPE_RACE, register_race_entity_class, register_race_messages},
    {ENTITY_TYPE_RACE_ENGINEER, register_race_engineer_entity_class, register_race_engineer_messages},
    {ENTITY_TYPE_SOUND_EFFECT, register_sound_effect_entity_class, register_sound_effect_messages},
    {ENTITY_TYPE_TRIGGER, register_trigger_entity_class, nullptr},
    {ENTITY_TYPE_UPDATE, register_update_entity_class, register_update_entity_messages},
    {ENTITY_TYPE_WORLD, register_world_entity_class, nullptr},
};

}  // namespace

std::span<const t_entity_class_registration> get_game_entity_classes()
{
    return game_entity_classes;
}
