#include <string>
#include <vector>

#include "entity_fixture.h"

namespace {

std::vector<std::string> heard;

// Listens to the four list messages on the car (as owner of its sound effects) and the sound
// effect (as member).
int32_t hear(t_entity_message message, t_entity* entity, const t_message_value& first,
             t_message_arguments& further)
{
    t_entity* other = message_entity(message, first);
    int32_t list_type = next_message_int(further);
    heard.push_back(std::to_string(message) + " to " + std::to_string(get_entity_index(entity)) + " about " +
                    std::to_string(get_entity_index(other)) + " in " + get_list_type_name(list_type));
    return 1;
}

class entity_lists_test : public entity_test {
protected:
    void SetUp() override
    {
        entity_test::SetUp();
        heard.clear();
        for (t_entity_type type : {ENTITY_TYPE_CAR, ENTITY_TYPE_SOUND_EFFECT}) {
            for (t_entity_message message :
                 {ENTITY_MESSAGE_LIST_CHILD_ADDED, ENTITY_MESSAGE_LIST_JOINED,
                  ENTITY_MESSAGE_LIST_CHILD_LEAVING, ENTITY_MESSAGE_LIST_LEAVING}) {
                register_entity_message_handler(type, message, hear);
            }
        }
        car = create_entity(ENTITY_TYPE_CAR);
        for (t_entity*& sound : sounds) {
            sound = create_entity(ENTITY_TYPE_SOUND_EFFECT);
        }
    }
    void TearDown() override
    {
        for (t_entity* sound : sounds) {
            destroy_entity(sound);
        }
        destroy_entity(car);
        entity_test::TearDown();
    }
    std::vector<int32_t> members() { return list_indices(car, LIST_TYPE_SOUND_EFFECT); }
    std::vector<int32_t> members_backwards()
    {
        std::vector<int32_t> indices;
        for (t_entity* member = get_last_in_entity_list(car, LIST_TYPE_SOUND_EFFECT); member != nullptr;
             member = get_entity_predecessor(member, LIST_TYPE_SOUND_EFFECT)) {
            indices.push_back(get_entity_index(member));
        }
        return indices;
    }

    t_entity* car = nullptr;
    std::array<t_entity*, 4> sounds = {};  // indices 1 to 4
};

TEST_F(entity_lists_test, insertion_links_both_sides_and_tells_parent_then_child)
{
    EXPECT_EQ(get_last_in_entity_list(car, LIST_TYPE_SOUND_EFFECT), nullptr);
    entity_list_insert(sounds[0], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"13 to 0 about 1 in LIST_TYPE_SOUND_EFFECT",
                                               "14 to 1 about 0 in LIST_TYPE_SOUND_EFFECT"}));
    EXPECT_EQ(get_entity_first(car, LIST_TYPE_SOUND_EFFECT), sounds[0]);
    EXPECT_EQ(get_entity_parent(sounds[0], LIST_TYPE_SOUND_EFFECT), car);
    EXPECT_EQ(get_entity_successor(sounds[0], LIST_TYPE_SOUND_EFFECT), nullptr);
    EXPECT_EQ(get_entity_predecessor(sounds[0], LIST_TYPE_SOUND_EFFECT), nullptr);

    entity_list_insert(sounds[1], LIST_TYPE_SOUND_EFFECT, car, sounds[0]);  // after the last: appends
    entity_list_insert(sounds[2], LIST_TYPE_SOUND_EFFECT, car, sounds[0]);  // after a middle one
    entity_list_insert(sounds[3], LIST_TYPE_SOUND_EFFECT, car, nullptr);    // at the front
    EXPECT_EQ(members(), (std::vector<int32_t>{4, 1, 3, 2}));
    EXPECT_EQ(members_backwards(), (std::vector<int32_t>{2, 3, 1, 4}));
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
}

// The getters read named link fields in place; a getter installed afterwards wins.
TEST_F(entity_lists_test, named_link_fields_are_read_in_place_until_a_getter_replaces_them)
{
    entity_list_insert(sounds[0], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    entity_list_insert(sounds[1], LIST_TYPE_SOUND_EFFECT, car, sounds[0]);
    t_test_record& record = test_record(sounds[1]);
    const t_test_links& links = record.links[LIST_TYPE_SOUND_EFFECT];
    // Named at the wrong field on purpose, so that the read shows where it comes from.
    install_list_link_field(ENTITY_TYPE_SOUND_EFFECT, LIST_TYPE_SOUND_EFFECT, LIST_LINK_SUCCESSOR,
                            record_field_offset(&record, &links.predecessor));
    EXPECT_EQ(get_entity_successor(sounds[1], LIST_TYPE_SOUND_EFFECT), sounds[0]);
    EXPECT_EQ(get_entity_parent(sounds[1], LIST_TYPE_SOUND_EFFECT), car);  // through its accessor

    install_list_accessors(
        ENTITY_TYPE_SOUND_EFFECT, LIST_TYPE_SOUND_EFFECT,
        {nullptr, nullptr, nullptr, nullptr,
         [](t_entity* entity, t_list_type list_type) {
             return test_record(entity).links[static_cast<std::size_t>(list_type)].successor;
         },
         nullptr, nullptr, nullptr});
    EXPECT_EQ(get_entity_successor(sounds[1], LIST_TYPE_SOUND_EFFECT), nullptr);
    EXPECT_EQ(members(), (std::vector<int32_t>{1, 2}));
    EXPECT_DEATH(install_list_link_field(ENTITY_TYPE_SOUND_EFFECT, LIST_TYPE_SOUND_EFFECT, NUM_LIST_LINKS, 0),
                 "ERROR: EN_LISTS: no link field for entity type");
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
}

TEST_F(entity_lists_test, removal_keeps_the_others_in_order_and_without_a_parent_does_nothing)
{
    for (t_entity* sound : sounds) {
        entity_list_insert(sound, LIST_TYPE_SOUND_EFFECT, car,
                           get_last_in_entity_list(car, LIST_TYPE_SOUND_EFFECT));
    }
    ASSERT_EQ(members(), (std::vector<int32_t>{1, 2, 3, 4}));

    entity_list_remove(sounds[0], LIST_TYPE_SOUND_EFFECT);  // the first
    EXPECT_EQ(get_entity_first(car, LIST_TYPE_SOUND_EFFECT), sounds[1]);
    EXPECT_EQ(get_entity_predecessor(sounds[1], LIST_TYPE_SOUND_EFFECT), nullptr);
    entity_list_remove(sounds[2], LIST_TYPE_SOUND_EFFECT);  // a middle one
    entity_list_remove(sounds[3], LIST_TYPE_SOUND_EFFECT);  // the last
    EXPECT_EQ(members(), (std::vector<int32_t>{2}));
    EXPECT_EQ(members_backwards(), (std::vector<int32_t>{2}));
    for (t_entity* removed : {sounds[0], sounds[2], sounds[3]}) {
        EXPECT_EQ(get_entity_parent(removed, LIST_TYPE_SOUND_EFFECT), nullptr);
        EXPECT_EQ(get_entity_successor(removed, LIST_TYPE_SOUND_EFFECT), nullptr);
        EXPECT_EQ(get_entity_predecessor(removed, LIST_TYPE_SOUND_EFFECT), nullptr);
    }

    heard.clear();
    entity_list_remove(sounds[0], LIST_TYPE_SOUND_EFFECT);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(members(), (std::vector<int32_t>{2}));
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
}

// The messages come before the links change, so a listener still sees the leaving member's successor.
t_entity* successor_seen = nullptr;
int32_t see_successor(t_entity_message message, t_entity*, const t_message_value& first, t_message_arguments&)
{
    successor_seen = get_entity_successor(message_entity(message, first), LIST_TYPE_SOUND_EFFECT);
    return 0;
}

TEST_F(entity_lists_test, clearing_sends_both_messages_for_each_member_first_member_first)
{
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
    EXPECT_TRUE(heard.empty());
    for (int32_t i = 2; i >= 0; --i) {
        entity_list_insert(sounds[static_cast<std::size_t>(i)], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    }
    heard.clear();
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
    EXPECT_EQ(heard,
              (std::vector<std::string>{
                  "94 to 0 about 1 in LIST_TYPE_SOUND_EFFECT", "95 to 1 about 0 in LIST_TYPE_SOUND_EFFECT",
                  "94 to 0 about 2 in LIST_TYPE_SOUND_EFFECT", "95 to 2 about 0 in LIST_TYPE_SOUND_EFFECT",
                  "94 to 0 about 3 in LIST_TYPE_SOUND_EFFECT", "95 to 3 about 0 in LIST_TYPE_SOUND_EFFECT"}));
    EXPECT_TRUE(members().empty());
    for (t_entity* sound : sounds) {
        EXPECT_EQ(get_entity_parent(sound, LIST_TYPE_SOUND_EFFECT), nullptr);
    }

    entity_list_insert(sounds[1], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    entity_list_insert(sounds[0], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_LIST_CHILD_LEAVING, see_successor);
    entity_list_remove(sounds[0], LIST_TYPE_SOUND_EFFECT);
    EXPECT_EQ(successor_seen, sounds[1]);
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
}

TEST_F(entity_lists_test, unsupported_list_types_and_double_insertion_are_fatal)
{
    create_test_world();
    t_entity* update = get_update_phase_list(1);
    EXPECT_DEATH(
        get_entity_first(update, LIST_TYPE_CAR),
        "ERROR: Invalid list type \\(entity type = ENTITY_TYPE_UPDATE, index = 6, list type = LIST_TYPE_CAR, "
        "file = entity/system/en_lists\\.cpp, line = [0-9]+\\)");
    // A member-only class has no first-member accessor.
    EXPECT_DEATH(get_entity_first(sounds[0], LIST_TYPE_SOUND_EFFECT),
                 "ERROR: Invalid list type \\(entity type = ENTITY_TYPE_SOUND_EFFECT, index = 1, list type = "
                 "LIST_TYPE_SOUND_EFFECT");
    EXPECT_DEATH(set_entity_parent(car, static_cast<t_list_type>(NUM_LIST_TYPES), nullptr),
                 "ERROR: Overloaded entity function invoked with invalid list type");

    entity_list_insert(sounds[0], LIST_TYPE_SOUND_EFFECT, car, nullptr);
    entity_list_insert(sounds[1], LIST_TYPE_SOUND_EFFECT, car, sounds[0]);
    EXPECT_DEATH(entity_list_insert(sounds[1], LIST_TYPE_SOUND_EFFECT, car, nullptr),
                 "ERROR: EN_LISTS: ENTITY_TYPE_SOUND_EFFECT \\(index = 2\\) is already in a list of type "
                 "LIST_TYPE_SOUND_EFFECT");
    clear_entity_list(car, LIST_TYPE_SOUND_EFFECT);
}

}  // namespace
