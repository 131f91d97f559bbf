#include "entity/mobile/vehicle/car/cr_steps.h"

namespace {

t_car_frame_steps installed_steps{};

template <typename T> void keep_or_replace(T& current, T given)
{
    if (given != nullptr) {
        current = given;
    }
}

}  // namespace

void set_car_frame_steps(const t_car_frame_steps& steps)
{
    installed_steps = steps;
}

void add_car_frame_steps(const t_car_frame_steps& steps)
{
    t_car_frame_steps& s = installed_steps;
    keep_or_replace(s.racing_step, steps.racing_step);
    keep_or_replace(s.avoid_obstacles_step, steps.avoid_obstacles_step);
    keep_or_replace(s.position_battle_step, steps.position_battle_step);
    keep_or_replace(s.high_level_drive, steps.high_level_drive);
    keep_or_replace(s.update_reversing, steps.update_reversing);
    keep_or_replace(s.apply_grip_factor, steps.apply_grip_factor);
    keep_or_replace(s.caution_factor, steps.caution_factor);
    keep_or_replace(s.commit_factor, steps.commit_factor);
    keep_or_replace(s.query_go_to_pits, steps.query_go_to_pits);
    keep_or_replace(s.drive_pit_lane, steps.drive_pit_lane);
    keep_or_replace(s.drive_out_of_garage, steps.drive_out_of_garage);
    keep_or_replace(s.exit_pit_lane, steps.exit_pit_lane);
    keep_or_replace(s.pit_stop_service, steps.pit_stop_service);
    keep_or_replace(s.update_pit_track_position, steps.update_pit_track_position);
    keep_or_replace(s.update_pit_exit_delay, steps.update_pit_exit_delay);
    keep_or_replace(s.update_player_car_checks, steps.update_player_car_checks);
    keep_or_replace(s.update_human_car_model, steps.update_human_car_model);
    keep_or_replace(s.is_race_engineer_idle, steps.is_race_engineer_idle);
    keep_or_replace(s.update_car_tyre_marks, steps.update_car_tyre_marks);
    keep_or_replace(s.show_driver_emotions, steps.show_driver_emotions);
    keep_or_replace(s.rebuild_driver_info, steps.rebuild_driver_info);
    keep_or_replace(s.show_new_lap_record, steps.show_new_lap_record);
    keep_or_replace(s.restart_hud_message_timer, steps.restart_hud_message_timer);
    keep_or_replace(s.clear_hud_message_timer, steps.clear_hud_message_timer);
    keep_or_replace(s.close_pit_menu, steps.close_pit_menu);
    keep_or_replace(s.notify_player_pit_panel, steps.notify_player_pit_panel);
    keep_or_replace(s.show_race_line, steps.show_race_line);
}

const t_car_frame_steps& get_car_frame_steps()
{
    const t_car_frame_steps& steps = installed_steps;
    return steps;
}
