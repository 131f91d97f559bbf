#include "front_end_frames.h"

#include <cstdlib>
#include <filesystem>

#include "host/host_gpu.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

struct t_run {
    int32_t frames = 0;
    int32_t pass = 0;
    const t_front_end_keys* keys = nullptr;
    const std::function<void(int32_t)>* each_frame = nullptr;
};
t_run run;

void queue_keys_of_frame(int32_t frame)
{
    for (const t_front_end_key& key : *run.keys) {
        if (key.frame == frame) {
            press_harness_key_at_next_poll(key.key_code, key.state, key.player);
        }
    }
}

// Runs after each pass's input: the next frame's keys go into the queue of its poll.
void count_pass()
{
    if (*run.each_frame) {
        (*run.each_frame)(run.pass);
    }
    ++run.pass;
    if (run.pass >= run.frames) {
        end_ui_loop(1);
        return;
    }
    queue_keys_of_frame(run.pass);
}

}  // namespace

bool start_front_end_game(int32_t width, int32_t height)
{
    t_harness_options options;
    options.width = width;
    options.height = height;
    if (!start_harness_game(options)) {
        return false;
    }
    // The front end's own layer under the screens' overlays, once.
    static bool front_end_entered = false;
    if (!front_end_entered) {
        push_ui_events_overlay();
        front_end_entered = true;
    }
    return true;
}

void add_tap(t_front_end_keys& keys, int32_t frame, int32_t key_code, int32_t player)
{
    keys.push_back({frame, key_code, STATE_DOWN, player});
    keys.push_back({frame + 1, key_code, STATE_UP, player});
}

void add_hold(t_front_end_keys& keys, int32_t frame, int32_t key_code, int32_t frames)
{
    keys.push_back({frame, key_code, STATE_DOWN});
    for (int32_t held = 0; held < frames; ++held) {
        keys.push_back({frame + held, key_code, STATE_HELD_DOWN});
    }
    keys.push_back({frame + frames, key_code, STATE_UP});
}

const t_harness_frame& run_front_end_frames(int32_t frames, const t_front_end_keys& keys,
                                            const std::function<void(int32_t frame)>& each_frame)
{
    run = {.frames = frames, .pass = 0, .keys = &keys, .each_frame = &each_frame};
    queue_keys_of_frame(0);
    set_ui_loop_callback(count_pass);
    end_ui_loop(0);
    run_ui_loop();
    end_ui_loop(0);
    set_ui_loop_callback(nullptr);
    static t_harness_frame frame;
    frame.pixels.clear();
    host_gpu_read_frame(frame.pixels, frame.width, frame.height);
    frame.frames = run.pass;
    return frame;
}

bool press_bound_key(int32_t player, int32_t key, int32_t state)
{
    t_key_handler_function handler = find_key_handler(player, key, MODIFIER_NONE, state);
    if (handler == nullptr) {
        return false;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_CONTROLLER_ACTION;
    event.player = static_cast<uint8_t>(player);
    event.state = static_cast<uint8_t>(state);
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
    return true;
}

void show_only_screen(t_ui_object* screen)
{
    while (get_ui_screen_depth() > 0) {
        pop_ui_screen(0);
    }
    show_ui_screen(screen);
}

float lit_share(const t_harness_frame& frame)
{
    if (frame.pixels.empty()) {
        return 0.0f;
    }
    int64_t lit = 0;
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
        lit += frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 3 * 40 ? 1 : 0;
    }
    return static_cast<float>(lit) / static_cast<float>(frame.pixels.size() / 4);
}

std::string save_screen_picture(const t_harness_frame& frame, const std::string& name)
{
    const char* folder = std::getenv("KVR_TEST_PICTURES");
    const std::string target = folder != nullptr ? folder : std::string(KVR_BINARY_DIR) + "/screen-pictures";
    std::filesystem::create_directories(target);
    const std::string path = target + "/" + name + ".png";
    save_harness_frame_png(frame, path);
    return path;
}
