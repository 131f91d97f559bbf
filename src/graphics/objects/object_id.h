// Ids of the contents of the loaded 3D object databases.
#pragma once

#include <cstdint>

// High 16 bits: the database slot; low 16 bits: an object, geometry or name index within it, as
// the context says. A database's own id has a zero low half.
using t_3d_object_id = int32_t;

inline constexpr t_3d_object_id NO_3D_OBJECT = -1;  // refused by every operation taking an id
inline constexpr int32_t OBJECT_DATABASE_SLOT_COUNT = 4;
inline constexpr int32_t OBJECT_ID_INDEX_BITS = 16;
inline constexpr uint32_t OBJECT_ID_INDEX_MASK = 0xFFFF;
// A geometry id whose index is 0 means no geometry: geometry record 0 is never used.
inline constexpr int32_t NO_GEOMETRY_INDEX = 0;

constexpr int32_t get_3d_id_slot(t_3d_object_id id)
{
    return static_cast<int32_t>(static_cast<uint32_t>(id) >> OBJECT_ID_INDEX_BITS);
}

constexpr int32_t get_3d_id_index(t_3d_object_id id)
{
    return static_cast<int32_t>(static_cast<uint32_t>(id) & OBJECT_ID_INDEX_MASK);
}

// The database id of any id: its low half cleared.
constexpr t_3d_object_id get_3d_database_id(t_3d_object_id id)
{
    return static_cast<t_3d_object_id>(static_cast<uint32_t>(id) & ~OBJECT_ID_INDEX_MASK);
}

constexpr t_3d_object_id make_3d_id(t_3d_object_id database_id, int32_t index)
{
    return static_cast<t_3d_object_id>(static_cast<uint32_t>(get_3d_database_id(database_id)) |
                                       (static_cast<uint32_t>(index) & OBJECT_ID_INDEX_MASK));
}
