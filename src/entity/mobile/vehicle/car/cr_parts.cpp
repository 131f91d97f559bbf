// Finding and posing the car's named sub-objects.
#include "entity/mobile/vehicle/car/cr_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_draw.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "game/view/g_view3d.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/sub_objects.h"
#include "platform/memory.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float DEGREES_TO_RADIANS = PI / 180.0f;
constexpr float RPM_TO_RADIANS_PER_SECOND = 0.10471976f;  // 2 pi / 60

using t_wheel_names = std::array<const char*, CAR_WHEEL_COUNT>;
constexpr t_wheel_names hub_names = {"HUB_FRONT_LEFT", "HUB_FRONT_RIGHT", "HUB_BACK_LEFT", "HUB_BACK_RIGHT"};
constexpr t_wheel_names wheel_names = {"WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT", "WHEEL_BACK_LEFT",
                                       "WHEEL_BACK_RIGHT"};
constexpr t_wheel_names suspension_names = {"SUSPENSION_FRONT_LEFT", "SUSPENSION_FRONT_RIGHT",
                                            "SUSPENSION_BACK_LEFT", "SUSPENSION_BACK_RIGHT"};
// Only the front wheels have supports; no sub-object carries the back wheels' name.
constexpr t_wheel_names support_names = {"SUSPENSION_SUPPORT_LEFT", "SUSPENSION_SUPPORT_RIGHT", "INVALID",
                                         "INVALID"};
// The suspension arms' length from the body to the wheel, metres; left arms point to -x.
constexpr std::array<float, CAR_WHEEL_COUNT> suspension_arm_length = {-0.682f, 0.682f, -0.5288f, 0.5288f};

// Heading, pitch and roll in degrees of a wrist or arm at full lock to either side.
struct t_limb_pose {
    const char* name;
    t_vector3 right_lock;  // s >= 0
    t_vector3 left_lock;   // s < 0
};

// Car-relative hub positions where the body lacks hub parts, as fractions of the car's size.
constexpr float HUB_WHEELBASE_FRACTION = 0.3f;  // of the length, ahead of and behind the centre

t_3d_object_id database_of(const t_3d_object* instance)
{
    return get_3d_database_id(instance->object_id);
}

t_car_part make_part(const t_3d_sub_object_query& query)
{
    t_car_part part{};
    part.state = query.state;
    part.pose = query.state != nullptr ? query.state->movable : nullptr;
    part.rest_offset = {query.node->offset.x, query.node->offset.y, query.node->offset.z, 1.0f};
    part.rest_angles = {query.node->angles.x, query.node->angles.y, query.node->angles.z, 1.0f};
    return part;
}

t_car_part_table allocate_table(int32_t count)
{
    t_car_part_table table{count, nullptr};
    if (count > 0) {
        table.parts =
            static_cast<t_car_part*>(allocate_memory(sizeof(t_car_part) * static_cast<std::size_t>(count)));
    }
    return table;
}

t_3d_sub_object_query make_query(t_3d_object& instance, t_3d_object_id group, int32_t occurrence)
{
    t_3d_sub_object_query query{};
    query.instance = &instance;
    query.occurrence = occurrence;
    query.group_id = group;
    return query;
}

// Every sub-object of the name in the instance.
t_car_part_table find_parts(t_3d_object& instance, const char* name)
{
    const t_3d_object_id group = find_3d_sub_object_by_name(database_of(&instance), name);
    if (group == NO_3D_OBJECT) {
        return {};
    }
    int32_t count = 0;
    for (;;) {
        t_3d_sub_object_query query = make_query(instance, group, count);
        if (find_3d_sub_object(query) != SUB_OBJECT_FOUND) {
            break;
        }
        ++count;
    }
    t_car_part_table table = allocate_table(count);
    for (int32_t i = 0; i < count; ++i) {
        t_3d_sub_object_query query = make_query(instance, group, i);
        find_3d_sub_object(query);
        table.parts[i] = make_part(query);
    }
    return table;
}

// Every sub-object of the name below any sub-object of the parent name.
t_car_part_table find_child_parts(t_3d_object& instance, const char* parent_name, const char* name)
{
    const t_3d_object_id database = database_of(&instance);
    const t_3d_object_id parent_group = find_3d_sub_object_by_name(database, parent_name);
    const t_3d_object_id group = find_3d_sub_object_by_name(database, name);
    if (parent_group == NO_3D_OBJECT || group == NO_3D_OBJECT) {
        return {};
    }
    // Two passes over the same walk: the count, then the fill.
    t_car_part_table table{};
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t found = 0;
        for (int32_t p = 0;; ++p) {
            t_3d_sub_object_query parent = make_query(instance, parent_group, p);
            if (find_3d_sub_object(parent) != SUB_OBJECT_FOUND) {
                break;
            }
            for (int32_t c = 0;; ++c) {
                t_3d_sub_object_query child = make_query(instance, group, c);
                if (find_3d_child_sub_object(parent, child) != SUB_OBJECT_FOUND) {
                    break;
                }
                if (pass == 1) {
                    table.parts[found] = make_part(child);
                }
                ++found;
            }
        }
        if (pass == 0) {
            table = allocate_table(found);
        }
    }
    return table;
}

void find_wheel_parts(t_3d_object& instance, std::array<t_car_wheel_parts, CAR_WHEEL_COUNT>& wheels)
{
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        t_car_wheel_parts& wheel = wheels[w];
        wheel.hub = find_parts(instance, hub_names[w]);
        wheel.wheel = find_parts(instance, wheel_names[w]);
        wheel.wheel_static = find_child_parts(instance, wheel_names[w], "WHEEL_STATIC");
        wheel.wheel_moving = find_child_parts(instance, wheel_names[w], "WHEEL_MOVING");
        wheel.suspension = find_parts(instance, suspension_names[w]);
        wheel.suspension_support = find_parts(instance, support_names[w]);
        wheel.spin_angle = 0.0f;
    }
}

void release_table(t_car_part_table& table)
{
    if (table.parts != nullptr) {
        free_memory(table.parts);
    }
    table = {};
}

void release_wheel_parts(std::array<t_car_wheel_parts, CAR_WHEEL_COUNT>& wheels)
{
    for (t_car_wheel_parts& wheel : wheels) {
        for (t_car_part_table* table : {&wheel.hub, &wheel.wheel, &wheel.wheel_static, &wheel.wheel_moving,
                                        &wheel.suspension, &wheel.suspension_support}) {
            release_table(*table);
        }
    }
}

t_car_light_node* build_light_list(t_3d_object* body, const char* name)
{
    if (body == nullptr) {
        return nullptr;
    }
    t_car_part_table lights = find_parts(*body, name);
    t_car_light_node* head = nullptr;
    for (int32_t i = lights.count - 1; i >= 0; --i) {
        auto* node = static_cast<t_car_light_node*>(allocate_memory(sizeof(t_car_light_node)));
        *node = {lights.parts[i], head};
        head = node;
    }
    release_table(lights);
    return head;
}

void release_light_list(t_car_light_node*& head)
{
    while (head != nullptr) {
        t_car_light_node* next = head->next;
        free_memory(head);
        head = next;
    }
}

// Posing. Node angles are heading a, pitch -b, roll -c.
void set_part_visible(t_car_part& part, bool visible)
{
    if (part.pose != nullptr) {
        part.pose->flags = static_cast<uint8_t>(visible ? part.pose->flags | NODE_STATE_FLAG_VISIBLE
                                                        : part.pose->flags & ~NODE_STATE_FLAG_VISIBLE);
    }
}

void pose_part(t_car_part& part, float heading, float pitch, float roll, float lift)
{
    if (part.pose == nullptr) {
        return;
    }
    part.pose->offset = {part.rest_offset.x, part.rest_offset.y + lift, part.rest_offset.z, 1.0f};
    part.pose->angles = {part.rest_angles.x + heading, part.rest_angles.y - pitch, part.rest_angles.z - roll,
                         1.0f};
}

template <typename F> void for_each_part(t_car_part_table& table, F&& f)
{
    for (int32_t i = 0; i < table.count; ++i) {
        f(table.parts[i]);
    }
}

void show_table(t_car_part_table& table, bool visible)
{
    for_each_part(table, [visible](t_car_part& part) { set_part_visible(part, visible); });
}

// Into [-pi, pi]; a fast wheel turns more than a whole turn in one frame.
float wrap_angle(float angle)
{
    return std::remainder(angle, 2.0f * PI);
}

void pose_wheels(t_entity* car, std::array<t_car_wheel_parts, CAR_WHEEL_COUNT>& wheels)
{
    t_car_record& r = car_record(car);
    const float dt = get_frame_dt();
    for (int32_t w = 0; w < CAR_WHEEL_COUNT; ++w) {
        const auto i = static_cast<std::size_t>(w);
        t_car_wheel_parts& parts = wheels[i];
        const t_tyre_data* tyre = get_wheel_tyre_data(car, w);
        const float radius = tyre != nullptr ? tyre->radius : 0.0f;
        float travel = r.wheel_position[i];
        if (r.setup != nullptr) {
            const std::size_t axle = w < 2 ? 0 : 1;
            travel = std::clamp(travel, radius - r.setup->min_extension[axle],
                                radius + r.setup->max_extension[axle]);
        }
        const float lift = travel - radius;
        const float spin_step = r.wheel_rpm[i] * dt * RPM_TO_RADIANS_PER_SECOND;
        parts.spin_angle = wrap_angle(parts.spin_angle + spin_step);
        const bool blurred = std::fabs(r.wheel_rpm[i]) > WHEEL_BLUR_RPM;
        show_table(parts.wheel_static, !blurred);
        show_table(parts.wheel_moving, blurred);
        const float heading = r.wheel_heading[i];
        const float roll = -r.wheel_camber[i];
        for_each_part(parts.wheel,
                      [&](t_car_part& part) { pose_part(part, heading, parts.spin_angle, roll, lift); });
        for_each_part(parts.hub, [&](t_car_part& part) { pose_part(part, heading, 0.0f, roll, lift); });
        // The arms pivot at the body: they keep their own heading and pitch and roll with travel.
        const float arm_roll = std::atan(lift / suspension_arm_length[i]);
        for (t_car_part_table* table : {&parts.suspension, &parts.suspension_support}) {
            for_each_part(*table, [&](t_car_part& part) { pose_part(part, 0.0f, 0.0f, arm_roll, 0.0f); });
        }
    }
}

void pose_brake_lights(t_entity* car, t_car_body_parts& body)
{
    t_car_record& r = car_record(car);
    const bool braking = r.driver_brake_input > 0.0f && r.race_state != CAR_RACE_STATE_POSITION_BATTLE;
    set_entity_int(car, INT_TYPE_CAR_BRAKE_LIGHTS, braking ? 1 : 0);
    show_table(body.brake_lights_on, r.brake_lights_on == 1);
    show_table(body.brake_lights_off, r.brake_lights_on == 0);
}

void pose_exhausts(t_entity* car, t_car_body_parts& body)
{
    t_car_record& r = car_record(car);
    if (r.exhaust_flash != 0) {
        const float step = std::min(get_frame_dt(), 1.0f / EXHAUST_FRAME_RATE);
        r.left_exhaust_timer += step;
        r.right_exhaust_timer += step;
    } else {
        r.left_exhaust_timer = 0.0f;
        r.right_exhaust_timer = 0.0f;
    }
    const auto frame = [](float timer) { return static_cast<int32_t>(timer * EXHAUST_FRAME_RATE) % 5; };
    const int32_t left = frame(r.left_exhaust_timer);
    const int32_t right = frame(r.right_exhaust_timer);
    for (int32_t k = 1; k <= EXHAUST_FRAME_COUNT; ++k) {
        show_table(body.left_exhaust[static_cast<std::size_t>(k - 1)], k == left);
        show_table(body.right_exhaust[static_cast<std::size_t>(k - 1)], k == right);
    }
}

void pose_helmet(t_entity* car, t_car_body_parts& body)
{
    const t_car_record& r = car_record(car);
    const float roll = HELMET_TILT_DEGREES * DEGREES_TO_RADIANS * r.helmet_motion[0];
    const float pitch = HELMET_TILT_DEGREES * DEGREES_TO_RADIANS * r.helmet_motion[1];
    for_each_part(body.helmet, [&](t_car_part& part) { pose_part(part, 0.0f, pitch, roll, 0.0f); });
}

// A lamp shines along its part's heading, in the car's frame. Every detail level repeats the
// lamps: each place is taken once.
int32_t fill_lamps(const t_car_light_node* node, std::array<t_car_lamp, CAR_LAMP_CAPACITY>& lamps, float red,
                   float green, float blue)
{
    int32_t count = 0;
    for (; node != nullptr && count < CAR_LAMP_CAPACITY; node = node->next) {
        const t_vector4& offset = node->part.rest_offset;
        const bool repeated =
            std::any_of(lamps.begin(), lamps.begin() + count, [&offset](const t_car_lamp& lamp) {
                return lamp.offset.x == offset.x && lamp.offset.y == offset.y && lamp.offset.z == offset.z;
            });
        if (repeated) {
            continue;
        }
        const float heading = node->part.rest_angles.x;
        lamps[static_cast<std::size_t>(count++)] = {
            {offset.x, offset.y, offset.z}, {std::sin(heading), 0.0f, std::cos(heading)}, red, green, blue};
    }
    return count;
}

void update_draw_state(t_entity* car)
{
    const t_car_record& r = car_record(car);
    t_car_draw_state& draw = *get_car_draw_state(car);
    const int32_t headlights = fill_lamps(r.headlights, draw.headlights, 1.0f, 1.0f, 0.9f);
    draw.headlight_count = r.headlights_on != 0 ? headlights : 0;
    draw.brake_light_count = fill_lamps(r.brakelights, draw.brake_lights, 1.0f, 0.0f, 0.0f);
    draw.brake_light_intensity = r.brake_light_intensity;
}

void place_body_parts(t_entity* car)
{
    t_car_body_parts& body = car_record(car).body_parts;
    pose_wheels(car, body.wheels);
    pose_brake_lights(car, body);
    pose_exhausts(car, body);
    pose_helmet(car, body);
    update_draw_state(car);
}

// The steering position: -1 at full lock to one side, 1 to the other.
float steering_fraction(t_entity* car)
{
    const t_car_record& r = car_record(car);
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const float lock = data->steering_angle[0] * DEGREES_TO_RADIANS;
    return lock != 0.0f ? (r.wheel_heading[0] + r.wheel_heading[1]) * 0.5f / lock : 0.0f;
}

float needle_angle(float fraction)
{
    return std::clamp(fraction * NEEDLE_SWEEP_DEGREES, 0.0f, NEEDLE_SWEEP_DEGREES) * DEGREES_TO_RADIANS;
}

void pose_limbs(t_car_cockpit_parts& cockpit, float s)
{
    static constexpr std::array<t_limb_pose, 4> limbs = {{
        {"LEFT_WRIST", {60.0f, 16.0f, -8.0f}, {1.0f, 50.0f, 5.0f}},
        {"RIGHT_WRIST", {1.0f, 50.0f, -5.0f}, {-60.0f, 16.0f, 8.0f}},
        {"LEFT_ARM", {-6.6f, 21.6f, -7.8f}, {-5.0f, 39.0f, -2.5f}},
        {"RIGHT_ARM", {5.1f, 39.0f, 2.4f}, {-6.7f, 21.4f, -8.0f}},
    }};
    const std::array<t_car_part_table*, 4> tables = {&cockpit.left_wrist, &cockpit.right_wrist,
                                                     &cockpit.left_arm, &cockpit.right_arm};
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        const t_vector3& target = s >= 0.0f ? limbs[i].right_lock : limbs[i].left_lock;
        t_matrix rotation;
        matrix_from_angles(rotation, target.x * DEGREES_TO_RADIANS, target.y * DEGREES_TO_RADIANS,
                           -target.z * DEGREES_TO_RADIANS);
        const float amount = std::fabs(s);
        const float heading = get_attitude_heading(rotation) * amount;
        const float pitch = get_attitude_pitch(rotation) * amount;
        const float roll = get_attitude_roll(rotation) * amount;
        for_each_part(*tables[i], [&](t_car_part& part) { pose_part(part, heading, pitch, roll, 0.0f); });
    }
}

void place_cockpit_parts(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_car_cockpit_parts& cockpit = r.cockpit_parts;
    pose_wheels(car, cockpit.wheels);
    const float s = steering_fraction(car);
    for_each_part(cockpit.steering_wheel, [s](t_car_part& part) {
        pose_part(part, 0.0f, 0.0f, -s * STEERING_WHEEL_LOCK, 0.0f);
        set_part_visible(part, true);
    });
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const float span = engine->max_rpm - engine->tickover_rpm;
    const float f = span > 0.0f ? (r.engine_rpm - engine->tickover_rpm) / span : 0.0f;
    const float tacho = -needle_angle(f);
    for_each_part(cockpit.tacho, [tacho](t_car_part& part) { pose_part(part, 0.0f, 0.0f, tacho, 0.0f); });
    const int32_t lit = static_cast<int32_t>(f * static_cast<float>(REV_LIGHT_GROUP_COUNT)) - 1;
    for (int32_t group = 0; group < REV_LIGHT_GROUP_COUNT; ++group) {
        show_table(cockpit.rev_lights[static_cast<std::size_t>(group)], group == lit);
    }
    const float top_speed = get_car_top_speed(car);
    const float speedo = -needle_angle(top_speed > 0.0f ? r.vehicle.vehicle.speed / top_speed : 0.0f);
    for_each_part(cockpit.speedo, [speedo](t_car_part& part) { pose_part(part, 0.0f, 0.0f, speedo, 0.0f); });
    pose_limbs(cockpit, s);
}

}  // namespace

void build_car_light_lists(t_entity* car)
{
    t_car_record& r = car_record(car);
    r.headlights = build_light_list(r.vehicle.vehicle.car_instance, "HEADLIGHTS");
    r.brakelights = build_light_list(r.vehicle.vehicle.car_instance, "BRAKELIGHTS");
}

void find_car_body_parts(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_3d_object* body = r.vehicle.vehicle.car_instance;
    if (body == nullptr) {
        return;
    }
    t_car_body_parts& parts = r.body_parts;
    find_wheel_parts(*body, parts.wheels);
    parts.helmet = find_parts(*body, "HELMET");
    parts.brake_lights_on = find_parts(*body, "BRAKE_LIGHTS_ON");
    parts.brake_lights_off = find_parts(*body, "BRAKE_LIGHTS_OFF");
    for (int32_t k = 1; k <= EXHAUST_FRAME_COUNT; ++k) {
        char name[32];
        std::snprintf(name, sizeof(name), "LEFT_EXHAUST%d", k);
        parts.left_exhaust[static_cast<std::size_t>(k - 1)] = find_parts(*body, name);
        std::snprintf(name, sizeof(name), "RIGHT_EXHAUST%d", k);
        parts.right_exhaust[static_cast<std::size_t>(k - 1)] = find_parts(*body, name);
    }
}

void find_car_cockpit_parts(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_3d_object* cockpit = r.vehicle.vehicle.cockpit_instance;
    if (cockpit == nullptr) {
        return;
    }
    t_car_cockpit_parts& parts = r.cockpit_parts;
    find_wheel_parts(*cockpit, parts.wheels);
    for (int32_t group = 1; group <= REV_LIGHT_GROUP_COUNT; ++group) {
        char name[32];
        std::snprintf(name, sizeof(name), "DIGI_TACHO%d", group);
        parts.rev_lights[static_cast<std::size_t>(group - 1)] = find_parts(*cockpit, name);
    }
    parts.tacho = find_parts(*cockpit, "TACHO");
    parts.speedo = find_parts(*cockpit, "SPEEDO");
    parts.steering_wheel = find_parts(*cockpit, "STEERING_WHEEL");
    parts.right_wrist = find_parts(*cockpit, "RIGHT_WRIST");
    parts.left_wrist = find_parts(*cockpit, "LEFT_WRIST");
    parts.right_arm = find_parts(*cockpit, "RIGHT_ARM");
    parts.left_arm = find_parts(*cockpit, "LEFT_ARM");
}

void release_car_parts(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_car_body_parts& body = r.body_parts;
    release_wheel_parts(body.wheels);
    for (t_car_part_table* table : {&body.helmet, &body.brake_lights_on, &body.brake_lights_off}) {
        release_table(*table);
    }
    for (std::size_t k = 0; k < body.left_exhaust.size(); ++k) {
        release_table(body.left_exhaust[k]);
        release_table(body.right_exhaust[k]);
    }
    t_car_cockpit_parts& cockpit = r.cockpit_parts;
    release_wheel_parts(cockpit.wheels);
    for (t_car_part_table& table : cockpit.rev_lights) {
        release_table(table);
    }
    for (t_car_part_table* table :
         {&cockpit.tacho, &cockpit.speedo, &cockpit.steering_wheel, &cockpit.right_wrist, &cockpit.left_wrist,
          &cockpit.right_arm, &cockpit.left_arm}) {
        release_table(*table);
    }
    release_light_list(r.headlights);
    release_light_list(r.brakelights);
}

void place_car_parts(t_entity* car, t_3d_object* body, t_3d_object* cockpit)
{
    if (body != nullptr) {
        place_body_parts(car);
    }
    if (cockpit != nullptr) {
        place_cockpit_parts(car);
    }
}

void place_car(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_3d_object* body = r.vehicle.vehicle.car_instance;
    place_car_parts(car, body, nullptr);
    if (body != nullptr) {
        body->matrix = r.vehicle.mobile.attitude;
    }
}

void register_car_for_drawing(t_entity* car)
{
    const t_car_record& r = car_record(car);
    if (r.vehicle.vehicle.car_instance != nullptr) {
        add_car_draw_entry(car, r.vehicle.vehicle.car_instance, r.vehicle.vehicle.cockpit_instance);
    }
}

void draw_car_cockpit(t_entity* player)
{
    t_entity* camera = get_player_camera_entity(player);
    t_entity* car = camera != nullptr ? get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) : nullptr;
    if (car == nullptr || car->type != ENTITY_TYPE_CAR) {
        return;
    }
    t_3d_object* cockpit = car_record(car).vehicle.vehicle.cockpit_instance;
    if (cockpit != nullptr) {
        place_car_parts(car, nullptr, cockpit);
        add_3d_object_to_render_list(*cockpit);
    }
}

t_vector3 get_car_hub_offset(t_entity* car, int32_t wheel)
{
    const t_car_record& r = car_record(car);
    const auto w = static_cast<std::size_t>(std::clamp(wheel, 0, CAR_WHEEL_COUNT - 1));
    const t_car_part_table& hubs = r.body_parts.wheels[w].hub;
    if (hubs.count > 0) {
        const t_vector4& offset = hubs.parts[0].rest_offset;
        return {offset.x, offset.y, offset.z};
    }
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const t_tyre_data* tyre = get_wheel_tyre_data(car, static_cast<int32_t>(w));
    const float radius = tyre != nullptr ? tyre->radius : 0.0f;
    const float tyre_width = tyre != nullptr ? tyre->width : 0.0f;
    // Without car data, a car of ordinary size.
    const float width = data != nullptr ? data->dimensions[0] : 1.9f;
    const float length = data != nullptr ? data->dimensions[2] : 4.5f;
    const float x = width * 0.5f - tyre_width * 0.5f;
    const float z = length * HUB_WHEELBASE_FRACTION;
    return {w == 0 || w == 2 ? -x : x, radius, w < 2 ? z : -z};
}
