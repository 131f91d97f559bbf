// The game's entity classes, for set_entity_class_registrations before init_entity_system.
#pragma once

#include <span>

#include "entity/system/en_funcs.h"

std::span<const t_entity_class_registration> get_game_entity_classes();
