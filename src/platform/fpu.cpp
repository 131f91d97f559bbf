#include "platform/fpu.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/input/input.h"

t_force_feedback_bytes force_feedback_bytes = {0, 0};

namespace {

constexpr float FORCE_FEEDBACK_BYTE_SCALE = 510.0f;  // two full bytes
constexpr uint16_t X87_PRECISION_MASK = 0x0300;
constexpr uint16_t X87_PRECISION_53_BITS = 0x0200;

}  // namespace

void set_fpu_defaults()
{
    std::fesetround(FE_TONEAREST);
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

void set_fpu_double_precision()
{
#if defined(__x86_64__) || defined(__i386__)
    uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>((control & ~X87_PRECISION_MASK) | X87_PRECISION_53_BITS);
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

bool fpu_zero_divide_trap_armed()
{
    return (fegetexcept() & FE_DIVBYZERO) != 0;
}

t_zero_divide_trap::t_zero_divide_trap() : was_armed(fpu_zero_divide_trap_armed())
{
#ifdef KVR_CHECKED
    std::feclearexcept(FE_DIVBYZERO);
    feenableexcept(FE_DIVBYZERO);
#endif
}

t_zero_divide_trap::~t_zero_divide_trap()
{
    if (!was_armed) {
        fedisableexcept(FE_DIVBYZERO);
    }
}

void float_to_int_current_rounding(float value, int32_t* destination)
{
    constexpr float lowest = static_cast<float>(std::numeric_limits<int32_t>::min());  // exactly -2^31
    constexpr float beyond = -lowest;                                                  // 2^31
    if (std::isnan(value)) {
        *destination = 0;
    } else if (value >= beyond) {
        *destination = std::numeric_limits<int32_t>::max();
    } else if (value <= lowest) {
        *destination = std::numeric_limits<int32_t>::min();
    } else {
        *destination = static_cast<int32_t>(value);
    }
}

float get_force_feedback_from_bytes()
{
    return (static_cast<float>(force_feedback_bytes.first) +
            static_cast<float>(force_feedback_bytes.second)) /
           FORCE_FEEDBACK_BYTE_SCALE;
}

void add_force_feedback_from_bytes()
{
    add_force_feedback_force(0, get_force_feedback_from_bytes());
}

void clear_force_feedback_bytes()
{
    force_feedback_bytes = {0, 0};
}

void prepare_force_feedback() {}
