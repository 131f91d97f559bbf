// TEXT, the object that shows one text: a label, a table cell, a message. It has the text part of
// AREA on a block of its own (t_ui_text_block), so a text attribute means the same on either, and
// it draws through the text layout.
#pragma once

#include "ui/ui_object.h"
#include "ui/ui_text_layout.h"

// The type's create operation: the zeroed block, the common start, the attribute list, then the
// unset fonts settled from the graphics layer's current font.
void create_text_object(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes);
