// The computer drivers' steps that the race calls: their control each sub-step, the players'
// catch-up each frame, the pit-lane tables of a session and the drag table of the game.
//
// Still to come: only the least is here; no car is driven by it yet.
#pragma once

void control_behaviour();
void update_player_catchup();
void build_ai_pit_lane_tables();
// Opens its log "logfile\\ai_drag.txt"; after the AI console variables are registered.
void init_ai_drag_table();
