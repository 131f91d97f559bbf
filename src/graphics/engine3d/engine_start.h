// The start of the 3D engine, once, before the first 3D objects are loaded.
#pragma once

#include <cstdint>

// With use_vertex_shaders 0 no shader is loaded and the shaded materials draw without them.
// Later calls do nothing.
void init_3d_engine(int32_t use_vertex_shaders);
int32_t is_3d_engine_started();
// The shutdown step: the vertex shaders and the debug-line buffer.
void release_3d_engine_shaders();
