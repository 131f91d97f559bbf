// The intro movies' pictures and sound: the studio's logo and the game's title.
#pragma once

#include "movies/movie_encode.h"

void paint_studio_logo(cairo_t* cairo, const t_movie_layout& layout, int32_t index);
void write_studio_logo_sound(std::span<float> stereo, const t_movie_layout& layout, int64_t first);

void paint_title_sequence(cairo_t* cairo, const t_movie_layout& layout, int32_t index);
void write_title_sound(std::span<float> stereo, const t_movie_layout& layout, int64_t first);
