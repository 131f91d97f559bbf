#include "ui/ui_text.h"

#include "ui/ui_basic.h"
#include "ui/ui_block_handlers.h"
#include "ui/ui_handlers.h"
#include "ui/ui_text_handlers.h"

namespace {

void destroy_text_object(t_ui_object* object)
{
    free_block_text<t_ui_text_block>(object);
    destroy_ui_block(object);
}

// The object's text in its current rectangle, then the end of every draw.
void draw_text_object(t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0) {
        return;
    }
    const t_ui_text_block& block = ui_block<t_ui_text_block>(object);
    if (block.text != nullptr || block.text_id > 0) {
        draw_ui_object_text(object, c.x, c.y, c.x + c.width, c.y + c.height);
    }
    finish_ui_object_draw(object);
}

}  // namespace

void create_text_object(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes)
{
    create_ui_block(object, type, attributes);
    settle_block_fonts<t_ui_text_block>(object);
}

void register_text_ui_type(t_ui_type slot)
{
    register_basic_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.create = create_text_object;
    h.destroy = destroy_text_object;
    h.draw = draw_text_object;
    h.get_colour = get_block_colour<t_ui_text_block>;
    h.set_colour = set_block_colour<t_ui_text_block>;
    h.get_current_colour = get_block_current_colour<t_ui_text_block>;
    install_block_text_handlers<t_ui_text_block>(h);
}
