#include <string>
#include <vector>

#include "entity_fixture.h"
#include "platform/memory.h"

namespace {

using entity_messages_test = entity_test;

std::vector<std::string> calls;
int32_t newest_result = 1;
int32_t middle_result = 1;

// Each handler reads every argument of message 9: the other car, then kind, blame, severity, band.
std::string read_collision(const char* name, t_entity_message message, const t_message_value& first,
                           t_message_arguments& further)
{
    std::string line =
        std::string(name) + " " + std::to_string(get_entity_index(message_entity(message, first)));
    line += " " + std::to_string(next_message_int(further));
    line += " " + std::to_string(next_message_real(further));
    line += " " + std::to_string(next_message_real(further));
    line += " " + std::to_string(next_message_int(further));
    return line;
}

int32_t oldest(t_entity_message message, t_entity*, const t_message_value& first,
               t_message_arguments& further)
{
    calls.push_back(read_collision("oldest", message, first, further));
    return 1;
}

int32_t middle(t_entity_message message, t_entity*, const t_message_value& first,
               t_message_arguments& further)
{
    calls.push_back(read_collision("middle", message, first, further));
    return middle_result;
}

int32_t newest(t_entity_message message, t_entity*, const t_message_value& first,
               t_message_arguments& further)
{
    calls.push_back(read_collision("newest", message, first, further));
    return newest_result;
}

void send_collision(t_entity* driver, t_entity* other)
{
    calls.clear();
    send_entity_message(ENTITY_MESSAGE_DRIVER_CAR_COLLISION, driver, other, {2, 0.5, 1.0f, 3});
}

TEST_F(entity_messages_test, a_chain_runs_newest_first_until_a_handler_returns_zero)
{
    t_entity* driver = create_entity(ENTITY_TYPE_RACE);
    t_entity* other = create_entity(ENTITY_TYPE_CAR);
    const std::string arguments = " 1 2 0.500000 1.000000 3";

    // Nothing registered: the default handler does nothing.
    send_collision(driver, other);
    EXPECT_TRUE(calls.empty());

    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_DRIVER_CAR_COLLISION, oldest);
    send_collision(driver, other);
    EXPECT_EQ(calls, (std::vector<std::string>{"oldest" + arguments}));

    // A single handler runs once whatever it returns.
    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_DRIVER_CAR_COLLISION, middle);
    middle_result = 0;
    send_collision(driver, other);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle" + arguments}));
    middle_result = 1;
    send_collision(driver, other);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle" + arguments, "oldest" + arguments}));

    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_DRIVER_CAR_COLLISION, newest);
    send_collision(driver, other);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"newest" + arguments, "middle" + arguments, "oldest" + arguments}));
    newest_result = 0;
    send_collision(driver, other);
    EXPECT_EQ(calls, (std::vector<std::string>{"newest" + arguments}));
    newest_result = 1;
    middle_result = 0;
    send_collision(driver, other);
    EXPECT_EQ(calls, (std::vector<std::string>{"newest" + arguments, "middle" + arguments}));
    middle_result = 1;

    // Another class and another number keep their own chains.
    send_entity_message(ENTITY_MESSAGE_DRIVER_CAR_COLLISION, other, driver, {2, 0.5, 1.0, 3});
    send_entity_message(ENTITY_MESSAGE_LIST_CHILD_ADDED, driver, other, {LIST_TYPE_CAR});
    EXPECT_EQ(calls.size(), 2u);

    destroy_entity(other);
    destroy_entity(driver);
}

TEST_F(entity_messages_test, shutdown_frees_the_chain_nodes)
{
    const int32_t live = memory_statistics.live_blocks;
    for (int32_t i = 0; i < 3; ++i) {
        register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_LET_BY, oldest);
    }
    EXPECT_EQ(memory_statistics.live_blocks, live + 2);  // the head lives in the table
    release_entity_message_handlers();
    EXPECT_EQ(memory_statistics.live_blocks, live);
}

int32_t read_too_far(t_entity_message, t_entity*, const t_message_value&, t_message_arguments& further)
{
    next_message_entity(further);
    next_message_int(further);
    return 0;
}

int32_t read_the_wrong_kind(t_entity_message message, t_entity*, const t_message_value& first,
                            t_message_arguments&)
{
    return message_int(message, first);
}

TEST_F(entity_messages_test, arguments_are_read_in_their_own_kind_and_no_further_than_sent)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_LIST_JOINED, read_too_far);
    EXPECT_DEATH(send_entity_message(ENTITY_MESSAGE_LIST_JOINED, car, car, {car}),
                 "ERROR: EN_MSGS: message 14 has no argument 3");
    EXPECT_DEATH(send_entity_message(ENTITY_MESSAGE_LIST_JOINED, car, car, {7}),
                 "ERROR: EN_MSGS: message 14 reads an int as an entity");
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED,
                                    read_the_wrong_kind);
    EXPECT_DEATH(send_entity_message(ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED, car, nullptr),
                 "ERROR: EN_MSGS: message 3 reads an entity as an int");
    EXPECT_DEATH(send_entity_message(static_cast<t_entity_message>(NUM_ENTITY_MESSAGES), car, 0),
                 "ERROR: EN_MSGS: message 97 out of range");
    EXPECT_DEATH(send_entity_message(ENTITY_MESSAGE_COLLISION, nullptr, 0),
                 "ERROR: Overloaded entity function invoked with NULL entity pointer");
    // Pointers travel as their own kind.
    int32_t target = 0;
    t_message_value pointer = message_pointer(&target);
    t_message_arguments arguments = {ENTITY_MESSAGE_OBSTACLE_TOUCHED, {&pointer, 1}, 0};
    EXPECT_EQ(next_message_pointer(arguments), &target);
    destroy_entity(car);
}

TEST(entity_message_numbers, race_engineer_messages_map_to_radio_types_around_the_gap)
{
    struct t_case {
        int32_t message;
        int32_t radio_type;
    };
    constexpr t_case cases[] = {
        {19, -1}, {20, 0}, {26, 6}, {72, 52}, {73, 54}, {77, 58}, {78, -1},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(entity_message_radio_type(c.message), c.radio_type) << c.message;
    }
}

}  // namespace
