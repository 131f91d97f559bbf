#include "screens/s_team_pick.h"

#include "databases/db_car.h"
#include "databases/db_team.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "platform/log.h"

namespace {

// By car type; 0 where the car type has no text of its own.
constexpr int32_t LOCKED_TEAM_TEXTS[CAR_TYPE_COUNT] = {
    TXT_LOCKED_TEAM_AUDI_PRO,
    0,
    TXT_LOCKED_TEAM_BENTLEY,
    TXT_LOCKED_TEAM_BMW_GT,
    TXT_LOCKED_TEAM_BMW_PRO,
    TXT_LOCKED_TEAM_DOME,
    TXT_LOCKED_TEAM_LISTER_PRO,
    TXT_LOCKED_TEAM_LISTER_GTS,
    TXT_LOCKED_TEAM_MCLAREN,
    0,
    TXT_LOCKED_TEAM_PANOZ_PRO,
    TXT_LOCKED_TEAM_PANOZ_GTS,
    TXT_LOCKED_TEAM_PILBEAM,
    TXT_LOCKED_TEAM_QUAIFE,
    TXT_LOCKED_TEAM_ROCKINGHAM,
    TXT_LOCKED_TEAM_SINTURA,
    0,
};

bool is_forced(const t_team_pick_rules& rules)
{
    return rules.forced_category >= 0 && rules.forced_category < TEAM_CATEGORY_COUNT;
}

// A bonus car that the player cannot drive is not shown at all; any other team is, locked or not.
bool stops_step(const t_team_record& team, const t_team_pick_rules& rules)
{
    return team.name != nullptr && (get_team_bonus_car(&team) == 0 || is_team_selectable(team, rules) != 0);
}

// Moves the pick by one place; past the end of its category into the next one that has teams.
void advance_pick(t_team_pick& pick, int32_t direction, const t_team_pick_rules& rules)
{
    pick.index += direction;
    if (pick.index >= 0 && pick.index < get_team_count(pick.category)) {
        return;
    }
    for (int32_t tries = 0; tries < TEAM_CATEGORY_COUNT; ++tries) {
        if (!is_forced(rules)) {
            pick.category = (pick.category + direction + TEAM_CATEGORY_COUNT) % TEAM_CATEGORY_COUNT;
        }
        const int32_t count = get_team_count(pick.category);
        if (count > 0) {
            pick.index = direction > 0 ? 0 : count - 1;
            return;
        }
    }
    pick.index = 0;
}

int32_t count_circuit(const t_team_pick_rules& rules)
{
    if (is_forced(rules)) {
        return get_team_count(rules.forced_category);
    }
    int32_t total = 0;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        total += get_team_count(category);
    }
    return total;
}

}  // namespace

t_team_pick_rules get_team_pick_rules()
{
    t_team_pick_rules rules{0, NO_FORCED_CATEGORY};
    const int32_t game_type = get_game_type();
    if (game_type == GAME_TYPE_CHAMPIONSHIP) {
        rules.every_team = 1;
    } else if (game_type == GAME_TYPE_CHALLENGE) {
        const int32_t event = get_challenge_index();
        rules.every_team = is_manufacturer_challenge(event);
        const int32_t category = get_challenge_category(event);
        if (category >= 0 && category < TEAM_CATEGORY_COUNT && challenge_has_drivable_teams(event) == 0) {
            rules.forced_category = category;
        }
    }
    return rules;
}

int32_t is_team_selectable(const t_team_record& team, const t_team_pick_rules& rules)
{
    return is_team_unlocked(&team) != 0 || rules.every_team != 0 ? 1 : 0;
}

bool step_team_pick(t_team_pick& pick, int32_t direction, const t_team_pick_rules& rules)
{
    const int32_t step = direction >= 0 ? 1 : -1;
    t_team_pick next = pick;
    if (is_forced(rules)) {
        next.category = rules.forced_category;
    }
    // Every team is passed at most once: a table without a team to stop at leaves the pick alone.
    const int32_t circuit = count_circuit(rules);
    for (int32_t tries = 0; tries < circuit; ++tries) {
        advance_pick(next, step, rules);
        const t_team_record* team = get_team(next.category, next.index);
        if (team != nullptr && stops_step(*team, rules)) {
            pick = next;
            return true;
        }
    }
    return false;
}

bool find_last_selectable_team(int32_t category, const t_team_pick_rules& rules, t_team_pick& pick)
{
    for (int32_t index = get_team_count(category) - 1; index >= 0; --index) {
        const t_team_record* team = get_team(category, index);
        if (team != nullptr && team->name != nullptr && is_team_selectable(*team, rules) != 0) {
            pick = {category, index};
            return true;
        }
    }
    return false;
}

int32_t get_locked_team_text(int32_t car_type)
{
    if (car_type < 0 || car_type >= CAR_TYPE_COUNT) {
        fatal_error("s_team.c unknown car for locked text");
    }
    return LOCKED_TEAM_TEXTS[car_type];
}
