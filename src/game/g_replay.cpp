#include "game/g_replay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/g_csetup.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_champ.h"
#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_save_blocks.h"
#include "game/g_timeaccl.h"
#include "host/host_clock.h"
#include "physics/car_controls.h"
#include "physics/car_life.h"
#include "physics/car_model.h"
#include "platform/console.h"
#include "platform/log.h"

static_assert(std::endian::native == std::endian::little, "replay files are little-endian");

namespace {

constexpr int32_t PLAYER_COUNT = 2;
constexpr int32_t RECORDED_BIT_COUNT = 9;
// The control bits a replay carries, in stream order: byte 0 bits 5, 6, 7; byte 1 bits 0, 1;
// byte 0 bits 1, 2, 3, 4.
constexpr std::array<int32_t, RECORDED_BIT_COUNT> RECORDED_BITS = {5, 6, 7, 8, 9, 1, 2, 3, 4};
constexpr int32_t ROW_BITS = 6;
constexpr int32_t ANALOGUE_BITS = 8;
constexpr int16_t NO_PLAYBACK_ROW = -999;
constexpr int16_t NO_RECORDED_ROW = -1;
constexpr int32_t CLOSING_ROW = PAUSED_FRAME_RATE_ROW;
// The most bits one player's groups take in one physics step, and the closing event.
constexpr int32_t PLAYER_STEP_BITS = 1 + RECORDED_BIT_COUNT + 1 + 3 * (1 + ANALOGUE_BITS);
constexpr int32_t ROW_EVENT_BITS = 1 + ROW_BITS;
constexpr int32_t DRIVER_STATE_BYTES = 420;
constexpr uint32_t PLAYING_START_FLAGS = CONTROL_FLAG_HOLD;
constexpr uint32_t SIMULATION_RANDOM_START = 1;

// A human player's share of the record.
struct t_replay_input {
    t_player_initial_state initial_state;  // the car as the recorded race began
    std::array<int32_t, RECORDED_BIT_COUNT> last_bits;
    uint8_t last_throttle;
    uint8_t last_brake;
    int8_t last_steering;
    uint8_t practice_flag;  // the player's flag as recording started
    t_car_setup recorded_setup;
    t_car_setup live_setup;  // the player's own, set aside during playback
};

// The driver state a replay sets aside: what a race changes in a driver record.
struct t_driver_state {
    std::array<float, DRIVER_EMOTION_COUNT> emotions;
    std::array<std::array<float, 2>, DRIVER_COUNT> relationships;
    uint8_t age;
    uint8_t career_flag;
};

struct t_replay_record {
    uint8_t restart_request = 0;
    int32_t state = REPLAY_STATE_NONE;
    int32_t mode = REPLAY_MODE_IDLE;
    std::array<t_replay_input, PLAYER_COUNT> inputs{};
    int16_t current_row = NO_PLAYBACK_ROW;
    int16_t last_recorded_row = NO_RECORDED_ROW;
    int32_t header_bytes = 0;
    int32_t event_count = 0;
    uint8_t available = 0;
    uint32_t simulation_seed = SIMULATION_RANDOM_START;  // the simulation's random state as recording began
    t_bit_pack_buffer stream{};
    float largest_car_speed = 0.0f;  // metres per second: the race's fastest car when recording stopped
    std::array<t_driver_state, DRIVER_COUNT> driver_states{};
};

struct t_replay_module {
    std::unique_ptr<t_replay_record> record = std::make_unique<t_replay_record>();
    int32_t events_left = 0;  // in playback
    int32_t end_reached = 0;
    int32_t stream_full = 0;  // recording: the closing event is written, nothing more goes in
    int32_t stream_failed = 0;
    int32_t overwrite_replay_file = 1;
    bool championship_set_aside = false;
};

t_replay_module module;

t_replay_record& record()
{
    return *module.record;
}

void reset_input(int32_t player)
{
    t_replay_input& input = record().inputs[static_cast<std::size_t>(player)];
    get_player_replay_controls(player).control_flags = PLAYING_START_FLAGS;
    input.last_bits.fill(0);
    input.last_throttle = 0;
    input.last_brake = 0;
    input.last_steering = 0;
}

void reset_inputs()
{
    for (int32_t player = 0; player < PLAYER_COUNT; ++player) {
        reset_input(player);
    }
}

void reset_record()
{
    t_replay_record& r = record();
    r.restart_request = 0;
    r.mode = REPLAY_MODE_IDLE;
    r.state = REPLAY_STATE_NONE;
    r.header_bytes = 0;
    r.event_count = 0;
    r.available = 0;
    r.current_row = NO_PLAYBACK_ROW;
    r.last_recorded_row = NO_RECORDED_ROW;
    reset_inputs();
    module.events_left = 0;
    module.end_reached = 0;
    module.stream_full = 0;
    module.stream_failed = 0;
}

int32_t stream_bytes_used(const t_bit_pack_buffer& stream)
{
    return static_cast<int32_t>(stream.cursor - stream.data) + (stream.bits_left < 8 ? 1 : 0);
}

int32_t stream_bits_free(const t_bit_pack_buffer& stream)
{
    const int64_t whole_bytes = static_cast<int64_t>(stream.capacity) - (stream.cursor - stream.data) - 1;
    return static_cast<int32_t>(std::max<int64_t>(0, whole_bytes * 8 + stream.bits_left));
}

t_car_setup* player_team_setup(int32_t player)
{
    const int32_t team_id = get_player_team_id(player);
    return get_team_by_id(team_id) != nullptr ? get_team_car_setup_by_id(team_id) : nullptr;
}

void unpack_header()
{
    t_bit_pack_buffer& stream = record().stream;
    init_bit_pack_buffer(&stream);
    if (!unpack_save_blocks(get_replay_header_blocks(), stream)) {
        // Only a file whose header unpacked is ever taken, so this is a replay of another build.
        debug_log_printf("REPLAY: the header could not be unpacked");
        module.stream_failed = 1;
    }
    // The events begin right after the header, where the cursor now stands.
}

int32_t read_bits(int32_t width)
{
    int32_t failed = 0;
    const uint32_t value = unpack_unsigned_data(&record().stream, width, &failed);
    if (failed != 0 || record().stream.overflow != 0) {
        module.stream_failed = 1;
    }
    return static_cast<int32_t>(value);
}

int32_t read_signed_bits(int32_t width)
{
    int32_t failed = 0;
    const int32_t value = unpack_signed_data(&record().stream, width, &failed);
    if (failed != 0 || record().stream.overflow != 0) {
        module.stream_failed = 1;
    }
    return value;
}

void count_recorded_event()
{
    ++record().event_count;
}

void write_row_event(int32_t row, bool force)
{
    t_replay_record& r = record();
    const bool changed = force || row != r.last_recorded_row;
    pack_unsigned_data(&r.stream, changed ? 1 : 0, 1);
    if (changed) {
        pack_unsigned_data(&r.stream, static_cast<uint32_t>(row), ROW_BITS);
        r.last_recorded_row = static_cast<int16_t>(row);
        count_recorded_event();
    }
}

// The closing event always counts, so that playback ends exactly where recording did.
void close_stream()
{
    if (module.stream_full == 0) {
        write_row_event(CLOSING_ROW, true);
        module.stream_full = 1;
    }
}

// Room for a whole frame at this row and the closing event after it.
bool frame_fits(int32_t row)
{
    const int32_t ticks = get_frame_rate_table_row(row).physics_ticks;
    const auto passes = static_cast<int32_t>(std::ceil(std::max(1.0f, frame_timing.time_acceleration)));
    const int64_t needed = ROW_EVENT_BITS +
                           static_cast<int64_t>(ticks) * passes * PLAYER_COUNT * PLAYER_STEP_BITS +
                           ROW_EVENT_BITS;
    return needed <= stream_bits_free(record().stream);
}

void make_row_current(int32_t row)
{
    set_frame_rate_row(row);
    set_frame_dt(get_frame_rate_table_row(row).frame_time);
}

float largest_car_speed()
{
    float largest = 0.0f;
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return largest;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        largest = std::max(largest, get_entity_float(car, FLOAT_TYPE_SPEED));
    }
    return largest;
}

void set_driver_states_aside()
{
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        const t_driver_record* driver = get_driver(index);
        t_driver_state& kept = record().driver_states[static_cast<std::size_t>(index)];
        kept = {driver->emotions, driver->relationships, driver->age, driver->career_flag};
    }
}

void restore_driver_states()
{
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        t_driver_record* driver = get_driver(index);
        const t_driver_state& kept = record().driver_states[static_cast<std::size_t>(index)];
        driver->emotions = kept.emotions;
        driver->relationships = kept.relationships;
        driver->age = kept.age;
        driver->career_flag = kept.career_flag;
    }
}

uint8_t bits_byte(uint32_t flags, int32_t byte)
{
    return static_cast<uint8_t>((flags >> (8 * byte)) & 0xFFu);
}

// The file image, written and read field by field at the offsets a replay file keeps.
struct t_image_cursor {
    std::span<uint8_t> image;
    std::size_t at = 0;

    template <typename T> void put(const T& value)
    {
        std::memcpy(image.data() + at, &value, sizeof(value));
        at += sizeof(value);
    }
    void skip(std::size_t bytes)
    {
        std::memset(image.data() + at, 0, bytes);
        at += bytes;
    }
};

struct t_image_reader {
    std::span<const uint8_t> image;
    std::size_t at = 0;

    template <typename T> T get()
    {
        T value{};
        std::memcpy(&value, image.data() + at, sizeof(value));
        at += sizeof(value);
        return value;
    }
    void skip(std::size_t bytes) { at += bytes; }
};

constexpr std::size_t INPUT_IMAGE_BYTES = 628;
constexpr std::size_t INITIAL_STATE_OFFSET = 4;
constexpr std::size_t LAST_BITS_OFFSET = 132;
constexpr std::size_t STREAM_OFFSET = 1288;
constexpr std::size_t STREAM_HEAD_BYTES = 20;
constexpr std::size_t CAR_VALUE_OFFSET = 263452;
constexpr std::size_t DRIVER_STATES_OFFSET = 263456;
static_assert(STREAM_OFFSET + STREAM_HEAD_BYTES + BIT_PACK_CAPACITY == CAR_VALUE_OFFSET);
static_assert(DRIVER_STATES_OFFSET + DRIVER_COUNT * DRIVER_STATE_BYTES == REPLAY_FILE_BYTES);
static_assert(sizeof(t_car_setup) == 228);

void put_initial_state(t_image_cursor& out, const t_player_initial_state& state)
{
    out.put(state.gear);
    out.put(state.engine_rpm);
    out.put(state.fuel_mass);
    out.put(state.wheel_rpm);
    out.put(state.velocity);
    out.put(state.position);
    out.put(state.attitude);
}

t_player_initial_state get_initial_state(t_image_reader& in)
{
    t_player_initial_state state{};
    state.gear = in.get<int32_t>();
    state.engine_rpm = in.get<float>();
    state.fuel_mass = in.get<float>();
    state.wheel_rpm = in.get<std::array<float, 4>>();
    state.velocity = in.get<t_vector3>();
    state.position = in.get<t_vector3>();
    state.attitude = in.get<t_matrix>();
    return state;
}
static_assert(sizeof(t_vector3) == 12 && sizeof(t_matrix) == 64);

void put_input(t_image_cursor& out, int32_t player)
{
    const t_replay_input& input = record().inputs[static_cast<std::size_t>(player)];
    const std::size_t start = out.at;
    const uint32_t flags = get_player_replay_controls(player).control_flags;
    out.put(bits_byte(flags, 0));
    out.put(bits_byte(flags, 1));
    out.skip(INITIAL_STATE_OFFSET - 2);
    put_initial_state(out, input.initial_state);
    out.put(record().simulation_seed);
    out.skip(start + LAST_BITS_OFFSET - out.at);
    out.put(input.last_bits);
    out.put(input.last_throttle);
    out.put(input.last_brake);
    out.put(input.last_steering);
    out.put(input.practice_flag);
    out.put(input.recorded_setup);
    out.put(input.live_setup);
}

bool get_input(t_image_reader& in, t_replay_input& input, uint32_t& simulation_seed)
{
    const std::size_t start = in.at;
    in.skip(INITIAL_STATE_OFFSET);
    input.initial_state = get_initial_state(in);
    simulation_seed = in.get<uint32_t>();
    in.skip(start + LAST_BITS_OFFSET - in.at);
    input.last_bits = in.get<std::array<int32_t, RECORDED_BIT_COUNT>>();
    input.last_throttle = in.get<uint8_t>();
    input.last_brake = in.get<uint8_t>();
    input.last_steering = in.get<int8_t>();
    input.practice_flag = in.get<uint8_t>();
    input.recorded_setup = in.get<t_car_setup>();
    input.live_setup = in.get<t_car_setup>();
    return std::all_of(input.last_bits.begin(), input.last_bits.end(),
                       [](int32_t bit) { return bit == 0 || bit == 1; }) &&
           input.practice_flag <= 1 && in.at == start + INPUT_IMAGE_BYTES;
}

void console_overwrite_changed(const char*) {}

}  // namespace

int32_t get_replay_mode()
{
    return record().mode;
}

void set_replay_mode(int32_t mode)
{
    record().mode = mode;
}

int32_t get_replay_state()
{
    return record().state;
}

int32_t get_replay_event_count()
{
    return record().event_count;
}

void init_replay()
{
    create_log_file("logfile\\replay.log");
    create_log_file("logfile\\replay.out");
    create_log_file("logfile\\replay.in");
    reset_record();
    module.overwrite_replay_file = 1;
    register_console_int("overwrite_replay_file", &module.overwrite_replay_file, 0, 1,
                         console_overwrite_changed);
    t_car_model_services services{};
    services.record_replay_frame = record_replay_frame;
    services.play_replay_frame = play_replay_frame;
    add_car_model_services(services);
}

int32_t get_overwrite_replay_file()
{
    return module.overwrite_replay_file;
}

int32_t start_replay_recording()
{
    t_replay_record& r = record();
    r.event_count = 0;
    r.mode = REPLAY_MODE_RECORDING;
    r.state = REPLAY_STATE_NONE;
    module.stream_full = 0;
    module.stream_failed = 0;
    // Playback sets the simulation's generator back to where the recorded race began.
    r.simulation_seed = get_simulation_random_state();

    std::fill(std::begin(r.stream.data), std::end(r.stream.data), uint8_t{0});
    init_bit_pack_buffer(&r.stream);
    pack_save_blocks(get_replay_header_blocks(), r.stream);
    r.last_recorded_row = NO_RECORDED_ROW;
    r.header_bytes = stream_bytes_used(r.stream);

    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        t_replay_input& input = r.inputs[static_cast<std::size_t>(player)];
        input.practice_flag = static_cast<uint8_t>(get_player_practice_flag(player) != 0 ? 1 : 0);
        if (const t_car_setup* setup = player_team_setup(player); setup != nullptr) {
            input.recorded_setup = *setup;
        }
    }
    reset_inputs();
    const int32_t row = match_frame_rate(get_frame_dt());
    write_row_event(row, false);
    make_row_current(row);
    return 1;
}

int32_t stop_replay_recording()
{
    t_replay_record& r = record();
    if (r.mode != REPLAY_MODE_RECORDING) {
        // A session left while its replay still played: the live state comes back all the same.
        if (r.mode == REPLAY_MODE_PLAYING && r.state == REPLAY_STATE_PLAYING) {
            stop_replay_playback();
        }
        r.mode = REPLAY_MODE_IDLE;
        r.state = REPLAY_STATE_NONE;
        return 0;
    }
    r.state = REPLAY_STATE_NONE;
    close_stream();
    r.available = 1;
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        t_replay_input& input = r.inputs[static_cast<std::size_t>(player)];
        set_player_practice_flag(player, input.practice_flag);
        if (const t_car_setup* setup = player_team_setup(player); setup != nullptr) {
            input.live_setup = *setup;
        }
        input.initial_state = get_player_initial_state(player);
    }
    r.largest_car_speed = largest_car_speed();
    r.mode = REPLAY_MODE_IDLE;
    for (int32_t player = 0; player < PLAYER_COUNT; ++player) {
        get_player_replay_controls(player).control_flags = PLAYING_START_FLAGS;
    }
    return (stream_bytes_used(r.stream) - r.header_bytes) / 1024;
}

int32_t enter_replay_viewing()
{
    t_replay_record& r = record();
    reset_inputs();
    set_driver_states_aside();
    save_race_weekend_record();
    module.championship_set_aside = championship_record_exists();
    if (module.championship_set_aside) {
        save_championship_state();
    }
    r.mode = REPLAY_MODE_PLAYING;
    r.state = REPLAY_STATE_PLAYING;
    module.events_left = r.event_count;
    module.stream_failed = 0;
    unpack_header();
    return 1;
}

int32_t start_replay_playback()
{
    t_replay_record& r = record();
    reset_inputs();
    r.mode = REPLAY_MODE_PLAYING;
    r.state = REPLAY_STATE_PLAYING;
    module.stream_failed = 0;
    module.end_reached = 0;
    unpack_header();
    module.events_left = r.event_count;
    get_simulation_random_state() = r.simulation_seed;
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        t_replay_input& input = r.inputs[static_cast<std::size_t>(player)];
        set_player_practice_flag(player, input.practice_flag);
        if (t_car_setup* setup = player_team_setup(player); setup != nullptr) {
            input.live_setup = *setup;
            *setup = input.recorded_setup;
        }
        get_player_initial_state(player) = input.initial_state;
    }
    clear_initial_data_flags();
    const int32_t row = play_frame_rate_row();
    if (row >= 0) {
        make_row_current(row);
    }
    return 1;
}

int32_t restart_replay_playback()
{
    reset_simulation_random_seed();
    return start_replay_playback();
}

void stop_replay_playback()
{
    t_replay_record& r = record();
    module.end_reached = 1;
    if (r.state != REPLAY_STATE_PLAYING) {
        return;
    }
    // The mode stays at playing until the session ends, so that each later frame reads the end
    // again and the game stays paused on the replay's last frame.
    r.state = REPLAY_STATE_ENDED;
    for (int32_t player = 0; player < get_human_player_count(); ++player) {
        if (t_car_setup* setup = player_team_setup(player); setup != nullptr) {
            *setup = r.inputs[static_cast<std::size_t>(player)].live_setup;
        }
    }
    restore_driver_states();
    restore_race_weekend_record();
    if (module.championship_set_aside) {
        restore_championship_state();
    }
}

void request_replay_restart()
{
    record().restart_request = 1;
}

int32_t check_replay_restart()
{
    if (record().restart_request == 0) {
        return 0;
    }
    record().restart_request = 0;
    restart_replay_playback();
    init_race_for_session();
    request_timer_reset();
    request_timer_reset();
    return 1;
}

void record_replay_frame(t_car_model& model)
{
    int32_t player = -1;
    get_car_model_player(model, &player);
    if (record().mode != REPLAY_MODE_RECORDING || module.stream_full != 0 || player < 0 ||
        player >= PLAYER_COUNT) {
        return;
    }
    t_replay_record& r = record();
    t_replay_input& input = r.inputs[static_cast<std::size_t>(player)];
    // The flags the driver inputs of this step read.
    const uint32_t flags = get_player_replay_controls(player).control_flags;
    std::array<int32_t, RECORDED_BIT_COUNT> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<int32_t>((flags >> RECORDED_BITS[i]) & 1u);
    }
    const bool buttons_changed = bits != input.last_bits;
    pack_unsigned_data(&r.stream, buttons_changed ? 1 : 0, 1);
    if (buttons_changed) {
        for (const int32_t bit : bits) {
            pack_unsigned_data(&r.stream, static_cast<uint32_t>(bit), 1);
        }
        input.last_bits = bits;
        count_recorded_event();
    }

    const bool steering_changed = model.steering_byte != input.last_steering;
    const bool throttle_changed = model.throttle_byte != input.last_throttle;
    const bool brake_changed = model.brake_byte != input.last_brake;
    const bool analogue_changed = steering_changed || throttle_changed || brake_changed;
    pack_unsigned_data(&r.stream, analogue_changed ? 1 : 0, 1);
    if (analogue_changed) {
        pack_unsigned_data(&r.stream, steering_changed ? 1 : 0, 1);
        if (steering_changed) {
            pack_signed_data(&r.stream, model.steering_byte, ANALOGUE_BITS);
        }
        pack_unsigned_data(&r.stream, throttle_changed ? 1 : 0, 1);
        if (throttle_changed) {
            pack_unsigned_data(&r.stream, model.throttle_byte, ANALOGUE_BITS);
        }
        pack_unsigned_data(&r.stream, brake_changed ? 1 : 0, 1);
        if (brake_changed) {
            pack_unsigned_data(&r.stream, model.brake_byte, ANALOGUE_BITS);
        }
        input.last_steering = model.steering_byte;
        input.last_throttle = model.throttle_byte;
        input.last_brake = model.brake_byte;
        count_recorded_event();
    }
}

void play_replay_frame(t_car_model& model)
{
    int32_t player = -1;
    get_car_model_player(model, &player);
    t_replay_record& r = record();
    if (r.mode != REPLAY_MODE_PLAYING || r.state != REPLAY_STATE_PLAYING || player < 0 ||
        player >= PLAYER_COUNT) {
        return;
    }
    t_replay_input& input = r.inputs[static_cast<std::size_t>(player)];
    if (module.events_left > 0 && module.stream_failed == 0) {
        if (read_bits(1) != 0) {
            for (int32_t& bit : input.last_bits) {
                bit = read_bits(1);
            }
            --module.events_left;
        }
        if (read_bits(1) != 0) {
            if (read_bits(1) != 0) {
                input.last_steering = static_cast<int8_t>(read_signed_bits(ANALOGUE_BITS));
            }
            if (read_bits(1) != 0) {
                input.last_throttle = static_cast<uint8_t>(read_bits(ANALOGUE_BITS));
            }
            if (read_bits(1) != 0) {
                input.last_brake = static_cast<uint8_t>(read_bits(ANALOGUE_BITS));
            }
            --module.events_left;
        }
    }
    uint32_t& flags = get_player_replay_controls(player).control_flags;
    for (std::size_t i = 0; i < RECORDED_BITS.size(); ++i) {
        const uint32_t mask = 1u << RECORDED_BITS[i];
        flags = input.last_bits[i] != 0 ? (flags | mask) : (flags & ~mask);
    }
    model.steering_byte = input.last_steering;
    model.throttle_byte = input.last_throttle;
    model.brake_byte = input.last_brake;
}

void record_frame_rate_row(int32_t row)
{
    if (record().mode != REPLAY_MODE_RECORDING || module.stream_full != 0) {
        return;
    }
    if (!frame_fits(row)) {
        // The buffer is full: the recording ends here, as if the session had.
        debug_log_printf("REPLAY: the replay buffer is full; recording ends");
        close_stream();
        return;
    }
    write_row_event(row, false);
}

int32_t play_frame_rate_row()
{
    t_replay_record& r = record();
    if (r.state != REPLAY_STATE_PLAYING || module.events_left <= 0 || module.stream_failed != 0) {
        return -1;
    }
    if (read_bits(1) != 0) {
        const int32_t row = read_bits(ROW_BITS);
        --module.events_left;
        if (module.events_left <= 0 || r.available == 0) {
            return -1;  // the closing event
        }
        if (row >= FRAME_RATE_ROW_COUNT) {
            debug_log_printf("REPLAY: frame rate row %d out of range; playback ends", row);
            module.stream_failed = 1;
            return -1;
        }
        r.current_row = static_cast<int16_t>(row);
    }
    if (module.stream_failed != 0 || r.current_row < 0) {
        return -1;
    }
    return r.current_row;
}

int32_t get_replay_flag()
{
    return record().available;
}

int32_t replay_available()
{
    return record().available;
}

void clear_replay_available()
{
    record().available = 0;
}

int32_t replay_end_reached()
{
    return module.end_reached;
}

void clear_replay_end_marker()
{
    module.end_reached = 0;
}

void set_replay_end_marker()
{
    module.end_reached = 1;
}

void write_replay_file_image(std::span<uint8_t, REPLAY_FILE_BYTES> image)
{
    const t_replay_record& r = record();
    t_image_cursor out{image};
    out.put(REPLAY_FILE_BYTES);
    out.put(r.restart_request);
    out.skip(3);
    out.put(r.state);
    out.put(r.mode);
    for (int32_t player = 0; player < PLAYER_COUNT; ++player) {
        put_input(out, player);
    }
    out.put(r.current_row);
    out.put(r.last_recorded_row);
    out.put(r.header_bytes);
    out.put(r.event_count);
    out.put(r.available);
    out.skip(3);
    // The stream's head as it stood, its cursor as an index into the data.
    out.put(r.stream.capacity);
    out.put(r.stream.bits_left);
    out.put(r.stream.overflow);
    out.put(r.stream.current);
    out.skip(3);
    out.put(static_cast<int32_t>(r.stream.cursor - r.stream.data));
    std::memcpy(image.data() + out.at, r.stream.data, BIT_PACK_CAPACITY);
    out.at += BIT_PACK_CAPACITY;
    out.put(r.largest_car_speed);
    for (const t_driver_state& kept : r.driver_states) {
        out.put(kept.emotions);
        out.put(kept.relationships);
        out.put(kept.age);
        out.put(kept.career_flag);
        out.skip(2);
    }
}

int32_t load_replay_file_image(std::span<const uint8_t> image)
{
    if (image.size() != static_cast<std::size_t>(REPLAY_FILE_BYTES)) {
        debug_log_printf("REPLAY: a replay file of %zu bytes is refused", image.size());
        return 0;
    }
    auto loaded = std::make_unique<t_replay_record>();
    t_image_reader in{image};
    const auto size = in.get<int32_t>();
    loaded->restart_request = in.get<uint8_t>();
    in.skip(3);
    loaded->state = in.get<int32_t>();
    loaded->mode = in.get<int32_t>();
    bool valid = size == REPLAY_FILE_BYTES;
    for (t_replay_input& input : loaded->inputs) {
        valid = get_input(in, input, loaded->simulation_seed) && valid;
    }
    loaded->current_row = in.get<int16_t>();
    loaded->last_recorded_row = in.get<int16_t>();
    loaded->header_bytes = in.get<int32_t>();
    loaded->event_count = in.get<int32_t>();
    loaded->available = in.get<uint8_t>();
    in.skip(3 + STREAM_HEAD_BYTES);  // the stored head is not used: the stream is read afresh
    std::memcpy(loaded->stream.data, image.data() + in.at, BIT_PACK_CAPACITY);
    in.skip(BIT_PACK_CAPACITY);
    loaded->largest_car_speed = in.get<float>();
    for (t_driver_state& kept : loaded->driver_states) {
        kept.emotions = in.get<decltype(kept.emotions)>();
        kept.relationships = in.get<decltype(kept.relationships)>();
        kept.age = in.get<uint8_t>();
        kept.career_flag = in.get<uint8_t>();
        in.skip(2);
    }
    const auto row_valid = [](int32_t row, int32_t none) {
        return row == none || (row >= 0 && row < FRAME_RATE_ROW_COUNT);
    };
    valid = valid && loaded->restart_request <= 1 && loaded->state >= REPLAY_STATE_NONE &&
            loaded->state <= REPLAY_STATE_ENDED && loaded->mode >= REPLAY_MODE_IDLE &&
            loaded->mode <= REPLAY_MODE_PLAYING && row_valid(loaded->current_row, NO_PLAYBACK_ROW) &&
            row_valid(loaded->last_recorded_row, NO_RECORDED_ROW) && loaded->header_bytes > 0 &&
            loaded->header_bytes < BIT_PACK_CAPACITY && loaded->event_count > 0 && loaded->available == 1;
    if (!valid) {
        debug_log_printf("REPLAY: a replay file with counts or rows out of range is refused");
        return 0;
    }

    // The header goes into the live state; when it is refused the old replay stays as it was.
    std::swap(module.record, loaded);
    record().mode = REPLAY_MODE_PLAYING;
    t_bit_pack_buffer& stream = record().stream;
    init_bit_pack_buffer(&stream);
    if (!unpack_save_blocks(get_replay_header_blocks(), stream)) {
        std::swap(module.record, loaded);
        return 0;
    }
    record().restart_request = 0;
    record().state = REPLAY_STATE_NONE;
    module.events_left = record().event_count;
    module.stream_failed = 0;
    module.end_reached = 0;
    return 1;
}

namespace {

uint32_t game_random_seed = 0;
uint32_t game_random_state = 0;
uint32_t simulation_random_state = SIMULATION_RANDOM_START;

}  // namespace

void seed_game_random()
{
    game_random_seed = static_cast<uint32_t>(host_milliseconds());
    game_random_state = game_random_seed;
}

uint32_t& get_game_random_state()
{
    return game_random_state;
}

uint32_t get_game_random_seed()
{
    return game_random_seed;
}

void reset_simulation_random_seed()
{
    simulation_random_state = SIMULATION_RANDOM_START;
}

uint32_t& get_simulation_random_state()
{
    return simulation_random_state;
}
