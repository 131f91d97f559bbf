#include "graphics/engine3d/timed_debug.h"

#include <new>

#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/temporary_objects.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"
#include "platform/timers.h"

namespace {

constexpr float LINE_LIFETIME = 0.001f;              // milliseconds
constexpr float MILLISECONDS_PER_TIMER_STEP = 0.1f;  // the read timer counts tenths
constexpr float MILLISECONDS_PER_SECOND = 1000.0f;

struct t_timed_line {
    t_vector4 a;
    t_vector4 b;
    float expiry;     // milliseconds of the read timer
    uint32_t colour;  // ARGB
    t_timed_line* next;
};

struct t_timed_vector {
    t_3d_object_id object;
    t_vector4 position;
    t_vector4 direction;
    float scale;
    float expiry;  // milliseconds of the read timer
    t_timed_vector* next;
};

struct t_timed_debug {
    t_timed_line* lines;      // newest first
    t_timed_vector* vectors;  // newest first
};

t_timed_debug timed_debug;

float timer_milliseconds()
{
    return static_cast<float>(read_timer()) * MILLISECONDS_PER_TIMER_STEP;
}

// Unlinks and frees every entry whose expiry is below now, keeping the order of the rest.
template <typename t_entry> void expire_entries(t_entry*& head)
{
    const float now = timer_milliseconds();
    t_entry** link = &head;
    while (*link != nullptr) {
        t_entry* entry = *link;
        if (entry->expiry < now) {
            *link = entry->next;
            free_memory(entry);
        } else {
            link = &entry->next;
        }
    }
}

template <typename t_entry> int32_t count_entries(const t_entry* head)
{
    int32_t count = 0;
    for (; head != nullptr; head = head->next) {
        ++count;
    }
    return count;
}

template <typename t_entry> void free_entries(t_entry*& head)
{
    while (head != nullptr) {
        t_entry* entry = head;
        head = entry->next;
        free_memory(entry);
    }
}

t_3d_object_id find_object_in_loaded_databases(const char* name)
{
    for (int32_t slot = 0; slot < OBJECT_DATABASE_SLOT_COUNT; ++slot) {
        if (object_databases[slot].in_use == 0) {
            continue;
        }
        const t_3d_object_id id = find_3d_object_by_name(object_databases[slot].id, name);
        if (id != NO_3D_OBJECT) {
            return id;
        }
    }
    return NO_3D_OBJECT;
}

}  // namespace

void add_timed_debug_line(const t_vector4& a, const t_vector4& b, uint32_t colour)
{
    void* memory = allocate_memory(sizeof(t_timed_line));
    auto* line =
        new (memory) t_timed_line{a, b, timer_milliseconds() + LINE_LIFETIME, colour, timed_debug.lines};
    timed_debug.lines = line;
}

void draw_timed_debug_lines()
{
    for (const t_timed_line* line = timed_debug.lines; line != nullptr; line = line->next) {
        add_debug_line(line->colour, {line->a.x, line->a.y, line->a.z}, {line->b.x, line->b.y, line->b.z});
    }
    expire_timed_debug_lines();
}

void expire_timed_debug_lines()
{
    expire_entries(timed_debug.lines);
}

int32_t count_timed_debug_lines()
{
    return count_entries(timed_debug.lines);
}

void free_timed_debug_lines()
{
    free_entries(timed_debug.lines);
}

void add_timed_debug_vector(const char* object_name, const t_vector4& position, const t_vector4& direction,
                            float scale, float lifetime)
{
    const t_vector3 axis{direction.x, direction.y, direction.z};
    if (vector_length_squared(axis) == 0.0f) {
        return;
    }
    // A vector of no object could never be drawn: every drawing step refuses the missing id.
    const t_3d_object_id object = find_object_in_loaded_databases(object_name);
    if (object == NO_3D_OBJECT) {
        return;
    }
    void* memory = allocate_memory(sizeof(t_timed_vector));
    timed_debug.vectors =
        new (memory) t_timed_vector{object,
                                    position,
                                    direction,
                                    scale,
                                    timer_milliseconds() + lifetime * MILLISECONDS_PER_SECOND,
                                    timed_debug.vectors};
}

void draw_timed_debug_vectors()
{
    for (const t_timed_vector* vector = timed_debug.vectors; vector != nullptr; vector = vector->next) {
        t_3d_object* instance = create_temporary_3d_object(vector->object);
        if (instance == nullptr) {
            break;
        }
        t_vector3 axis{vector->direction.x, vector->direction.y, vector->direction.z};
        normalise_vector(axis);
        matrix_from_direction_and_roll(instance->matrix, axis, 0.0f);
        set_matrix_row(instance->matrix, MATRIX_ROW_POSITION,
                       {vector->position.x, vector->position.y, vector->position.z});
        instance->scale = {vector->scale, vector->scale, vector->scale};
        add_3d_object_to_render_list(*instance);
    }
    expire_timed_debug_vectors();
}

void expire_timed_debug_vectors()
{
    expire_entries(timed_debug.vectors);
}

int32_t count_timed_debug_vectors()
{
    return count_entries(timed_debug.vectors);
}

void free_timed_debug_vectors()
{
    free_entries(timed_debug.vectors);
}
