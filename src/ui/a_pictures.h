// The front end's pictures and colours: the UI graphics table and the front-end colour list, both
// made once at UI start-up and read by every screen.
//
// Only the two loaders that the UI start-up calls are here yet, and they load nothing: the
// pictures, the colour list and the on-demand logo loaders belong here.
#pragma once

void init_ui_colours();
void load_ui_graphics();
