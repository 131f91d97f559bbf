// Truncated and garbled database files must load cleanly or stop with a fatal error that names
// the database, never with a memory error or a hang. Each variant loads in a child process with
// a time limit; every object of a database that loads is also instanced and searched.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"
#include "support/child_case.h"
#include "support/test_folder.h"

namespace {

const std::string TEST_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/test";
constexpr const char* DATABASE_FILES[] = {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx", "3dobjdb.bin",
                                          "textures.dxt"};
constexpr unsigned CHILD_SECONDS = 10;
constexpr int32_t FLIPS_PER_FILE = 250;
constexpr int32_t EVERY_LENGTH_UP_TO = 96;
constexpr int32_t TRUNCATION_STEPS = 60;
constexpr auto TIME_PER_FILE = std::chrono::seconds(45);

using t_bytes = std::vector<uint8_t>;

t_bytes read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const t_bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Everything a caller may do with a loaded database.
void use_database(const char* folder)
{
    const t_3d_object_id database = load_3d_object_database(folder);
    const t_3d_object_database& record = *get_3d_object_database(database);
    for (int32_t i = 0; i < record.object_record_count; ++i) {
        const t_3d_object_id id = make_3d_id(database, i);
        t_3d_object* instance = create_3d_object(id);
        build_3d_object_texture_lists(*instance);
        for (int32_t group = 0; group < 4; ++group) {
            for (int32_t n = 0; n < 3; ++n) {
                t_3d_sub_object_query query{instance, nullptr, n, make_3d_id(database, group), nullptr, {}};
                if (find_3d_sub_object(query) == SUB_OBJECT_FOUND && query.state->movable != nullptr) {
                    query.state->movable->angles.x += 1.0f;
                }
            }
        }
        get_3d_object_collision_geometry(id);
        destroy_3d_object(instance);
    }
    free_3d_object_database(database);
}

// "" for a clean load or a fatal error naming the database; otherwise what went wrong.
std::string load_in_child(const std::string& folder)
{
    return run_case_in_child(
        CHILD_SECONDS, [&folder] { use_database(folder.c_str()); },
        [&folder](int code, const std::string& output) {
            const bool tagged =
                output.rfind("ERROR: 3DOBJDB: ", 0) == 0 || output.rfind("ERROR: 3DOBJID: ", 0) == 0 ||
                output.rfind("ERROR: 3DSUBOBJ: ", 0) == 0 || output.rfind("ERROR: 3DTEXDB: ", 0) == 0;
            return code == 1 && tagged && output.find(folder) != std::string::npos &&
                   output.find('\n') == output.size() - 1;
        });
}

struct t_random {
    uint32_t state;
};

uint32_t next_random(t_random& random)
{
    random.state = random.state * 1103515245u + 12345u;
    return (random.state >> 16) & 0x7FFF;
}

class object_database_fuzz : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        folder = make_test_folder("object_fuzz");
        for (const char* name : DATABASE_FILES) {
            originals.push_back(read_bytes(TEST_DATABASE + "/" + name));
            ASSERT_FALSE(originals.back().empty()) << name;
            write_bytes(folder.path + "/" + name, originals.back());
        }
    }
    void TearDown() override { remove_test_folder(folder); }

    t_test_folder folder;
    std::vector<t_bytes> originals;
};

}  // namespace

TEST_P(object_database_fuzz, truncated_and_garbled_files)
{
    const std::string target = folder.path + "/" + GetParam();
    const t_bytes original = read_bytes(target);
    ASSERT_EQ(load_in_child(folder.path), "") << "the database itself";

    std::vector<t_bytes> variants;
    const std::size_t step = std::max<std::size_t>(1, original.size() / TRUNCATION_STEPS);
    for (std::size_t length = 0; length < original.size(); length += length < EVERY_LENGTH_UP_TO ? 1 : step) {
        variants.emplace_back(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
    }
    constexpr uint8_t interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x40, 0x10};
    t_random random{static_cast<uint32_t>(original.size())};
    for (int32_t i = 0; i < FLIPS_PER_FILE; ++i) {
        t_bytes variant = original;
        const int32_t changes = 1 + static_cast<int32_t>(next_random(random) % 3);
        for (int32_t c = 0; c < changes; ++c) {
            const std::size_t at = (next_random(random) << 15 | next_random(random)) % variant.size();
            const uint32_t choice = next_random(random);
            variant[at] = (choice & 1) != 0 ? interesting[choice / 2 % sizeof interesting]
                                            : static_cast<uint8_t>(variant[at] ^ (1u << (choice / 2 % 8)));
        }
        variants.push_back(std::move(variant));
    }

    const auto deadline = std::chrono::steady_clock::now() + TIME_PER_FILE;
    int32_t failures = 0;
    std::size_t tried = 0;
    for (const t_bytes& variant : variants) {
        if (failures >= 5 || std::chrono::steady_clock::now() > deadline) {
            break;
        }
        write_bytes(target, variant);
        const std::string result = load_in_child(folder.path);
        if (!result.empty()) {
            ADD_FAILURE() << GetParam() << " variant " << tried << " (" << variant.size()
                          << " bytes): " << result;
            ++failures;
        }
        ++tried;
    }
    // The time limit may cut the list, never to nothing.
    EXPECT_GT(tried, variants.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(each_file, object_database_fuzz, ::testing::ValuesIn(DATABASE_FILES),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = c == '.' ? '_' : c;
                             }
                             return name;
                         });

namespace {

// Inputs that once crashed the loader, each in place of one file of the test database.
struct t_database_fixture {
    const char* fixture;   // in tests/graphics/fixtures
    std::size_t replaces;  // the index in DATABASE_FILES
};

constexpr t_database_fixture DATABASE_FIXTURES[] = {
    // A geometry file of no geometries freed a part table that was never made.
    {"no_geometries.xbx", 1},
};

}  // namespace

TEST_F(object_database_fuzz, inputs_that_once_crashed_load_or_are_refused)
{
    for (const t_database_fixture& entry : DATABASE_FIXTURES) {
        const std::string target = folder.path + "/" + DATABASE_FILES[entry.replaces];
        const t_bytes fixture =
            read_bytes(std::string(KVR_SOURCE_DIR) + "/tests/graphics/fixtures/" + entry.fixture);
        ASSERT_FALSE(fixture.empty()) << entry.fixture;
        write_bytes(target, fixture);
        EXPECT_EQ(load_in_child(folder.path), "") << entry.fixture;
        write_bytes(target, originals[entry.replaces]);
    }
}
