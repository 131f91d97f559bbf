#include "game/c_manager.h"

// No message is read yet, so the file is never open.
void close_team_manager_file() {}
