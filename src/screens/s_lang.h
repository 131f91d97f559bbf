// The language screen: the six languages of the game, each with its flag; choosing one loads
// its texts and goes on to the automatic save.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t LANGUAGE_BUTTON_COUNT = 6;

// Made with the button configuration screen.
void create_language_screen();
t_ui_object* get_language_screen();

// The language index a button chooses, and the button of a language (-1 for none).
int32_t get_language_button_language(int32_t button);
int32_t find_language_button(int32_t language);
