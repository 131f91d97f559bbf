// The obstacles of a track: arrows, marker boards and cones placed on the track, each with its
// body in one of nine slots. Still to come: only the least that the session steps call is here.
#pragma once

void create_track_obstacles();
void release_obstacle_bodies();
