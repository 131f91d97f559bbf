// The cars' order on the road and their race positions, brought up to date once a simulated
// sub-step. Still to come: only the least that the frame step calls is here.
#pragma once

void update_race_positions();
