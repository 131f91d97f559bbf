// MOVIE objects: the streamed movie of the graphics layer or a frame-sequence movie in a panel.
#pragma once

#include "ui/ui_object.h"

// A name starts the streamed movie that fill kind 2 draws; null stops it.
void set_ui_movie_stream(t_ui_object* object, const char* file_name);
