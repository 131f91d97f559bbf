#include "entity/mobile/camera/ca_tv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "graphics/engine3d/scene_cameras.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr std::array<t_tv_behaviour_row, 16> tv_behaviour_rows = {{
    {0, TV_FRAMING_ALONE, 3, 1.0f},
    {15, TV_FRAMING_ALONE, 3, 1.1f},
    {8, TV_FRAMING_ALONE, 3, 1.2f},
    {4, TV_FRAMING_ALONE, 3, 1.3f},
    {1, TV_FRAMING_ALONE, 3, 1.5f},
    {3, TV_FRAMING_ALONE, 3, 1.8f},
    {10, TV_FRAMING_ALONE, 3, 1.8f},
    {14, TV_FRAMING_ALONE, 3, 1.5f},
    {13, TV_FRAMING_ALONE, 3, 1.2f},
    {9, TV_FRAMING_ALONE, 3, 2.0f},
    {11, TV_FRAMING_WITH_PREVIOUS, 3, 2.4f},
    {12, TV_FRAMING_WITH_PREVIOUS, 3, 2.2f},
    {7, TV_FRAMING_WITH_PREVIOUS, 3, 2.0f},
    {5, TV_FRAMING_WITH_PREVIOUS, 3, 1.5f},
    {2, TV_FRAMING_WITH_NEXT, 3, 2.4f},
    {6, TV_FRAMING_WITH_PREVIOUS, 3, 3.0f},
}};

constexpr float CURRENT_CAR_SCORE_WEIGHT = 0.25f;  // the current car needs four times the score
constexpr float FRAMING_PAIR_DISTANCE = 6.0f;      // metres; a pair further apart is framed alone
constexpr float OFF_TRACK_HOLD_DISTANCE = 10.0f;   // metres outside the edge that keep a camera
constexpr float FOCUS_RAISE = 1.0f;                // metres above the framing target
constexpr float ZOOM_RATE = 5.0f;                  // per second
constexpr float FOV_NOT_SET = -1.0f;
constexpr float SHAKE_AMPLITUDE = 0.05f;  // metres of focus offset
constexpr int32_t COVERING_CAPACITY = 64;

// The target shift of the scene-camera kinds that lead the car: metres along its forward axis.
struct t_tv_kind_shift {
    int32_t kind;
    float lead;
};
constexpr std::array<t_tv_kind_shift, 2> tv_kind_shifts = {{{2, 2.0f}, {3, 4.0f}}};

struct t_tv_state {
    t_tv_camera_entry* entries;  // owned
    int32_t count;
    int32_t behaviour_rows;  // in force
    int32_t hold_marker;
    t_3d_object_id scene_id;
    uint32_t shake_seed;
};

t_tv_state tv_state = {nullptr, 0, 0, 0, NO_3D_OBJECT, 1};

bool starts_with_car(const char* name)
{
    return name != nullptr && std::strlen(name) >= 3 &&
           names_equal_ignoring_case(std::string_view(name, 3), "CAR");
}

int32_t find_tv_entry(const t_3d_scene_camera* camera)
{
    for (int32_t index = 0; index < tv_state.count; ++index) {
        if (tv_state.entries[index].camera == camera) {
            return index;
        }
    }
    return -1;
}

bool in_range(float start, float end, float p)
{
    if (start < end) {
        return p >= start && p <= end;
    }
    if (start > end) {
        return p >= start || p <= end;
    }
    return false;
}

t_entity* next_car(t_entity* car)
{
    return get_entity_successor(car, LIST_TYPE_CAR);
}

t_entity* previous_car(t_entity* car)
{
    return get_entity_predecessor(car, LIST_TYPE_CAR);
}

t_entity* framing_partner(t_entity* car, int32_t kind)
{
    if (kind == TV_FRAMING_WITH_NEXT) {
        return next_car(car);
    }
    if (kind == TV_FRAMING_WITH_PREVIOUS) {
        return previous_car(car);
    }
    return nullptr;
}

float next_shake()
{
    tv_state.shake_seed = tv_state.shake_seed * 1103515245u + 12345u;
    float unit = static_cast<float>((tv_state.shake_seed >> 16) & 0x7FFF) / 32767.0f;
    return (unit * 2.0f - 1.0f) * SHAKE_AMPLITUDE;
}

t_vector3 sub(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

t_vector3 add_scaled(const t_vector3& a, const t_vector3& b, float scale)
{
    return {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}

void play_scene_camera_animation(t_entity* camera, float length)
{
    t_camera_record& record = camera_record(camera);
    t_matrix view;
    float angle = get_3d_camera_view(*record.scene_camera, record.animation_timer, view);
    t_entity* car = get_camera_viewed_entity(camera);
    if ((record.flags & CAMERA_FLAG_CAR_RELATIVE) != 0 && car != nullptr) {
        const t_matrix& car_attitude = get_mobile_record(car).attitude;
        t_matrix turned = view;
        multiply_rotation_matrices(turned, view, car_attitude);
        t_vector3 offset;
        rotate_vector(offset, car_attitude, get_matrix_row(view, ATTITUDE_ROW_POSITION));
        set_matrix_row(turned, ATTITUDE_ROW_POSITION, add_scaled(get_mobile_position(car), offset, 1.0f));
        view = turned;
    }
    matrix_element(view, ATTITUDE_ROW_POSITION, 3) = 1.0f;
    record.mobile.attitude = view;
    set_camera_fov_angle(camera, angle * DEGREES_PER_RADIAN);
    record.animation_timer += get_frame_dt();
    if (length <= 0.0f) {
        record.animation_timer = 0.0f;
    } else if (record.animation_timer >= length) {
        record.animation_timer = std::fmod(record.animation_timer, length);
    }
}

}  // namespace

t_tv_camera_entry* allocate_tv_camera_list(int32_t count)
{
    if (tv_state.entries != nullptr) {
        fatal_error("CA_TV: TV camera list already allocated");
    }
    tv_state.entries = static_cast<t_tv_camera_entry*>(
        allocate_memory(sizeof(t_tv_camera_entry) * static_cast<std::size_t>(count)));
    tv_state.count = count;
    tv_state.behaviour_rows = static_cast<int32_t>(tv_behaviour_rows.size());
    return tv_state.entries;
}

void init_tv_cameras(t_3d_object_id scene_id)
{
    set_camera_track_scene(scene_id);
    build_tv_camera_list(scene_id);
    tv_state.behaviour_rows = static_cast<int32_t>(tv_behaviour_rows.size());
}

int32_t build_tv_camera_list(t_3d_object_id scene_id)
{
    if (tv_state.entries != nullptr) {
        fatal_error("CA_TV: TV camera list already allocated");
    }
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("CA_TV: Invalid scene id for TV camera list");
    }
    const t_3d_object_record* scene = get_3d_object_record(scene_id);
    const t_3d_object_database* database = get_3d_object_database(scene_id);
    // The scene's cameras in scene order, less those that belong to the cars.
    auto is_tv_camera = [scene](int32_t reference) {
        return !starts_with_car(
            get_3d_name(scene->camera_references[reference].camera_id, NAME_LIST_CAMERAS));
    };
    int32_t count = 0;
    for (int32_t reference = 0; reference < scene->camera_reference_count; ++reference) {
        count += is_tv_camera(reference) ? 1 : 0;
    }
    if (count == 0) {
        fatal_error("CA_TV: No Valid TV Cameras found");
    }
    auto** cameras = static_cast<const t_3d_scene_camera**>(
        allocate_memory(sizeof(const t_3d_scene_camera*) * static_cast<std::size_t>(count)));
    int32_t filled = 0;
    for (int32_t reference = 0; reference < scene->camera_reference_count; ++reference) {
        if (is_tv_camera(reference)) {
            cameras[filled++] = &database->cameras[scene->camera_references[reference].camera_index];
        }
    }
    tv_state.scene_id = scene_id;
    build_tv_camera_list_from(
        std::span<const t_3d_scene_camera* const>(cameras, static_cast<std::size_t>(count)),
        [scene_id](const t_3d_scene_camera* camera, float t) {
            return is_car_in_tv_camera_view(scene_id, camera, t);
        });
    free_memory(cameras);
    return count;
}

void free_tv_camera_list()
{
    if (tv_state.entries != nullptr) {
        free_memory(tv_state.entries);
    }
    tv_state.entries = nullptr;
    tv_state.count = 0;
    tv_state.scene_id = NO_3D_OBJECT;
}

std::span<const t_tv_camera_entry> get_tv_camera_list()
{
    return {tv_state.entries, static_cast<std::size_t>(tv_state.count)};
}

int32_t is_car_in_tv_camera_view(t_3d_object_id scene_id, const t_3d_scene_camera* camera, float t)
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || track->valid == 0) {
        return 0;
    }
    t_vector3 point;
    get_track_centre_point_at_distance(*track, t, 0, point);
    const t_3d_scene_camera* covering[COVERING_CAPACITY];
    int32_t count = get_3d_scene_cameras_covering_point(scene_id, ALL_3D_SCENE_CAMERAS, point, covering,
                                                        COVERING_CAPACITY);
    return std::find(covering, covering + count, camera) != covering + count ? 1 : 0;
}

float tv_range_coverage(float start, float end, float p)
{
    float coverage = 0.0f;
    if (start < end) {
        if (p >= start && p <= end) {
            coverage = 1.0f - (p - start) / (end - start);
        }
    } else if (start > end) {
        float unwrapped = p >= start && p <= 1.0f ? p : (p >= 0.0f && p <= end ? p + 1.0f : -1.0f);
        if (unwrapped >= 0.0f) {
            coverage = 1.0f - (unwrapped - start) / (end + 1.0f - start);
        }
    }
    return std::max(coverage, 0.0f);
}

float tv_camera_coverage(int32_t index, t_entity* car)
{
    if (index < 0 || index >= tv_state.count) {
        return 0.0f;
    }
    const t_tv_camera_entry& entry = tv_state.entries[index];
    return tv_range_coverage(entry.start, entry.end, get_entity_float(car, FLOAT_TYPE_INTERPOLANT));
}

float tv_car_interest(t_entity* car)
{
    float best = 0.0f;
    for (int32_t index = 0; index < tv_state.count; ++index) {
        best = std::max(best, tv_camera_coverage(index, car));
    }
    float missing = 1.0f - best;
    return std::max(1.0f - 4.0f * missing * missing * missing, 0.0f);
}

const t_tv_behaviour_row& get_tv_behaviour_data(int32_t behaviour_type)
{
    for (int32_t row = 0; row < tv_state.behaviour_rows; ++row) {
        if (tv_behaviour_rows[static_cast<std::size_t>(row)].behaviour_type == behaviour_type) {
            return tv_behaviour_rows[static_cast<std::size_t>(row)];
        }
    }
    fatal_error("CA_TV: No Behaviour data for type %d", behaviour_type);
}

t_entity* choose_tv_target_car(t_entity* current, int32_t& out_framing_kind)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return nullptr;
    }
    t_entity* winner = nullptr;
    float best = 0.0f;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr; car = next_car(car)) {
        const t_tv_behaviour_row& row = get_tv_behaviour_data(get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE));
        float w = car == current ? CURRENT_CAR_SCORE_WEIGHT : 1.0f;
        float score = w * tv_car_interest(car) * row.weight;
        if (score > best) {
            best = score;
            winner = car;
            out_framing_kind = row.framing_kind;
        }
    }
    return winner;
}

int32_t choose_director_target(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    t_entity* current = get_camera_viewed_entity(camera);
    t_entity* target = current;
    int32_t kind = get_camera_framing_kind(record);
    if (record.director_min_coverage > 0) {
        --record.director_min_coverage;
    } else if (t_entity* chosen = choose_tv_target_car(current, kind)) {
        const t_tv_behaviour_row& row =
            get_tv_behaviour_data(get_entity_int(chosen, INT_TYPE_BEHAVIOUR_TYPE));
        record.director_min_coverage = static_cast<uint8_t>(std::max(row.hold - 1, 0));
        set_camera_viewed_entity(camera, chosen);
        target = chosen;
    }
    if (target != nullptr) {
        t_entity* partner = framing_partner(target, kind);
        if (partner != nullptr) {
            set_camera_framing_kind(record, kind);
            if (vector_distance(get_mobile_position(target), get_mobile_position(partner)) >
                FRAMING_PAIR_DISTANCE) {
                set_camera_framing_kind(record, TV_FRAMING_ALONE);
            }
        }
    }
    return target != current ? 1 : 0;
}

int32_t is_car_still_covered(t_entity* camera, t_entity* car)
{
    const t_3d_scene_camera* scene = camera_record(camera).scene_camera;
    if (scene == nullptr) {
        return 0;
    }
    if (!is_pit_race_state(get_entity_int(car, INT_TYPE_CAR_RACE_STATE)) && tv_state.hold_marker != 0 &&
        get_session_track_data() != nullptr && get_session_track_data()->valid != 0) {
        float offset = std::fabs(get_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET) +
                                 get_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET));
        const t_track_data& track = *get_session_track_data();
        const int32_t vertex =
            std::clamp(get_entity_int(car, INT_TYPE_CURRENT_VERTEX), 0, track.node_count - 1);
        float half_width = 0.5f * track.node_widths[vertex];
        if (offset - half_width > OFF_TRACK_HOLD_DISTANCE) {
            return 1;
        }
    }
    int32_t index = find_tv_entry(scene);
    if (index < 0) {
        return 0;
    }
    const t_tv_camera_entry& entry = tv_state.entries[index];
    return in_range(entry.start, entry.end, get_entity_float(car, FLOAT_TYPE_INTERPOLANT)) ? 1 : 0;
}

int32_t attach_tv_camera(t_entity* camera)
{
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        return 0;
    }
    if (is_car_still_covered(camera, car) != 0) {
        tv_state.hold_marker = 1;
        return 1;
    }
    if (get_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE) != 0) {
        choose_director_target(camera);
    }
    select_tv_camera_for_car(camera);
    return camera_record(camera).scene_camera != nullptr ? 1 : 0;
}

void select_tv_camera_for_car(t_entity* camera)
{
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        return;
    }
    int32_t best_index = -1;
    float best = 0.0f;
    for (int32_t index = 0; index < tv_state.count; ++index) {
        float coverage = tv_camera_coverage(index, car);
        if (coverage > best) {
            best = coverage;
            best_index = index;
        }
    }
    if (best_index < 0) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    const t_3d_scene_camera* scene = tv_state.entries[best_index].camera;
    if (record.scene_camera != scene) {
        record.tracking_delay_timer = 0.0f;
        record.zoom_delay_timer = 0.0f;
    }
    record.scene_camera = scene;
    if (get_camera_framing_kind(record) == TV_FRAMING_NONE) {
        set_camera_framing_kind(record, TV_FRAMING_ALONE);
    }
    activate_camera(camera);
    take_scene_camera(camera, scene);
    copy_scene_camera_parameters(camera);
}

void clear_tv_hold_marker()
{
    tv_state.hold_marker = 0;
}

int32_t get_tv_hold_marker()
{
    return tv_state.hold_marker;
}

void update_scene_camera_view(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    if (record.scene_camera == nullptr) {
        return;
    }
    // A car-relative camera follows the car even when its scene camera has no keys.
    float length = get_3d_camera_animation_length(*record.scene_camera);
    if (length > 0.0f || (record.flags & CAMERA_FLAG_CAR_RELATIVE) != 0) {
        play_scene_camera_animation(camera, length);
        return;
    }
    update_fixed_scene_camera(camera);
}

void update_fixed_scene_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    if (record.scene_camera == nullptr) {
        return;
    }
    record.tracking_delay_timer += get_frame_dt();
    record.zoom_delay_timer += get_frame_dt();
    if (record.scene_camera_kind == 0 || record.tracking_delay_timer < record.block.parameters[0] ||
        record.mobile.sub_type == CAMERA_SUB_TYPE_UI_TRACK_VIEW) {
        set_camera_fov_angle(camera, DEFAULT_CAMERA_FOV);
        return;
    }
    aim_tv_camera(camera);
}

void aim_tv_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    t_entity* a = get_camera_viewed_entity(camera);
    if (a == nullptr) {
        return;
    }
    t_entity* b = nullptr;
    if ((record.flags & CAMERA_FLAG_DIRECTOR) != 0) {
        b = framing_partner(a, get_camera_framing_kind(record));
    }
    if (b == nullptr) {
        b = a;
    }
    t_vector3 c = get_mobile_position(camera);
    t_vector3 edge_a;
    t_vector3 edge_b;
    if (b == a) {
        t_vector3 side = get_mobile_axis(camera, ATTITUDE_ROW_SIDE);
        edge_a = add_scaled(get_mobile_position(a), side, record.block.framing_width);
        edge_b = add_scaled(get_mobile_position(a), side, -record.block.framing_width);
    } else {
        edge_a = get_mobile_position(a);
        edge_b = get_mobile_position(b);
    }
    t_vector3 u1 = sub(edge_a, c);
    t_vector3 u2 = sub(edge_b, c);
    normalise_vector_safe(u1);
    normalise_vector_safe(u2);
    float framing_cosine = dot_product(u1, u2);
    t_vector3 target = {0.5f * (edge_a.x + edge_b.x), 0.5f * (edge_a.y + edge_b.y) + FOCUS_RAISE,
                        0.5f * (edge_a.z + edge_b.z)};
    for (const t_tv_kind_shift& shift : tv_kind_shifts) {
        if (shift.kind == record.scene_camera_kind) {
            target = add_scaled(target, get_mobile_axis(a, ATTITUDE_ROW_FORWARD), shift.lead);
        }
    }
    // The focus follows the target at 1 / tau per second; a factor above 1 would overshoot and
    // grow without bound, so one frame never moves it past the target.
    float dt = get_frame_dt();
    float tau = std::clamp(record.block.parameters[1], 0.0f, 1.0f);
    float factor = tau > 0.0f ? std::min(dt / tau, 1.0f) : 1.0f;
    record.focus_position = add_scaled(record.focus_position, sub(target, record.focus_position), factor);
    if ((record.flags & CAMERA_FLAG_TRACKING_SPRING) != 0 && record.tracking_mass > 0.0f) {
        t_vector3 stretch = sub(target, record.focus_position);
        t_vector3 force = add_scaled({stretch.x * record.tracking_moe, stretch.y * record.tracking_moe,
                                      stretch.z * record.tracking_moe},
                                     record.tracking_velocity, -record.tracking_damping);
        record.tracking_velocity = add_scaled(record.tracking_velocity, force, dt / record.tracking_mass);
        record.focus_position = add_scaled(record.focus_position, record.tracking_velocity, dt);
    }
    if ((record.flags & CAMERA_FLAG_SHAKE) != 0) {
        record.focus_offset = {next_shake(), next_shake(), next_shake()};
    }
    t_vector3 look = sub(sub(record.focus_position, record.focus_offset), c);
    if (normalise_vector_safe(look) > 0.0f) {
        set_matrix_direction(record.mobile.attitude, look);
    }
    record.scene_fov = std::acos(std::clamp(framing_cosine, 0.0f, 1.0f)) * DEGREES_PER_RADIAN;
    float zoom_target = std::max(record.scene_fov, record.block.fov_lower_limit);
    if (record.fov == FOV_NOT_SET) {
        record.fov = zoom_target;
    } else if (record.zoom_delay_timer >= record.block.parameters[2]) {
        record.fov += (zoom_target - record.fov) * std::min(ZOOM_RATE * dt, 1.0f);
    }
    apply_camera_fov_angle(camera);
}
