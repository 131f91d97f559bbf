// Tyre marks: a fixed pool of short strips in one shared vertex array, laid by the cars, linked
// into the lists their owners keep, and drawn as triangle strips when the track drawing queues
// a list. The oldest strips are taken back when more are needed than the limit allows.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

inline constexpr int32_t TYRE_MARK_STRIP_COUNT = 800;
inline constexpr int32_t TYRE_MARK_STRIP_VERTICES = 16;  // eight pairs
inline constexpr int32_t TYRE_MARK_VERTEX_COUNT = TYRE_MARK_STRIP_COUNT * TYRE_MARK_STRIP_VERTICES;
inline constexpr int32_t TYRE_MARK_FRAME_VERTICES = 6400;  // drawn at most in one frame
inline constexpr int32_t TYRE_MARK_QUEUE_CAPACITY = 100;   // lists queued in one frame
inline constexpr int32_t TYRE_MARK_BUFFER_COUNT = 4;       // used in turn, one per frame
inline constexpr int32_t TYRE_MARK_DRAWN_MINIMUM = 4;      // vertices; shorter strips are not drawn
inline constexpr int32_t TYRE_MARK_SHORT_STRIP = 6;        // vertices; shorter strips are counted
inline constexpr float TYRE_MARK_LIFT = 0.02f;             // metres above the laid points

struct t_tyre_mark_vertex {
    float x;
    float y;
    float z;
    uint32_t colour;  // ARGB
    float u;
    float v;
};
static_assert(sizeof(t_tyre_mark_vertex) == 24);

// An owner (a wheel, a track sector) keeps its strips in a list whose head is a strip pointer of
// its own, newest first; the strips point back at that head.
struct t_tyre_mark_strip {
    int32_t first_vertex;
    t_tyre_mark_strip** owner;  // the list head, null while the strip is free
    t_tyre_mark_strip* previous;
    t_tyre_mark_strip* next;
    int32_t write_index;  // next vertex to write
    int32_t last_pair;    // the first vertex of the pair written last
    int32_t end_index;    // first vertex + 16
    int32_t vertex_count;
    t_vector3 box_minimum;
    t_vector3 box_maximum;
};

// Once, with the 3D engine: the pool and the four vertex buffers.
void init_tyre_marks();
void release_tyre_mark_buffers();
// At the start of a race: every strip free and every owner's list emptied; `limit` strips (1 to
// the pool's size) are in play.
void reset_tyre_marks(int32_t limit);

// Takes the next strip of the ring (unlinking it from its old owner), pushes it at the front of
// the list and starts its box at the point.
t_tyre_mark_strip* start_tyre_mark_strip(t_tyre_mark_strip*& list_head, const t_vector3& point);
// One pair of vertices across the mark; returns null once the strip is full (the caller starts a
// new one). A strip that is already full takes nothing more.
t_tyre_mark_strip* add_tyre_mark_segment(t_tyre_mark_strip& strip, uint32_t colour, const t_vector3& left,
                                         const t_vector3& right);
// Moves the pair written last.
void update_tyre_mark_segment(t_tyre_mark_strip& strip, const t_vector3& left, const t_vector3& right);
void count_short_tyre_mark_strip(const t_tyre_mark_strip& strip);
int32_t get_short_tyre_mark_strip_count();

// A list by its head; an empty list, and lists past the queue's capacity in one frame, are
// dropped.
void queue_tyre_mark_strip(t_tyre_mark_strip* list_head);
void clear_tyre_mark_queue();
int32_t get_tyre_mark_queue_count();
// Draws the queued lists in world space around the current camera, with the texture stage 0
// state the caller set, and empties the queue. Returns the vertices drawn.
int32_t draw_tyre_marks();

const t_tyre_mark_vertex& get_tyre_mark_vertex(int32_t index);
