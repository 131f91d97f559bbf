// The texture database of a 3D object database folder: textures.dxt read into the database's
// texture table, with device textures of every level.
#pragma once

#include "graphics/objects/object_records.h"

inline constexpr const char* TEXTURE_DATABASE_TAG = "3DTEXDB";
inline constexpr const char* TEXTURE_DATABASE_FILE = "textures.dxt";

// Entry flags of textures.dxt.
enum t_texture_entry_flag : uint32_t {
    TEXTURE_ENTRY_NO_IMAGE = 0x001,
    TEXTURE_ENTRY_UNCOMPRESSED = 0x010,
    TEXTURE_ENTRY_CLAMP_U = 0x020,
    TEXTURE_ENTRY_CLAMP_V = 0x040,
    TEXTURE_ENTRY_BILINEAR = 0x080,
    TEXTURE_ENTRY_REDUCIBLE = 0x100,  // also mipmapped; its largest levels may be dropped
    TEXTURE_ENTRY_SCREEN_BIT_9 = 0x400,
};

// Format codes of the stored images; code 1 is read as code 5.
enum t_texture_code : int32_t {
    TEXTURE_CODE_OPAQUE_OLD = 1,
    TEXTURE_CODE_ONE_BIT_ALPHA = 2,
    TEXTURE_CODE_ALPHA = 3,
    TEXTURE_CODE_OPAQUE = 5,
};

// Any fault of the file is fatal and names it; errors never read past the file. Without a
// device the file is read and checked but no texture is made (every handle stays null).
void load_texture_database(t_3d_object_database& database, const char* folder);
void free_texture_database(t_3d_object_database& database);
