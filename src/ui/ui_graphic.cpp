// GRAPHIC, a picture or plain panel without text, and MOVIE, a panel that shows a movie.
#include <cmath>

#include "graphics/movies/play_mov.h"
#include "platform/files/async_load.h"
#include "platform/log.h"
#include "ui/ui_block_handlers.h"
#include "ui/ui_movie.h"
#include "ui/ui_text_layout.h"

namespace {

t_ui_graphic_block& graphic(const t_ui_object* object)
{
    return ui_block<t_ui_graphic_block>(object);
}

t_ui_movie_block& movie(const t_ui_object* object)
{
    return ui_block<t_ui_movie_block>(object);
}

void draw_graphic(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0) {
        return;
    }
    const t_ui_rect saved = get_ui_clip_rect();
    t_ui_rect rect = {std::nearbyint(c.x), std::nearbyint(c.y), std::nearbyint(c.x + c.width),
                      std::nearbyint(c.y + c.height)};
    clip_ui_rect(rect);
    set_ui_clip_rect(rect);
    t_ui_graphic_block& g = graphic(object);
    const uint32_t colour = get_block_current_colour<t_ui_graphic_block>(object, UI_COLOUR_FILL);
    if (g.fill_kind == UI_FILL_PICTURE) {
        const t_texture_graphic* picture = choose_block_picture<t_ui_graphic_block>(object);
        if (picture != nullptr && texture_graphic_is_loaded(picture) != 0) {
            draw_ui_object_picture(object, picture, colour,
                                   {g.stretch, g.mirror_x, g.mirror_y, g.picture_align_x, g.picture_align_y});
        }
    } else if (g.fill_kind == UI_FILL_PLAIN && c.propagate_up == 0) {
        if (c.highlight_state == UI_HIGHLIGHT_NONE && c.alternate != 0) {
            c.highlight_state = UI_HIGHLIGHT_ALTERNATE;
        }
        draw_ui_panel(c.x, c.y, c.x + c.width, c.y + c.height, colour);
    }
    if (c.relayout_count > 0) {
        --c.relayout_count;
    }
    call_draw_hook(object);
    set_ui_clip_rect(saved);
    if (is_ui_object_live(object)) {
        play_ui_object_sound(object, UI_SOUND_WHEN_DRAWN);
    }
}

int32_t get_graphic_fill_kind(const t_ui_object* object)
{
    return graphic(object).fill_kind;
}

void set_graphic_fill_kind(t_ui_object* object, int32_t kind)
{
    graphic(object).fill_kind = static_cast<uint8_t>(kind & 7);
}

float get_graphic_align_x(const t_ui_object* object)
{
    return graphic(object).picture_align_x;
}

float get_graphic_align_y(const t_ui_object* object)
{
    return graphic(object).picture_align_y;
}

void set_graphic_align(t_ui_object* object, float x, float y)
{
    graphic(object).picture_align_x = x;
    graphic(object).picture_align_y = y;
}

void draw_movie_object(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0) {
        return;
    }
    t_ui_movie_block& m = movie(object);
    const uint32_t colour = get_block_current_colour<t_ui_movie_block>(object, UI_COLOUR_FILL);
    switch (m.fill_kind) {
    case UI_FILL_MOVIE_FRAMES:
        if (m.movie != nullptr && stream_movie_is_open() != 0) {
            advance_movie_frame();
            draw_movie_frame();
            if (stream_movie_has_ended() != 0 && m.movie_end_action != nullptr) {
                m.movie_end_action(object, 0);
            }
        }
        break;
    case UI_FILL_MOVIE_STREAM:
        draw_movie_stream(c.x, c.y, c.x + c.width, c.y + c.height, colour, m.draw_flag);
        if (has_movie_stream_ended() != 0 && m.movie_end_action != nullptr) {
            m.movie_end_action(object, 0);
        }
        break;
    default:
        fatal_error("MO_DRAW: illegal graphic type for movie %d", m.fill_kind);
    }
    finish_ui_object_draw(object);
}

int32_t get_movie_picture_flag(const t_ui_object* object, t_ui_picture_flag flag)
{
    if (flag == UI_PICTURE_FLAG_MOVIE) {
        return movie(object).draw_flag;
    }
    return get_block_picture_flag<t_ui_movie_block>(object, flag);
}

void set_movie_picture_flag(t_ui_object* object, t_ui_picture_flag flag, int32_t value)
{
    if (flag == UI_PICTURE_FLAG_MOVIE) {
        movie(object).draw_flag = value != 0 ? 1 : 0;
        return;
    }
    set_block_picture_flag<t_ui_movie_block>(object, flag, value);
}

int32_t get_movie_fill_kind(const t_ui_object* object)
{
    return movie(object).fill_kind;
}

void set_movie_fill_kind(t_ui_object* object, int32_t kind)
{
    movie(object).fill_kind = static_cast<uint8_t>(kind & 7);
}

t_ui_frame_movie* get_movie_movie(const t_ui_object* object)
{
    return movie(object).movie;
}

void set_movie_movie(t_ui_object* object, t_ui_frame_movie* frames)
{
    movie(object).movie = frames;
}

t_async_load* get_movie_movie_load(const t_ui_object* object)
{
    return movie(object).movie_load;
}

void set_movie_movie_load(t_ui_object* object, t_async_load* load)
{
    t_ui_movie_block& m = movie(object);
    if (m.movie_load != nullptr && m.movie_load != load) {
        cancel_async_load(m.movie_load);
    }
    m.movie_load = load;
}

t_ui_function get_movie_end(const t_ui_object* object)
{
    return movie(object).movie_end_action;
}

void set_movie_end(t_ui_object* object, t_ui_function function)
{
    movie(object).movie_end_action = function;
}

}  // namespace

void register_graphic_ui_type(t_ui_type slot)
{
    register_basic_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.draw = draw_graphic;
    h.get_colour = get_block_colour<t_ui_graphic_block>;
    h.set_colour = set_block_colour<t_ui_graphic_block>;
    h.get_current_colour = get_block_current_colour<t_ui_graphic_block>;
    h.get_picture = get_block_picture<t_ui_graphic_block>;
    h.set_picture = set_block_picture<t_ui_graphic_block>;
    h.drop_picture = drop_block_picture<t_ui_graphic_block>;
    h.get_picture_flag = get_block_picture_flag<t_ui_graphic_block>;
    h.set_picture_flag = set_block_picture_flag<t_ui_graphic_block>;
    h.get_fill_kind = get_graphic_fill_kind;
    h.set_fill_kind = set_graphic_fill_kind;
    h.get_picture_align_x = get_graphic_align_x;
    h.get_picture_align_y = get_graphic_align_y;
    h.set_picture_align = set_graphic_align;
}

void register_movie_ui_type(t_ui_type slot)
{
    register_basic_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.draw = draw_movie_object;
    h.get_colour = get_block_colour<t_ui_movie_block>;
    h.set_colour = set_block_colour<t_ui_movie_block>;
    h.get_current_colour = get_block_current_colour<t_ui_movie_block>;
    h.get_picture_flag = get_movie_picture_flag;
    h.set_picture_flag = set_movie_picture_flag;
    h.get_fill_kind = get_movie_fill_kind;
    h.set_fill_kind = set_movie_fill_kind;
    h.get_movie = get_movie_movie;
    h.set_movie = set_movie_movie;
    h.get_movie_load = get_movie_movie_load;
    h.set_movie_load = set_movie_movie_load;
    h.get_movie_end_action = get_movie_end;
    h.set_movie_end_action = set_movie_end;
}

void set_ui_movie_stream(t_ui_object* /*object*/, const char* file_name)
{
    if (file_name != nullptr) {
        start_movie_stream(file_name);
    } else {
        stop_movie_stream();
    }
}
