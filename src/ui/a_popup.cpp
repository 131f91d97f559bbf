#include "ui/a_popup.h"

int32_t is_popup_box_open()
{
    return 0;
}

void close_popup_box() {}
