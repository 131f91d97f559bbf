// The program's pictures, drawn when needed: emblem, panel picture and the six flags.
#pragma once

#include "sb_language.h"

#include <QIcon>
#include <QPixmap>

QIcon make_program_icon();
QPixmap draw_emblem(int side);  // pixels
QPixmap draw_panel_picture(QSize size);
// A flag of the given height, as wide as the flag's own proportions make it.
QPixmap draw_flag(t_language language, int height);
