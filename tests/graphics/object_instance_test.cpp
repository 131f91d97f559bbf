// Instances of the test database's objects: their layout, the sub-object searches, texture
// lists and texture sets.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"

namespace {

const std::string TEST_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/test";

// The test source's textures, in entry order, and one more entry named like the first.
constexpr int32_t TEXTURE_COUNT = 7;
constexpr std::array<const char*, TEXTURE_COUNT> TEXTURE_NAMES = {"BODY",    "TYRE",    "GLASS", "SIGN",
                                                                  "SIGN_A1", "SIGN_B2", "BODY"};
enum : int32_t { BODY, TYRE, GLASS, SIGN, SIGN_A1, SIGN_B2, BODY_AGAIN };
constexpr int32_t SET_STANDARD = 0, SET_A1 = 1, SET_B2 = 2;

// What the texture database's loader makes of textures.dxt: SIGN and its two variants form a
// texture-set group. The handles are markers, never drawn.
struct t_texture_fixture {
    std::array<uint64_t, TEXTURE_COUNT> markers;
    std::array<t_screen*, TEXTURE_COUNT> handles;
    std::array<t_3d_texture_entry, TEXTURE_COUNT> entries;
    std::array<char*, TEXTURE_COUNT> names;
    std::array<std::string, TEXTURE_COUNT> name_text;
    std::array<t_3d_texture_name_node*, TEXTURE_NAME_BUCKET_COUNT> buckets;
    std::array<t_3d_texture_name_node, TEXTURE_COUNT> nodes;
};

uint32_t variant_flags(int32_t variants, int32_t set)
{
    return (variants > 0 ? TEXTURE_ENTRY_FLAG_VARIANTS : 0) |
           static_cast<uint32_t>(variants) << TEXTURE_ENTRY_VARIANT_COUNT_SHIFT |
           static_cast<uint32_t>(set) << TEXTURE_ENTRY_SET_ID_SHIFT;
}

class object_instance : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_id = load_3d_object_database(TEST_DATABASE.c_str());
        t_texture_fixture& f = textures;
        f.buckets = {};
        for (int32_t i = 0; i < TEXTURE_COUNT; ++i) {
            f.handles[i] = texture(i);
            f.name_text[i] = TEXTURE_NAMES[i];
            f.names[i] = f.name_text[i].data();
            f.entries[i] = {0, texture(i)};
        }
        f.entries[SIGN].flags = variant_flags(2, SET_STANDARD);
        f.entries[SIGN_A1].flags = variant_flags(0, SET_A1);
        f.entries[SIGN_B2].flags = variant_flags(0, SET_B2);
        t_3d_texture_table& table = get_3d_object_database(database_id)->textures;
        loaded_textures = table;
        table = {0,
                 nullptr,
                 TEXTURE_COUNT,
                 f.handles.data(),
                 f.entries.data(),
                 f.names.data(),
                 f.buckets.data(),
                 f.nodes.data()};
        for (int32_t i = 0; i < TEXTURE_COUNT; ++i) {
            link_3d_texture_name(table, i);
        }
    }
    void TearDown() override
    {
        get_3d_object_database(database_id)->textures = loaded_textures;
        free_3d_object_database(database_id);
    }
    t_3d_texture_table loaded_textures{};

    t_screen* texture(int32_t i) { return reinterpret_cast<t_screen*>(&textures.markers[i]); }
    t_3d_object_id find_object(const char* name) const { return find_3d_object_by_name(database_id, name); }

    t_3d_object_id database_id = NO_3D_OBJECT;
    t_texture_fixture textures{};
};

std::vector<t_screen*> list_of(const t_3d_texture_list& list)
{
    return {list.textures, list.textures + list.count};
}

}  // namespace

TEST(object_texture_names, the_hash_is_of_the_name_as_spelled)
{
    EXPECT_EQ(hash_3d_texture_name("abc"), 1390u);
    EXPECT_EQ(hash_3d_texture_name("abc") & TEXTURE_NAME_BUCKET_MASK, 110u);
    EXPECT_EQ(hash_3d_texture_name(""), 0u);
    EXPECT_NE(hash_3d_texture_name("ABC"), hash_3d_texture_name("abc"));
}

TEST_F(object_instance, textures_are_found_by_upper_case_name_and_by_id)
{
    EXPECT_EQ(find_3d_texture_by_name(database_id, "GLASS"), make_3d_id(database_id, GLASS));
    EXPECT_EQ(find_3d_texture_by_name(database_id, "SIGN_B2"), make_3d_id(database_id, SIGN_B2));
    // Stored names are upper case and the query is hashed as spelled.
    EXPECT_EQ(find_3d_texture_by_name(database_id, "glass"), NO_3D_OBJECT);
    EXPECT_EQ(find_3d_texture_by_name(database_id, "KERB"), NO_3D_OBJECT);
    // The later of two entries in one bucket is found first.
    EXPECT_EQ(find_3d_texture_by_name(database_id, "BODY"), make_3d_id(database_id, BODY_AGAIN));
    EXPECT_EQ(get_3d_texture(make_3d_id(database_id, TYRE)), texture(TYRE));
    EXPECT_EQ(get_3d_texture(NO_3D_OBJECT), nullptr);
    EXPECT_EQ(get_3d_texture(make_3d_id(database_id, 300)), nullptr);
}

TEST_F(object_instance, an_instance_holds_a_state_per_node_and_a_pose_per_movable_node)
{
    const t_3d_object_id racer_id = find_object("RACER");
    std::size_t size = 0;
    EXPECT_EQ(construct_3d_object(racer_id, nullptr, size), nullptr);
    EXPECT_EQ(size, sizeof(t_3d_object) + 11 * sizeof(t_3d_node_state) + 6 * sizeof(t_3d_movable_node_state));

    t_3d_object* racer = create_3d_object(racer_id);
    EXPECT_EQ(racer->object_id, racer_id);
    EXPECT_EQ(racer->texture_set_id, database_id);
    EXPECT_EQ(racer->draw_flags, OBJECT_DRAW_FLAG_DEFAULT);
    EXPECT_FLOAT_EQ(racer->scale.y, 1.0f);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(racer->matrix.element[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(racer->opaque_textures, nullptr);
    const t_3d_node_state* levels = racer->node_states;
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels[0].owner, racer);
    ASSERT_NE(levels[0].movable, nullptr);  // the named level
    EXPECT_EQ(levels[1].movable, nullptr);
    EXPECT_EQ(levels[2].children, nullptr);
    const t_3d_node_state* wheels = levels[0].children;
    ASSERT_NE(wheels[1].movable, nullptr);
    EXPECT_FLOAT_EQ(wheels[1].movable->offset.x, -0.8f);
    EXPECT_FLOAT_EQ(wheels[1].movable->offset.w, 1.0f);
    EXPECT_EQ(wheels[1].movable->flags, NODE_STATE_FLAG_VISIBLE);
    EXPECT_FLOAT_EQ(wheels[2].movable->angles.y, 0.3f);
    EXPECT_EQ(wheels[2].children[0].movable->flags, 0);  // named, but without geometry below it
    EXPECT_EQ(wheels[2].children[1].movable, nullptr);
    EXPECT_EQ(wheels[3].movable, nullptr);
    // Every pose lies inside the instance's memory.
    const auto* end = reinterpret_cast<const uint8_t*>(racer) + size;
    EXPECT_LE(reinterpret_cast<const uint8_t*>(levels[1].children[0].movable + 1), end);
    destroy_3d_object(racer);

    std::size_t cone_size = 0;
    construct_3d_object(find_object("CONE"), nullptr, cone_size);
    EXPECT_EQ(cone_size, sizeof(t_3d_object));
    t_3d_object* cone = create_3d_object(find_object("CONE"));
    EXPECT_EQ(cone->node_states, nullptr);
    destroy_3d_object(cone);
}

TEST_F(object_instance, sub_objects_are_found_by_group_and_occurrence)
{
    t_3d_object* racer = create_3d_object(find_object("RACER"));
    const t_3d_object_id wheel = find_3d_sub_object_by_name(database_id, "WHEEL");
    const t_3d_object_record& record = *get_3d_object_record(racer->object_id);
    const t_3d_sub_object_node* high = &record.top_level_nodes[0];
    const t_3d_sub_object_node* steering_node = &high->children[2];

    // Named levels first, then each node's named children before its children's.
    const t_3d_sub_object_node* expected_wheels[] = {&high->children[0], &high->children[1],
                                                     &steering_node->children[0],
                                                     &record.top_level_nodes[1].children[0]};
    for (int32_t n = 0; n < 4; ++n) {
        t_3d_sub_object_query query{racer, nullptr, n, wheel, nullptr, {}};
        ASSERT_EQ(find_3d_sub_object(query), SUB_OBJECT_FOUND) << n;
        EXPECT_EQ(query.node, expected_wheels[n]) << n;
        EXPECT_EQ(query.state, get_3d_node_state(*racer, *expected_wheels[n])) << n;
        ASSERT_NE(query.state->movable, nullptr) << n;
        EXPECT_FLOAT_EQ(query.state->movable->offset.x, expected_wheels[n]->offset.x) << n;
    }
    t_3d_sub_object_query beyond{racer, nullptr, 4, wheel, nullptr, {}};
    EXPECT_EQ(find_3d_sub_object(beyond), SUB_OBJECT_NOT_FOUND);
    EXPECT_EQ(beyond.node, nullptr);
    t_3d_sub_object_query helmet{racer, nullptr, 0, make_3d_id(database_id, 200), nullptr, {}};
    EXPECT_EQ(find_3d_sub_object(helmet), SUB_OBJECT_NOT_FOUND);

    // A pose written through a found state is the instance's own.
    t_3d_sub_object_query steering{
        racer, nullptr, 0, find_3d_sub_object_by_name(database_id, "STEERING_WHEEL"), nullptr, {}};
    ASSERT_EQ(find_3d_sub_object(steering), SUB_OBJECT_FOUND);
    EXPECT_FLOAT_EQ(steering.angles.y, 0.3f);
    steering.state->movable->angles.z = 1.5f;
    EXPECT_FLOAT_EQ(racer->node_states[0].children[2].movable->angles.z, 1.5f);
    EXPECT_FLOAT_EQ(steering_node->angles.z, 0.0f);

    // Below the steering wheel there is one wheel only.
    t_3d_sub_object_query child{racer, nullptr, 0, wheel, nullptr, {}};
    ASSERT_EQ(find_3d_child_sub_object(steering, child), SUB_OBJECT_FOUND);
    EXPECT_EQ(child.node, &steering_node->children[0]);
    child.occurrence = 1;
    EXPECT_EQ(find_3d_child_sub_object(steering, child), SUB_OBJECT_NOT_FOUND);
    // Below the named level lie its three.
    t_3d_sub_object_query level{racer,   nullptr, 0, find_3d_sub_object_by_name(database_id, "BODY_HIGH"),
                                nullptr, {}};
    ASSERT_EQ(find_3d_sub_object(level), SUB_OBJECT_FOUND);
    EXPECT_EQ(level.state, &racer->node_states[0]);
    child.occurrence = 2;
    ASSERT_EQ(find_3d_child_sub_object(level, child), SUB_OBJECT_FOUND);
    EXPECT_EQ(child.node, expected_wheels[2]);
    destroy_3d_object(racer);
}

TEST_F(object_instance, texture_lists_per_detail_level)
{
    t_3d_object* racer = create_3d_object(find_object("RACER"));
    build_3d_object_texture_lists(*racer);
    ASSERT_NE(racer->opaque_textures, nullptr);
    using t_list = std::vector<t_screen*>;
    EXPECT_EQ(list_of(racer->opaque_textures[0]), (t_list{texture(BODY), texture(TYRE)}));
    EXPECT_EQ(list_of(racer->opaque_textures[1]), (t_list{texture(BODY), texture(TYRE)}));
    EXPECT_EQ(list_of(racer->opaque_textures[2]), (t_list{texture(BODY)}));
    ASSERT_NE(racer->translucent_textures, nullptr);
    EXPECT_EQ(list_of(racer->translucent_textures[0]), (t_list{texture(GLASS)}));
    EXPECT_EQ(racer->translucent_textures[1].count, 0);
    EXPECT_EQ(racer->translucent_textures[1].textures, nullptr);
    destroy_3d_object(racer);

    // A compound object: the second texture counts; no translucent batches, no translucent lists.
    t_3d_object* cone = create_3d_object(find_object("CONE"));
    build_3d_object_texture_lists(*cone);
    EXPECT_EQ(list_of(cone->opaque_textures[0]), (t_list{texture(SIGN), texture(SIGN_A1)}));
    EXPECT_EQ(cone->translucent_textures, nullptr);
    destroy_3d_object(cone);

    // An object without distances gets one list for the whole object; a missing texture is skipped.
    textures.handles[TYRE] = nullptr;
    int32_t count = 0;
    t_screen* const* whole = get_3d_object_opaque_textures(find_object("RACER"), count);
    EXPECT_EQ(t_list(whole, whole + count), (t_list{texture(BODY)}));
    whole = get_3d_object_translucent_textures(find_object("RACER"), count);
    EXPECT_EQ(t_list(whole, whole + count), (t_list{texture(GLASS)}));
    t_3d_object* scene = create_3d_object(find_object("SCENE"));
    build_3d_object_texture_lists(*scene);
    EXPECT_EQ(scene->opaque_textures[0].count, 0);
    EXPECT_EQ(scene->translucent_textures, nullptr);
    destroy_3d_object(scene);
}

TEST_F(object_instance, texture_sets_choose_a_variant_of_each_changing_texture)
{
    t_3d_object* racer = create_3d_object(find_object("RACER"));  // its object word is SIGN
    struct t_case {
        t_3d_object_id set;
        int32_t shown;
    };
    const t_case cases[] = {
        {make_3d_id(database_id, SET_B2), SIGN_B2},
        {make_3d_id(database_id, SET_A1), SIGN_A1},
        {make_3d_id(database_id, 9), SIGN_A1},  // no variant: the texture stays as it is
        {make_3d_id(database_id, SET_STANDARD), SIGN},
    };
    for (const t_case& c : cases) {
        set_3d_object_texture_set(*racer, c.set);
        apply_3d_texture_set(*racer);
        EXPECT_EQ(get_3d_texture(make_3d_id(database_id, SIGN)), texture(c.shown)) << c.set;
    }
    // A group that claims more variants than the table holds is cut at its end.
    textures.entries[SIGN].flags = variant_flags(200, SET_STANDARD);
    set_3d_object_texture_set(*racer, make_3d_id(database_id, 100));
    apply_3d_texture_set(*racer);
    EXPECT_EQ(get_3d_texture(make_3d_id(database_id, SIGN)), texture(SIGN));
    destroy_3d_object(racer);
}
