// The in-race key bindings of the "In-Game events" layer: car controls, cameras, emotions, the
// menu and time acceleration. Still to come: the layer binds nothing yet.
#pragma once

// The registration function of the layer, run by push_event.
void bind_in_game_events();
