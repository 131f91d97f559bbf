// The front end's background movies: the default and start loops, the winner's loop and one
// preview per track, which runs a car round the circuit's outline.
#pragma once

#include "movies/movie_encode.h"
#include "pictures/picture_sources.h"

void paint_default_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index);
void paint_start_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index);
void paint_winner_loop(cairo_t* cairo, const t_movie_layout& layout, int32_t index);
void paint_track_preview(cairo_t* cairo, const t_movie_layout& layout, int32_t index,
                         const t_track_art& track);
