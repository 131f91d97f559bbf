// The crash report: on a fatal signal, crash.log is written in the program folder with the
// faulting place, the reason, the registers, the floating-point state and the top of the
// stack; then the signal takes its default course (core dump, exit status).
#pragma once

#include <cstddef>
#include <cstdint>

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack
// of the calling thread. `report_path` is copied; it must be absolute to survive folder changes.
bool host_install_crash_handler(const char* report_path);

// Gives the calling thread its own alternate signal stack, so that a stack overflow on it can
// still be reported. Each thread that runs game code calls it once.
bool host_add_crash_stack_for_this_thread();

inline constexpr int32_t CRASH_REGISTER_COUNT = 17;  // RAX..R15 and RIP
inline constexpr int32_t CRASH_FLOAT_REGISTER_COUNT = 8;
inline constexpr int32_t CRASH_FLOAT_REGISTER_BYTES = 10;  // one 80-bit x87 value
inline constexpr int32_t CRASH_STACK_WORDS = 16;

enum t_crash_register : int32_t {
    CRASH_RAX = 0,
    CRASH_RBX,
    CRASH_RCX,
    CRASH_RDX,
    CRASH_RDI,
    CRASH_RSI,
    CRASH_RBP,
    CRASH_RSP,
    CRASH_R8,
    CRASH_R9,
    CRASH_R10,
    CRASH_R11,
    CRASH_R12,
    CRASH_R13,
    CRASH_R14,
    CRASH_R15,
    CRASH_RIP,
};

// What the handler knows of a crash; filled from the signal's information and context.
struct t_crash_details {
    int32_t signal_number;
    int32_t signal_code;       // si_code
    bool fault_address_known;  // the system, not a sender, raised it at an address
    bool fault_was_write;
    uint64_t fault_address;
    uint64_t location;  // the faulting instruction
    uint64_t registers[CRASH_REGISTER_COUNT];
    bool float_state_known;
    uint16_t float_control_word;
    uint16_t float_status_word;
    uint32_t mxcsr;
    uint8_t float_registers[CRASH_FLOAT_REGISTER_COUNT][CRASH_FLOAT_REGISTER_BYTES];
};

// The report's reason text for a signal and its code, or null when the table has none.
const char* host_crash_reason(int32_t signal_number, int32_t signal_code);

// Writes the report to an open descriptor. Async-signal-safe: no allocation, no stdio. Each
// stack word is tested for readability before it is read.
void host_write_crash_report(int descriptor, const t_crash_details& details);
