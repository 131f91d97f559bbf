#include "entity/mobile/vehicle/car/cr_links.h"

namespace {

t_car_links_table car_links;

}  // namespace

t_car_links_table& get_car_links()
{
    return car_links;
}
