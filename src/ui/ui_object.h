// The UI object system: the typed object record and its pool, the data blocks of the types, the
// object tree, creation from the type templates, destruction, and the toolkit's start and end.
//
// Every element of the front end and of the in-game menus is a t_ui_object. Its behaviour comes
// from the handler table of its type (ui_handlers.h); its settings come from typed attribute lists
// (ui_attributes.h). Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

struct t_texture_graphic;
struct t_sound_channel;
struct t_async_load;
struct t_ui_attribute;
struct t_ui_object;

enum t_ui_type : int32_t {
    UI_TYPE_UNKNOWN = 0,
    UI_TYPE_AREA = 1,
    UI_TYPE_BASIC = 2,
    UI_TYPE_BUTTON = 3,
    UI_TYPE_GRAPHIC = 4,
    UI_TYPE_MOVIE = 5,
    UI_TYPE_TEXT = 6,
    UI_TYPE_SCREEN = 7,
    UI_TYPE_LIST_BOX = 8,
    NUM_UI_TYPES = 9,
};

// The functions of the six action slots. The argument is the event of the call (0 for the draw
// hook and the channel-finished actions; a screen's main action gets its creation count).
using t_ui_function = void (*)(t_ui_object* object, int32_t argument);

// A frame-sequence movie of the graphics layer (fill kind 1); no such movie plays yet, so the
// toolkit only keeps the pointer.
struct t_ui_frame_movie;

// How a channel's time runs.
enum t_value_type : uint8_t {
    VALUE_TYPE_ONCE = 0,
    VALUE_TYPE_LOOP = 1,
    VALUE_TYPE_FORWARD = 2,  // back and forth, going forward
    VALUE_TYPE_BACK = 3,     // back and forth, going back
};

enum t_ui_channel_id : int32_t {
    UI_CHANNEL_COLOUR = 0,
    UI_CHANNEL_POSITION = 1,
    UI_CHANNEL_SIZE = 2,
    NUM_UI_CHANNELS = 3,
};

// One animation channel: a value from 0 to 1 that follows the elapsed time.
struct t_ui_channel {
    uint8_t active;      // 1 while the channel blends its start and target values
    uint8_t value_type;  // t_value_type
    float value;         // 0..1, stored once a frame
    float time;          // elapsed seconds
    float delay;         // seconds before the value leaves 0
    float duration;      // seconds from 0 to 1
};

enum t_ui_action_slot : int32_t {
    UI_ACTION_MAIN = 0,
    UI_ACTION_DRAW_HOOK = 1,
    UI_ACTION_SELECT = 2,
    UI_ACTION_COLOUR_DONE = 3,
    UI_ACTION_POSITION_DONE = 4,
    UI_ACTION_SIZE_DONE = 5,
    NUM_UI_ACTIONS = 6,
};

// The modes of an object: which action events call its main action.
enum t_ui_mode : uint8_t {
    UI_MODE_ORDINARY = 1,
    UI_MODE_ANY = 3,  // list rows; screens entered and left
    UI_MODE_SCREEN_ENTER = 4,
    UI_MODE_SCREEN_LEAVE = 5,
};

// Action events. A call with the highlight event leaves the object highlighted.
enum t_ui_event : int32_t {
    UI_EVENT_NONE = 0,
    UI_EVENT_NORMAL = 1,
    UI_EVENT_HIGHLIGHT = 2,
};

// The moments at which an object's sound plays (its sound event).
enum t_ui_sound_event : uint8_t {
    UI_SOUND_WHEN_DRAWN = 4,
    UI_SOUND_EVERY_FRAME = 6,
    UI_SOUND_CHANNEL_DONE = 7,
    UI_SOUND_ACTION = 8,
};

enum t_ui_highlight_state : uint8_t {
    UI_HIGHLIGHT_NONE = 0,
    UI_HIGHLIGHT_ON = 1,
    UI_HIGHLIGHT_ALTERNATE = 2,
};

inline constexpr uint8_t UI_RELAYOUT_MARK = 2;  // frames an object is drawn after a re-layout
inline constexpr uint8_t UI_SELECT_FILTER_ANY = 3;
inline constexpr uint8_t UI_SELECT_FILTER_ALL = 6;

// The block that begins every type's data: geometry, tree links, state, channels and actions.
struct t_ui_common {
    float x;  // the current absolute rectangle, display pixels, recomputed every drawn frame
    float y;
    float width;
    float height;
    float target_x;  // as set: pixels, or fractions of the parent with the relative flag
    float start_x;
    float target_y;
    float start_y;
    float target_width;
    float target_height;
    float start_width;
    float start_height;
    int32_t user_value;
    t_ui_object* parent;
    t_ui_object* first_child;
    t_ui_object* next_sibling;
    t_ui_object* previous_sibling;
    uint8_t alternate;        // flag 0: the alternate look (alternate picture, highlight state 2)
    uint8_t relative;         // position and size are fractions of the parent's (or display's)
    uint8_t highlight_state;  // t_ui_highlight_state, 2 bits
    uint8_t visible;
    uint8_t relayout_count;  // frames still to draw; 0: the object is not drawn
    uint8_t propagate_up;    // an action or a hide marks the parent chain for re-layout too
    uint8_t row;             // a list row
    uint8_t select_filter;   // 4 bits: which select events reach the select action
    uint8_t mode;            // t_ui_mode, 4 bits
    uint8_t sound_event;     // t_ui_sound_event, 4 bits
    int32_t number;          // screens: the screen number
    int32_t disabled;        // 1: the highlight cursor skips the object
    t_ui_channel channels[NUM_UI_CHANNELS];
    t_ui_function actions[NUM_UI_ACTIONS];
    t_sound_channel* sound;  // a prepared channel, started at the sound event
};

// AREA, and the start of the BUTTON, SCREEN and LIST_BOX blocks.
struct t_ui_area_block {
    t_ui_common common;
    float picture_align_x;  // fractions of the object's size by which an unstretched picture moves
    float picture_align_y;
    float text_offset_x;  // fractions of the object's width and height
    float text_offset_y;
    float tab_spacing;  // fraction of the object's width
    float text_size;
    uint8_t area_flag_0;  // handed to the movie-stream drawing
    uint8_t auto_size;
    uint8_t stretch;
    uint8_t mirror_x;
    uint8_t mirror_y;
    uint8_t fill_kind;   // t_ui_fill_kind
    uint8_t text_style;  // 3 bits, handed to the font drawing
    uint8_t justification;
    uint8_t word_wrap;
    uint8_t third_font;  // 255: the main font, settled at creation
    uint8_t second_font;
    uint8_t main_font;      // 255: the current font, settled at creation
    char16_t* text;         // owned
    int32_t text_capacity;  // characters the text buffer holds, its end included
    int32_t text_id;        // above 0: the language text shown in place of `text`
    t_ui_frame_movie* movie;
    t_async_load* movie_load;
    t_ui_function movie_end_action;
    t_texture_graphic* picture;
    t_texture_graphic* alternate_picture;
    t_texture_graphic* highlight_picture;
    uint32_t colours[6][2];  // t_ui_colour_pair x t_ui_colour_end, A8R8G8B8
};

// TEXT: the text part of AREA on its own, without fill or pictures. The colours keep AREA's pair
// numbers; only the three text pairs are used.
struct t_ui_text_block {
    t_ui_common common;
    float text_offset_x;  // fractions of the object's width and height
    float text_offset_y;
    float tab_spacing;  // fraction of the object's width
    float text_size;    // not 0: the text is drawn in one piece, turned by this angle (radians)
    uint8_t text_style;
    uint8_t justification;
    uint8_t word_wrap;
    uint8_t third_font;  // 255: the main font, settled at creation
    uint8_t second_font;
    uint8_t main_font;  // 255: the current font, settled at creation
    char16_t* text;     // owned
    int32_t text_capacity;
    int32_t text_id;
    uint32_t colours[6][2];
};

struct t_ui_graphic_block {
    t_ui_common common;
    float picture_align_x;
    float picture_align_y;
    uint8_t auto_size;
    uint8_t stretch;
    uint8_t mirror_x;
    uint8_t mirror_y;
    uint8_t fill_kind;  // plain or picture
    t_texture_graphic* picture;
    t_texture_graphic* alternate_picture;
    t_texture_graphic* highlight_picture;
    uint32_t colours[3][2];  // fill, second, third; A8R8G8B8
};

struct t_ui_movie_block {
    t_ui_common common;
    uint8_t fill_kind;  // movie frames or movie stream
    uint8_t draw_flag;  // handed to the movie drawing
    uint8_t auto_size;
    uint8_t stretch;
    uint8_t mirror_x;
    uint8_t mirror_y;
    t_ui_frame_movie* movie;
    t_async_load* movie_load;
    uint32_t colours[3][2];
    t_ui_function movie_end_action;
};

enum t_ui_direction : int32_t {
    UI_DIRECTION_LEFT = 0,
    UI_DIRECTION_RIGHT = 1,
    UI_DIRECTION_UP = 2,
    UI_DIRECTION_DOWN = 3,
    NUM_UI_DIRECTIONS = 4,
};

struct t_ui_button_block {
    t_ui_area_block area;
    t_ui_object* neighbours[NUM_UI_DIRECTIONS];  // null: the cursor searches that way
};

struct t_ui_screen_block {
    t_ui_area_block area;
    int32_t creation_count;  // live objects when the screen was made
};

struct t_ui_list_box_block {
    t_ui_area_block area;
    float row_spacing;
};

// The object record. All records live in the one pool.
struct t_ui_object {
    t_ui_type ui_type;
    t_ui_common* data;  // the type's block, which begins with the common block
    t_ui_object* pool_next;
    t_ui_object* pool_prev;
    t_ui_object* stack_prev;  // screens: toward the bottom of the screen stack
    t_ui_object* stack_next;  // toward the top; the frame loop follows it
    int16_t stack_depth;
    uint32_t drawn_frame;  // the UI frame that last drew the object, so that none draws twice
};

enum t_ui_fill_kind : uint8_t {
    UI_FILL_PLAIN = 0,
    UI_FILL_MOVIE_FRAMES = 1,
    UI_FILL_MOVIE_STREAM = 2,
    UI_FILL_PICTURE = 3,
};

inline constexpr int32_t UI_OBJECT_POOL_SIZE = 2000;  // records the game asks for
inline constexpr uint8_t UI_DEFAULT_FONT = 255;

// The toolkit's start: default colours, the pool, the handler tables, the activation callback and
// the type templates. The caller then resets the live-object count.
void ui_sys_init(int32_t object_count);
// Destroys every object, templates included, and frees the pool.
void ui_sys_shutdown();
int32_t is_ui_sys_initialised();

// A record from the pool with its type's defaults and then the list applied. Fatal when the pool
// is used up.
t_ui_object* create_ui_object(t_ui_type type, std::initializer_list<t_ui_attribute> attributes);
t_ui_object* create_ui_object(t_ui_type type, std::span<const t_ui_attribute> attributes);
// Destroys the object and its whole subtree.
void destroy_ui_object(t_ui_object* object);

// False once the record was destroyed (its type and block are gone), which a callback may do to
// the object that called it.
inline bool is_ui_object_live(const t_ui_object* object)
{
    return object != nullptr && object->ui_type != UI_TYPE_UNKNOWN && object->data != nullptr;
}

int32_t get_ui_live_object_count();
void reset_ui_live_object_count();
// Records on the in-use list (templates included), for checks.
int32_t count_ui_objects_in_use();
t_ui_object* get_newest_ui_object();

// Null for UI_TYPE_UNKNOWN; BASIC shares the AREA template.
t_ui_object* get_ui_type_template(t_ui_type type);
// The copy step of creation: the template's defaults, then the clearing of what no object shares.
void copy_ui_template_data(t_ui_object* object);

// Makes parent the object's parent, directly after after_sibling or first when that is null; the
// object leaves the list it was in.
void link_ui_object(t_ui_object* object, t_ui_object* parent, t_ui_object* after_sibling);
void unlink_ui_object(t_ui_object* object);
// Unlinks the object and links it last under the parent; null only detaches it.
void set_ui_parent(t_ui_object* object, t_ui_object* parent);
// Links the child last under the parent, then lets the parent's type react.
void add_ui_child_object(t_ui_object* parent, t_ui_object* child);
// True when `ancestor` is the object or one of its ancestors.
bool is_ui_object_within(const t_ui_object* object, const t_ui_object* ancestor);

t_ui_object* get_last_ui_child(const t_ui_object* object);
t_ui_object* get_ui_child(const t_ui_object* object, int32_t index);

// Every channel of the object and its subtree back to time 0 and running.
void restart_ui_object_animations(t_ui_object* object);
// The object, its descendants and its following siblings: auto-size objects take their picture's size.
void scale_ui_tree_to_graphics(t_ui_object* object);
void scale_ui_object_to_graphic(t_ui_object* object);

// One value into the same field of all three channels.
void set_ui_channel_times(t_ui_object* object, float seconds);
void set_ui_channel_delays(t_ui_object* object, float seconds);
void set_ui_channel_durations(t_ui_object* object, float seconds);
void set_ui_channel_delays_and_restart(t_ui_object* object, float seconds);
void set_ui_channel_durations_and_restart(t_ui_object* object, float seconds);

// Called when a texture graphic is freed: no object keeps showing it.
void check_texture_not_in_ui_use(const t_texture_graphic* graphic);

// The language texts by text id, for objects that show a text id.
void set_ui_user_context(std::span<const char16_t* const> texts);
std::span<const char16_t* const> get_ui_user_context();
// The text of a text id, null when the id is not in the table.
const char16_t* get_ui_context_text(int32_t text_id);

// Pauses the re-layout that the window's activation asks for.
void set_ui_suspended(int32_t suspended);
