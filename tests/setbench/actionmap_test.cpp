#include "sb_actionmap.h"
#include "sb_controllers.h"

#include <gtest/gtest.h>

TEST(action_map_file, reads_the_documented_example)
{
    t_action_map map = parse_action_map("[player1]\n"
                                        "device=030000005e0400008e02000014010000\n"
                                        "name=Example Pad\n"
                                        "0=axis:1\n3=axis:0\n4=button:13\n8=button:0\n12=none\n");
    const t_player_map& one = map[0];
    EXPECT_EQ(one.device, "030000005e0400008e02000014010000");
    EXPECT_EQ(one.name, "Example Pad");
    EXPECT_EQ(one.bindings[0], (t_binding{BINDING_AXIS, 1}));
    EXPECT_EQ(one.bindings[3], (t_binding{BINDING_AXIS, 0}));
    EXPECT_EQ(one.bindings[4], (t_binding{BINDING_BUTTON, 13}));
    EXPECT_EQ(one.bindings[12], (t_binding{BINDING_NONE, 0}));
    EXPECT_EQ(one.bindings[1].kind, BINDING_DEFAULT);
    EXPECT_EQ(map[1], t_player_map{});
}

TEST(action_map_file, passes_over_blanks_around_keys_and_values_as_the_game_does)
{
    t_action_map map = parse_action_map(" [player2] \r\n"
                                        "device = 030000005e0400008e02000014010000\r\n"
                                        "name\t= Example Pad \r\n"
                                        "3 = axis:2\r\n");
    EXPECT_EQ(map[1].device, "030000005e0400008e02000014010000");
    EXPECT_EQ(map[1].name, "Example Pad");
    EXPECT_EQ(map[1].bindings[3], (t_binding{BINDING_AXIS, 2}));
}

TEST(action_map_file, malformed_values_and_unknown_keys_count_as_no_line)
{
    t_action_map map =
        parse_action_map("# comment\n"
                         "3=axis:0\n"  // before any section
                         "[player2]\n"
                         "device=030000005E0400008E02000014010000\n"  // upper case
                         "0=axis:\n1=axis:-1\n2=button:x\n3=stick:2\n14=button:1\n4=button:1 \n"
                         "colour=red\n5=button:300\n[other]\n6=button:2\n");
    EXPECT_EQ(map[0], t_player_map{});
    EXPECT_EQ(map[1].device, "");
    for (int action = 0; action < ACTION_COUNT; ++action)
        EXPECT_EQ(map[1].bindings[action].kind, action == 4 ? BINDING_BUTTON : BINDING_DEFAULT) << action;
}

TEST(action_map_file, writes_what_it_reads)
{
    t_action_map map;
    map[0].device = "03000000c82d00000090000011010000";
    map[0].name = "Pad";
    map[0].bindings[3] = {BINDING_AXIS, 2};
    map[0].bindings[13] = {BINDING_BUTTON, 7};
    map[1].bindings[9] = {BINDING_NONE, 0};
    QByteArray text = format_action_map(map);
    EXPECT_TRUE(text.contains(
        "[player1]\ndevice=03000000c82d00000090000011010000\nname=Pad\n3=axis:2\n13=button:7\n"));
    EXPECT_FALSE(text.contains("0=")) << "an action left to the default has no line";
    EXPECT_EQ(parse_action_map(text), map);
}

TEST(controller_names, are_cut_to_63_bytes_without_splitting_a_character)
{
    EXPECT_EQ(truncate_utf8("short", MAX_CONTROLLER_NAME), "short");
    std::string name = std::string(62, 'n') + "\xc3\xa9" + "tail";  // "é" across the limit
    EXPECT_EQ(truncate_utf8(name, MAX_CONTROLLER_NAME), std::string(62, 'n'));
    EXPECT_EQ(truncate_utf8(std::string(100, 'n'), MAX_CONTROLLER_NAME).size(), 63u);
}
