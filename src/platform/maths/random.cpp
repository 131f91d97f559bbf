#include "platform/maths/random.h"

#include "platform/timers.h"

namespace {

constexpr uint32_t RANDOM_VALUE_SHIFT = 16;

struct t_random {
    uint32_t seed;   // as last set, for the game flow to record
    uint32_t state;  // the generator's running state
};

t_random shared_random = {RANDOM_INITIAL_STATE, RANDOM_INITIAL_STATE};

}  // namespace

int32_t next_random_value(uint32_t& state)
{
    state = state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return static_cast<int32_t>((state >> RANDOM_VALUE_SHIFT) & static_cast<uint32_t>(RANDOM_VALUE_MAX));
}

int32_t random_value()
{
    return next_random_value(shared_random.state);
}

void set_random_seed(uint32_t seed)
{
    shared_random.seed = seed;
    shared_random.state = seed;
}

uint32_t get_random_seed()
{
    return shared_random.seed;
}

void seed_random_from_timer()
{
    const uint32_t reading = static_cast<uint32_t>(read_timer());
    set_random_seed(reading == 0 ? 1u : reading);
}
