#include "entity/special/checkpt/cp_funcs.h"

#include <cmath>

#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "platform/log.h"

namespace {

inline constexpr int32_t CHECKPOINT_COUNT = 9;

struct t_checkpoint_record {
    t_vector4 position;   // x, y, z and a spare 0
    float interpolant;    // lap fraction from the line
    int32_t index;        // 0 to 8
    t_entity* first_car;  // the cars heading for this checkpoint
    t_entity_links race;  // in the race's LIST_TYPE_CHECKPOINT
    t_entity_links update;
};

t_checkpoint_record& checkpoint_record(t_entity* entity)
{
    return *get_entity_record<t_checkpoint_record>(entity);
}

float get_checkpoint_float(t_entity* entity, t_float_type id)
{
    if (id != FLOAT_TYPE_INTERPOLANT) {
        invalid_float_type(entity, id);
    }
    return checkpoint_record(entity).interpolant;
}

void set_checkpoint_float(t_entity* entity, t_float_type id, float value)
{
    if (id != FLOAT_TYPE_INTERPOLANT) {
        invalid_float_type(entity, id);
    }
    checkpoint_record(entity).interpolant = value;
}

int32_t get_checkpoint_int(t_entity* entity, t_int_type id)
{
    if (id != INT_TYPE_CHECKPOINT_INDEX) {
        invalid_int_type(entity, id);
    }
    return checkpoint_record(entity).index;
}

void set_checkpoint_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (id != INT_TYPE_CHECKPOINT_INDEX) {
        invalid_int_type(entity, id);
    }
    checkpoint_record(entity).index = value;
}

t_vector4* get_checkpoint_vector_pointer(t_entity* entity, t_vector_type id)
{
    if (id != VECTOR_TYPE_POSITION) {
        invalid_vector_type(entity, id);
    }
    return &checkpoint_record(entity).position;
}

void set_checkpoint_vector(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    *get_checkpoint_vector_pointer(entity, id) = value;
}

// A checkpoint has no parent to be placed relative to: it reads where it stands.
void get_checkpoint_vector(t_entity* entity, t_vector_type id, t_vector4& out)
{
    out = *get_checkpoint_vector_pointer(entity, id);
}

t_entity_links& checkpoint_links(t_entity* entity, t_list_type list_type)
{
    switch (list_type) {
    case LIST_TYPE_CHECKPOINT:
        return checkpoint_record(entity).race;
    case LIST_TYPE_UPDATE:
        return checkpoint_record(entity).update;
    default:
        invalid_list_type(entity, list_type);
    }
}

t_entity* get_checkpoint_first(t_entity* entity, t_list_type list_type)
{
    if (list_type != LIST_TYPE_CHECKPOINT) {
        invalid_list_type(entity, list_type);
    }
    return checkpoint_record(entity).first_car;
}
void set_checkpoint_first(t_entity* entity, t_list_type list_type, t_entity* first)
{
    if (list_type != LIST_TYPE_CHECKPOINT) {
        invalid_list_type(entity, list_type);
    }
    checkpoint_record(entity).first_car = first;
}
t_entity* get_checkpoint_parent(t_entity* entity, t_list_type list_type)
{
    return checkpoint_links(entity, list_type).parent;
}
void set_checkpoint_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    checkpoint_links(entity, list_type).parent = link;
}
t_entity* get_checkpoint_successor(t_entity* entity, t_list_type list_type)
{
    return checkpoint_links(entity, list_type).successor;
}
void set_checkpoint_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    checkpoint_links(entity, list_type).successor = link;
}
t_entity* get_checkpoint_predecessor(t_entity* entity, t_list_type list_type)
{
    return checkpoint_links(entity, list_type).predecessor;
}
void set_checkpoint_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    checkpoint_links(entity, list_type).predecessor = link;
}

t_entity* create_checkpoint(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        fatal_error("CP_FUNCS: checkpoint created without a race");
    }
    t_entity* entity = alloc_entity(type);
    if (entity == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(entity, attributes);
    entity_list_insert(entity, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    entity_list_insert(entity, LIST_TYPE_CHECKPOINT, race, nullptr);
    return entity;
}

// The cars heading for the checkpoint live on; they are only let go.
void destroy_checkpoint(t_entity* entity)
{
    entity_list_remove(entity, LIST_TYPE_UPDATE);
    entity_list_remove(entity, LIST_TYPE_CHECKPOINT);
    clear_entity_list(entity, LIST_TYPE_CHECKPOINT);
    free_entity(entity);
}

// Where a checkpoint lies in the lap as seen from a car at x: the line counts as the end of the
// lap for a car at the line or in the second half.
float effective_interpolant(float interpolant, float x)
{
    if (interpolant == 0.0f && (x == 0.0f || x > 0.5f)) {
        return 1.0f;
    }
    return interpolant;
}

}  // namespace

void register_checkpoint_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_CHECKPOINT, sizeof(t_checkpoint_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CHECKPOINT);
    ops.create = create_checkpoint;
    ops.destroy = destroy_checkpoint;
    ops.destroy_family = destroy_checkpoint;
    ops.kill = empty_entity_operation;
    ops.update = empty_entity_operation;
    install_float_accessors(ENTITY_TYPE_CHECKPOINT, FLOAT_TYPE_INTERPOLANT,
                            {set_checkpoint_float, get_checkpoint_float, set_checkpoint_float});
    install_int_accessors(ENTITY_TYPE_CHECKPOINT, INT_TYPE_CHECKPOINT_INDEX,
                          {set_checkpoint_int, set_checkpoint_int, get_checkpoint_int});
    install_vector_accessors(
        ENTITY_TYPE_CHECKPOINT, VECTOR_TYPE_POSITION,
        {get_checkpoint_vector_pointer, set_checkpoint_vector, get_checkpoint_vector, set_checkpoint_vector});
    install_list_accessors(ENTITY_TYPE_CHECKPOINT, LIST_TYPE_CHECKPOINT,
                           {get_checkpoint_first, set_checkpoint_first, get_checkpoint_parent,
                            set_checkpoint_parent, get_checkpoint_successor, set_checkpoint_successor,
                            get_checkpoint_predecessor, set_checkpoint_predecessor});
    install_list_accessors(ENTITY_TYPE_CHECKPOINT, LIST_TYPE_UPDATE,
                           {nullptr, nullptr, get_checkpoint_parent, set_checkpoint_parent,
                            get_checkpoint_successor, set_checkpoint_successor, get_checkpoint_predecessor,
                            set_checkpoint_predecessor});
}

t_entity* create_checkpoints()
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr) {
        fatal_error("CP_FUNCS: checkpoints created without track data");
    }
    // Each goes to the front of the race's list, so the list runs 0 to 8.
    for (int32_t k = CHECKPOINT_COUNT - 1; k >= 0; --k) {
        const float x = static_cast<float>(k) * CHECKPOINT_SPACING;
        t_vector3 centre{};
        get_track_centre_point_at_distance(*track, x, find_float_table_interval(*track, x), centre);
        create_entity(ENTITY_TYPE_CHECKPOINT,
                      {entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, 0),
                       entity_attr_vector(VECTOR_TYPE_POSITION, centre.x, centre.y, centre.z, 0.0),
                       entity_attr_float(FLOAT_TYPE_INTERPOLANT, x),
                       entity_attr_int(INT_TYPE_CHECKPOINT_INDEX, k)});
    }
    return find_first_checkpoint();
}

t_entity* find_first_checkpoint()
{
    t_entity* race = get_race_entity();
    return race != nullptr ? get_entity_first(race, LIST_TYPE_CHECKPOINT) : nullptr;
}

t_entity* find_next_checkpoint(float x)
{
    // The nearest checkpoint ahead. Within one spacing it is the answer wherever x lies; in
    // [0, 1) it is the answer even where rounding puts it a hair beyond one spacing, as it can
    // for a car standing exactly on a checkpoint.
    t_entity* nearest = nullptr;
    float nearest_gap = 0.0f;
    for (t_entity* checkpoint = find_first_checkpoint(); checkpoint != nullptr;
         checkpoint = get_entity_successor(checkpoint, LIST_TYPE_CHECKPOINT)) {
        const float gap = effective_interpolant(get_entity_float(checkpoint, FLOAT_TYPE_INTERPOLANT), x) - x;
        if (gap > 0.0f && (nearest == nullptr || gap < nearest_gap)) {
            nearest = checkpoint;
            nearest_gap = gap;
        }
    }
    if (nearest == nullptr) {
        return nullptr;
    }
    const bool within_lap = x >= 0.0f && x < 1.0f;
    return nearest_gap <= CHECKPOINT_SPACING || within_lap ? nearest : nullptr;
}
