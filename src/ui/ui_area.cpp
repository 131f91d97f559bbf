// AREA, the general panel, and BUTTON, an AREA that the highlight cursor stands on.
#include <cmath>
#include <cstring>

#include "graphics/movies/play_mov.h"
#include "graphics/pictures/texture_fonts.h"
#include "platform/files/async_load.h"
#include "platform/input/event_stack.h"
#include "platform/memory.h"
#include "ui/ui_attributes.h"
#include "ui/ui_block_handlers.h"
#include "ui/ui_text_handlers.h"
#include "ui/ui_text_layout.h"

namespace {

t_ui_area_block& area(const t_ui_object* object)
{
    return ui_block<t_ui_area_block>(object);
}

void create_area(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes)
{
    create_ui_block(object, type, attributes);
    settle_block_fonts<t_ui_area_block>(object);
}

void destroy_area(t_ui_object* object)
{
    free_block_text<t_ui_area_block>(object);
    destroy_ui_block(object);
}

// The fill kinds that AREA and BUTTON share: a picture, or the plain panel.
void draw_area_fill(t_ui_object* object)
{
    t_ui_area_block& a = area(object);
    t_ui_common& c = ui_common(object);
    if (a.fill_kind == UI_FILL_PICTURE) {
        const t_texture_graphic* picture = choose_block_picture<t_ui_area_block>(object);
        if (picture != nullptr && texture_graphic_is_loaded(picture) != 0) {
            draw_ui_object_picture(object, picture,
                                   get_block_current_colour<t_ui_area_block>(object, UI_COLOUR_FILL),
                                   {a.stretch, a.mirror_x, a.mirror_y, a.picture_align_x, a.picture_align_y});
        }
        return;
    }
    if (c.propagate_up == 0) {
        if (c.highlight_state == UI_HIGHLIGHT_NONE && c.alternate != 0) {
            c.highlight_state = UI_HIGHLIGHT_ALTERNATE;
        }
        draw_ui_panel(c.x, c.y, c.x + c.width, c.y + c.height,
                      get_block_current_colour<t_ui_area_block>(object, UI_COLOUR_FILL));
    }
}

void draw_area_text(t_ui_object* object)
{
    const t_ui_area_block& a = area(object);
    const t_ui_common& c = ui_common(object);
    if (a.text != nullptr || a.text_id > 0) {
        draw_ui_object_text(object, c.x, c.y, c.x + c.width, c.y + c.height);
    }
}

void draw_area(t_ui_object* object)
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
    t_ui_area_block& a = area(object);
    switch (a.fill_kind) {
    case UI_FILL_MOVIE_FRAMES:
        if (a.movie != nullptr && stream_movie_is_open() != 0) {
            advance_movie_frame();
            draw_movie_frame();
            if (stream_movie_has_ended() != 0 && a.movie_end_action != nullptr) {
                a.movie_end_action(object, 0);
            }
        }
        break;
    case UI_FILL_MOVIE_STREAM:
        draw_movie_stream(c.x, c.y, c.x + c.width, c.y + c.height,
                          get_block_current_colour<t_ui_area_block>(object, UI_COLOUR_FILL), a.area_flag_0);
        if (has_movie_stream_ended() != 0 && a.movie_end_action != nullptr) {
            a.movie_end_action(object, 0);
        }
        break;
    default:
        draw_area_fill(object);
        break;
    }
    draw_area_text(object);
    if (c.relayout_count > 0) {
        --c.relayout_count;
    }
    call_draw_hook(object);
    set_ui_clip_rect(saved);
    if (is_ui_object_live(object)) {
        play_ui_object_sound(object, UI_SOUND_WHEN_DRAWN);
    }
}

// A button leaves the clip rectangle to the tree drawing and shows no movie.
void draw_button(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0) {
        return;
    }
    draw_area_fill(object);
    draw_area_text(object);
    // The draw hook paints what attributes cannot (the set-up bars among them).
    finish_ui_object_draw(object);
}

int32_t get_area_picture_flag(const t_ui_object* object, t_ui_picture_flag flag)
{
    if (flag == UI_PICTURE_FLAG_MOVIE) {
        return area(object).area_flag_0;
    }
    return get_block_picture_flag<t_ui_area_block>(object, flag);
}

void set_area_picture_flag(t_ui_object* object, t_ui_picture_flag flag, int32_t value)
{
    if (flag == UI_PICTURE_FLAG_MOVIE) {
        area(object).area_flag_0 = value != 0 ? 1 : 0;
        return;
    }
    set_block_picture_flag<t_ui_area_block>(object, flag, value);
}

int32_t get_area_fill_kind(const t_ui_object* object)
{
    return area(object).fill_kind;
}

void set_area_fill_kind(t_ui_object* object, int32_t kind)
{
    area(object).fill_kind = static_cast<uint8_t>(kind & 7);
}

float get_area_align_x(const t_ui_object* object)
{
    return area(object).picture_align_x;
}

float get_area_align_y(const t_ui_object* object)
{
    return area(object).picture_align_y;
}

void set_area_align(t_ui_object* object, float x, float y)
{
    area(object).picture_align_x = x;
    area(object).picture_align_y = y;
}

t_ui_frame_movie* get_area_movie(const t_ui_object* object)
{
    return area(object).movie;
}

void set_area_movie(t_ui_object* object, t_ui_frame_movie* movie)
{
    area(object).movie = movie;
    area(object).fill_kind = UI_FILL_MOVIE_FRAMES;
}

t_async_load* get_area_movie_load(const t_ui_object* object)
{
    return area(object).movie_load;
}

void set_area_movie_load(t_ui_object* object, t_async_load* load)
{
    t_ui_area_block& a = area(object);
    if (a.movie_load != nullptr && a.movie_load != load) {
        cancel_async_load(a.movie_load);
    }
    a.movie_load = load;
}

t_ui_function get_area_movie_end_action(const t_ui_object* object)
{
    return area(object).movie_end_action;
}

void set_area_movie_end_action(t_ui_object* object, t_ui_function function)
{
    area(object).movie_end_action = function;
}

t_ui_object* get_button_neighbour(const t_ui_object* object, t_ui_direction direction)
{
    return ui_block<t_ui_button_block>(object).neighbours[direction];
}

void set_button_neighbour(t_ui_object* object, t_ui_direction direction, t_ui_object* neighbour)
{
    ui_block<t_ui_button_block>(object).neighbours[direction] = neighbour;
}

}  // namespace

void draw_ui_object_picture(const t_ui_object* object, const t_texture_graphic* picture, uint32_t colour,
                            const t_ui_picture_placement& placement)
{
    const t_ui_common& c = ui_common(object);
    float left = c.x;
    float top = c.y;
    float right = c.x + c.width;
    float bottom = c.y + c.height;
    if (placement.stretch != 0) {
        if (placement.mirror_x != 0) {
            std::swap(left, right);
        }
        if (placement.mirror_y != 0) {
            std::swap(top, bottom);
        }
    } else {
        int32_t picture_width = 0;
        int32_t picture_height = 0;
        get_texture_graphic_size(picture, picture_width, picture_height);
        const float align_x = placement.mirror_x != 0 ? -placement.align_x : placement.align_x;
        const float align_y = placement.mirror_y != 0 ? -placement.align_y : placement.align_y;
        left = c.x + align_x * c.width;
        top = c.y + align_y * c.height;
        right = left + (placement.mirror_x != 0 ? -1.0f : 1.0f) * static_cast<float>(picture_width);
        bottom = top + (placement.mirror_y != 0 ? -1.0f : 1.0f) * static_cast<float>(picture_height);
    }
    draw_texture_graphic(left, top, right, bottom, picture, colour);
}

void register_area_ui_type(t_ui_type slot)
{
    register_basic_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.create = create_area;
    h.destroy = destroy_area;
    h.draw = draw_area;
    h.get_colour = get_block_colour<t_ui_area_block>;
    h.set_colour = set_block_colour<t_ui_area_block>;
    h.get_current_colour = get_block_current_colour<t_ui_area_block>;
    h.get_picture = get_block_picture<t_ui_area_block>;
    h.set_picture = set_block_picture<t_ui_area_block>;
    h.drop_picture = drop_block_picture<t_ui_area_block>;
    h.get_picture_flag = get_area_picture_flag;
    h.set_picture_flag = set_area_picture_flag;
    h.get_fill_kind = get_area_fill_kind;
    h.set_fill_kind = set_area_fill_kind;
    h.get_picture_align_x = get_area_align_x;
    h.get_picture_align_y = get_area_align_y;
    h.set_picture_align = set_area_align;
    h.get_movie = get_area_movie;
    h.set_movie = set_area_movie;
    h.get_movie_load = get_area_movie_load;
    h.set_movie_load = set_area_movie_load;
    h.get_movie_end_action = get_area_movie_end_action;
    h.set_movie_end_action = set_area_movie_end_action;
    install_block_text_handlers<t_ui_area_block>(h);
}

void register_button_ui_type(t_ui_type slot)
{
    register_area_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.draw = draw_button;
    h.get_neighbour = get_button_neighbour;
    h.set_neighbour = set_button_neighbour;
}
