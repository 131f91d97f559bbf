// The car's four wheel elevation caches and its particles, made ready on the track.
#include "databases/track/track_elevation.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"

void reset_car_track_objects(t_entity* car)
{
    t_dual_mass_particle& particles = car_record(car).particles;
    for (t_mass_particle* particle : {&particles.front, &particles.back}) {
        for (t_elevation_cache** cache : {&particle->left_cache, &particle->right_cache}) {
            if (*cache == nullptr) {
                *cache = create_elevation_cache();
            } else {
                reset_elevation_cache(*cache);
            }
        }
    }
    reset_dual_mass_particles(car, 1);
}
