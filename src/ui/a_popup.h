// The popup box. Still to come: only what leaving the front end asks of it.
#pragma once

#include <cstdint>

int32_t is_popup_box_open();
void close_popup_box();
