#include "graphics/engine3d/debug_lines.h"

namespace {

struct t_debug_lines {
    t_debug_line lines[DEBUG_LINE_CAPACITY];
    int32_t count;
};

t_debug_lines debug_lines;

}  // namespace

int32_t add_debug_line(uint32_t colour, const t_vector3& a, const t_vector3& b)
{
    if (debug_lines.count >= DEBUG_LINE_CAPACITY) {
        return 0;
    }
    debug_lines.lines[debug_lines.count++] = {{{a.x, a.y, a.z, colour}, {b.x, b.y, b.z, colour}}};
    return 1;
}

void clear_debug_lines()
{
    debug_lines.count = 0;
}

std::span<const t_debug_line> get_debug_lines()
{
    return {debug_lines.lines, static_cast<std::size_t>(debug_lines.count)};
}
