// The skill level screen: easy, normal, hard and (once earned) extreme; a press stores the level
// and goes on along the screen path.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t SKILL_SCREEN_NUMBER = 35;
inline constexpr int32_t SKILL_BUTTON_COUNT = 4;

void create_skill_screen();
// The overlay's registration: R2, L2 and Square are taken and do nothing here.
void register_skill_keys();
t_ui_object* get_skill_button(int32_t level);
// The picture a button shows in the title area while highlighted; an unknown button is fatal.
int32_t get_skill_title_picture(int32_t button);
