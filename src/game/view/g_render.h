// The race view's passes after the 3D stages: the overlay and the HUD.
#pragma once

void draw_race_overlay();
void draw_hud_pass();
