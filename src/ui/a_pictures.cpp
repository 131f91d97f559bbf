#include "ui/a_pictures.h"

void init_ui_colours() {}

void load_ui_graphics() {}
