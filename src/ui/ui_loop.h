// The front end's loop and the drawing of one UI frame: every visible screen of the screen stack
// with its object tree, each object clipped to its own rectangle within its parent's.
//
// Callbacks may re-parent objects while the tree is drawn: the walk along each list of siblings
// goes on from where the object it drew now stands, or, when that object was moved away, from the
// sibling that followed it; no object is drawn twice in one frame.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

using t_ui_loop_callback = void (*)();

// Runs until end_ui_loop is called, then draws and presents one last frame.
void run_ui_loop();
// Non-zero ends run_ui_loop at the end of its current pass.
void end_ui_loop(int32_t flag);
int32_t get_ui_loop_end();
void set_ui_loop_callback(t_ui_loop_callback callback);

// The object that the front end's keys treat as current.
void set_current_ui_object(t_ui_object* object);
t_ui_object* get_current_ui_object();
// Called when an object is destroyed.
void forget_current_ui_object(const t_ui_object* object);

// Clears the depth buffer and draws every visible screen.
void draw_ui_frame();
// For loops of their own: one frame, then the loop callback.
void step_ui_frame();
// The count of drawn UI frames, which marks each object drawn in a frame.
uint32_t get_ui_frame_number();

// The object and the siblings after it, each with its subtree.
void draw_ui_tree(t_ui_object* object);
// The draw_tree handler of most types: one object's channels, clip and draw, then its children.
void draw_ui_subtree(t_ui_object* object);
