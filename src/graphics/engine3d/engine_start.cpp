#include "graphics/engine3d/engine_start.h"

#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/lighting_state.h"
#include "graphics/engine3d/temporary_objects.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "platform/input/event_stack.h"
#include "platform/shell.h"

namespace {

int32_t engine_started;

}  // namespace

void init_3d_engine(int32_t use_vertex_shaders)
{
    if (engine_started != 0) {
        return;
    }
    init_clip_statistics();
    reset_temporary_3d_objects();
    reset_3d_lighting_state();
    if (use_vertex_shaders != 0) {
        init_vertex_shaders();
    }
    register_focus_change_debug_lines();
    engine_started = 1;
    register_shutdown_function(release_3d_engine_shaders);
}

int32_t is_3d_engine_started()
{
    return engine_started;
}

void release_3d_engine_shaders()
{
    release_vertex_shaders();
    release_debug_line_buffer();
}
