// How good a driver is, as one number.
#pragma once

#include "databases/db_driver.h"

// The mean of the driver's eleven ability values.
float get_driver_average_rating(const t_driver_record* driver);
