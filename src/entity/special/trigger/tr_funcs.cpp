#include "entity/special/trigger/tr_funcs.h"

#include "databases/track/track_data.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/trigger/tr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "screens/i_rcmess.h"

namespace {

t_trigger trigger_values(const t_trigger_record& record)
{
    return {record.sub_type,
            record.suggested_gear,
            record.icon_preset,
            record.track,
            record.icon_timer,
            record.interpolant,
            (record.flags & TRIGGER_FLAG_SWITCH) != 0 ? 1 : 0};
}

// The dot product of the car's forward axis with the track's direction where the car is; 1 (along
// the track) without track data.
float car_heading_along_track(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || track->directions == nullptr || track->node_count <= 0) {
        return 1.0f;
    }
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    if (vertex < 0 || vertex >= track->node_count) {
        return 1.0f;
    }
    t_vector4 forward{};
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    const t_vector4& direction = track->directions[vertex];
    return forward.x * direction.x + forward.y * direction.y + forward.z * direction.z;
}

void show_hint(const t_trigger_hint& hint, int32_t player)
{
    if (hint.hide_message != 0) {
        set_race_message_visible(player, 0);
    }
    if (hint.show_preset >= 0) {
        i_rcmess(player, hint.show_preset);
        set_race_message_visible(player, 1);
    }
    if (hint.show_gear >= 0) {
        show_suggested_gear(hint.show_gear, player);
    }
}

}  // namespace

void update_trigger(t_entity* trigger)
{
    t_entity* race = get_race_entity();
    t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
    if (player != nullptr && get_player_car_entity(player) != nullptr) {
        update_player_triggers(trigger);
    }
}

void update_player_triggers(t_entity* trigger)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    t_trigger_record& record = trigger_record(trigger);
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        t_entity* car = get_player_car_entity(player);
        if (car == nullptr) {
            continue;
        }
        t_trigger values = trigger_values(record);
        const t_trigger_hint hint =
            update_player_trigger(values, get_entity_float(car, FLOAT_TYPE_INTERPOLANT),
                                  car_heading_along_track(car), get_entity_int(car, INT_TYPE_LAP_NUMBER));
        record.flags =
            values.switch_on != 0 ? record.flags | TRIGGER_FLAG_SWITCH : record.flags & ~TRIGGER_FLAG_SWITCH;
        show_hint(hint, get_entity_int(player, INT_TYPE_PLAYER_ID));
    }
}

int32_t is_car_at_trigger(t_entity* trigger, float x, float tolerance)
{
    return is_car_at_trigger(trigger_values(trigger_record(trigger)), x, tolerance);
}

float test_car_triggers(float x)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return x;
    }
    float best = 1.0f;
    float result = x;
    for (const t_list_type list_type : {LIST_TYPE_TRIGGER_STATIC, LIST_TYPE_TRIGGER_DYNAMIC}) {
        for (t_entity* trigger = get_entity_first(race, list_type); trigger != nullptr;
             trigger = get_entity_successor(trigger, list_type)) {
            const float t = trigger_record(trigger).interpolant;
            if (const float d = get_trigger_lap_distance(t, x); d < best) {
                best = d;
                result = t;
            }
        }
    }
    return result;
}
