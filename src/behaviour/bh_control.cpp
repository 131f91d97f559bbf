#include "behaviour/bh_control.h"

#include "platform/log.h"

void control_behaviour() {}

void update_player_catchup() {}

void build_ai_pit_lane_tables() {}

void init_ai_drag_table()
{
    create_log_file("logfile\\ai_drag.txt");
}
