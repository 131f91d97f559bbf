// The cars' pictures, drawn with Cairo: team liveries, helmets, tyres and rims, the shared
// textures of the car database and the cockpits' dials. Each returns width x height pixels of
// r, g, b and opacity, straight (not premultiplied).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cars/car_design.h"
#include "cars/car_model.h"

struct t_car_picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

struct t_livery_paint {
    t_car_colour paint, second, third;
    std::string sponsor;
    int number = 1;
    int pattern = 0;
};

inline constexpr int32_t LIVERY_SIDE = 512;  // pixels

t_car_picture draw_car_livery(const t_car_design& design, const t_livery_paint& livery);
t_car_picture draw_helmet(const t_livery_paint& livery);
t_car_picture draw_tyre(bool moving);
t_car_picture draw_rim(bool moving);

// Shared textures of the car database.
t_car_picture draw_specular_map();     // SPEC1
t_car_picture draw_car_shadow();       // SHADOW
t_car_picture draw_environment_map();  // ENVIRO_3
t_car_picture draw_headlight_pool();   // HEADS_ON_GROUND
t_car_picture draw_racing_line();      // RACELINE

// Cockpit pictures.
t_car_picture draw_dashboard();
t_car_picture draw_dial(bool speedometer);
