// Which team a player of the team and car screen may pick, where a step left or right lands, and
// the text that says how a team still locked is won.
#pragma once

#include <cstdint>
#include <span>

struct t_team_record;

inline constexpr int32_t NO_FORCED_CATEGORY = 3;

// What the game type and the current challenge event allow.
struct t_team_pick_rules {
    int32_t every_team;       // a career, or a challenge open to every make
    int32_t forced_category;  // 0..2: the steps stay in it; NO_FORCED_CATEGORY for none
};

struct t_team_pick {
    int32_t category;
    int32_t index;  // within the category
};

// The rules of the current game type and challenge event.
t_team_pick_rules get_team_pick_rules();

int32_t is_team_selectable(const t_team_record& team, const t_team_pick_rules& rules);

// One step from `pick`: 1 forward, -1 back. Past either end of the category the step wraps
// inside a forced category, or else moves to the neighbouring one (after C comes A), starting
// at its first team going forward or its last going back. Teams without a lock, or selectable
// ones, stop the search; after one full circuit without such a team the pick stays where it was
// and false is returned.
bool step_team_pick(t_team_pick& pick, int32_t direction, const t_team_pick_rules& rules);

// The last selectable team of the category, or false when it has none.
bool find_last_selectable_team(int32_t category, const t_team_pick_rules& rules, t_team_pick& pick);

// The text id that says how a locked team of the car type is won; 0 for the car types that have
// none. A car type beyond the known ones is fatal.
int32_t get_locked_team_text(int32_t car_type);
