#include "graphics/engine3d/timed_debug.h"

#include <new>

#include "graphics/engine3d/debug_lines.h"
#include "platform/memory.h"
#include "platform/timers.h"

namespace {

constexpr float LINE_LIFETIME = 0.001f;              // milliseconds
constexpr float MILLISECONDS_PER_TIMER_STEP = 0.1f;  // the read timer counts tenths

struct t_timed_line {
    t_vector4 a;
    t_vector4 b;
    float expiry;     // milliseconds of the read timer
    uint32_t colour;  // ARGB
    t_timed_line* next;
};

struct t_timed_debug {
    t_timed_line* lines;  // newest first
};

t_timed_debug timed_debug;

float timer_milliseconds()
{
    return static_cast<float>(read_timer()) * MILLISECONDS_PER_TIMER_STEP;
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
    const float now = timer_milliseconds();
    t_timed_line** link = &timed_debug.lines;
    while (*link != nullptr) {
        t_timed_line* line = *link;
        if (line->expiry < now) {
            *link = line->next;
            free_memory(line);
        } else {
            link = &line->next;
        }
    }
}

int32_t count_timed_debug_lines()
{
    int32_t count = 0;
    for (const t_timed_line* line = timed_debug.lines; line != nullptr; line = line->next) {
        ++count;
    }
    return count;
}

void free_timed_debug_lines()
{
    while (timed_debug.lines != nullptr) {
        t_timed_line* line = timed_debug.lines;
        timed_debug.lines = line->next;
        free_memory(line);
    }
}
