// The obstacle's place in the race entity's LIST_TYPE_OBSTACLE.
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/system/en_lists.h"

namespace {

t_entity_links& obstacle_links(t_entity* obstacle, t_list_type list_type)
{
    if (list_type != LIST_TYPE_OBSTACLE) {
        invalid_list_type(obstacle, list_type);
    }
    return obstacle_record(obstacle).obstacle;
}

t_entity* get_prnt(t_entity* obstacle, t_list_type list_type)
{
    return obstacle_links(obstacle, list_type).parent;
}
void set_prnt(t_entity* obstacle, t_list_type list_type, t_entity* link)
{
    obstacle_links(obstacle, list_type).parent = link;
}
t_entity* get_succ(t_entity* obstacle, t_list_type list_type)
{
    return obstacle_links(obstacle, list_type).successor;
}
void set_succ(t_entity* obstacle, t_list_type list_type, t_entity* link)
{
    obstacle_links(obstacle, list_type).successor = link;
}
t_entity* get_pred(t_entity* obstacle, t_list_type list_type)
{
    return obstacle_links(obstacle, list_type).predecessor;
}
void set_pred(t_entity* obstacle, t_list_type list_type, t_entity* link)
{
    obstacle_links(obstacle, list_type).predecessor = link;
}

}  // namespace

void register_obstacle_list_accessors()
{
    install_list_accessors(ENTITY_TYPE_OBSTACLE, LIST_TYPE_OBSTACLE,
                           {nullptr, nullptr, get_prnt, set_prnt, get_succ, set_succ, get_pred, set_pred});
}
