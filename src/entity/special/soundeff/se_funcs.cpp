#include "entity/special/soundeff/se_funcs.h"

void load_sound_data() {}
