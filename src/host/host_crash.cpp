#include "host/host_crash.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr std::size_t REPORT_PATH_SIZE = 4096;
constexpr std::size_t SIGNAL_STACK_SIZE = 64 * 1024;  // bytes; the writer needs a few hundred
constexpr std::size_t HEX_DIGITS_64 = 16;
constexpr std::size_t HEX_DIGITS_32 = 8;
constexpr std::size_t HEX_DIGITS_8 = 2;
constexpr uint64_t PAGE_FAULT_WRITE_BIT = 0x2;  // in the x86 page-fault error code

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct t_crash_handler {
    char report_path[REPORT_PATH_SIZE];
    int readability_pipe[2];  // fallback readability test when the system refuses vm reads
};

t_crash_handler crash_handler{{}, {-1, -1}};

struct t_reason {
    int32_t signal_number;
    int32_t signal_code;  // ANY_CODE matches every code of the signal
    const char* text;
};

constexpr int32_t ANY_CODE = -1000;

// Searched in order; the first match gives the reason.
constexpr t_reason reasons[] = {
    {SIGSEGV, ANY_CODE, "Access violation"},
    {SIGFPE, FPE_FLTSUB, "Array bounds exceeded"},
    {SIGTRAP, TRAP_BRKPT, "Breakpoint"},
    {SIGBUS, BUS_ADRALN, "Datatype misalignment"},
    {SIGFPE, FPE_FLTDIV, "Float: Divide by zero"},
    {SIGFPE, FPE_FLTRES, "Float: Inexact result"},
    {SIGFPE, FPE_FLTINV, "Float: Invalid operation"},
    {SIGFPE, FPE_FLTOVF, "Float: Overflow"},
    {SIGFPE, FPE_FLTUND, "Float: Underflow"},
    {SIGILL, ILL_PRVOPC, "Privilaged instruction"},
    {SIGILL, ILL_PRVREG, "Privilaged instruction"},
    {SIGILL, ANY_CODE, "Illegal instruction"},
    {SIGBUS, ANY_CODE, "In page error"},
    {SIGFPE, FPE_INTDIV, "Integer: Divide by zero"},
    {SIGFPE, FPE_INTOVF, "Integer: Overflow"},
    {SIGTRAP, TRAP_TRACE, "Single step"},
};

constexpr const char* register_names[CRASH_REGISTER_COUNT] = {
    "RAX", "RBX", "RCX", "RDX", "RDI", "RSI", "RBP", "RSP", "R8 ",
    "R9 ", "R10", "R11", "R12", "R13", "R14", "R15", "RIP",
};

// A small buffered writer on a descriptor; no allocation.
struct t_report_writer {
    int descriptor;
    char buffer[512];
    std::size_t used;
};

void flush(t_report_writer& writer)
{
    std::size_t start = 0;
    while (start < writer.used) {
        const ssize_t written = ::write(writer.descriptor, writer.buffer + start, writer.used - start);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        start += static_cast<std::size_t>(written);
    }
    writer.used = 0;
}

void put_text(t_report_writer& writer, const char* text)
{
    for (; *text != '\0'; ++text) {
        if (writer.used == sizeof writer.buffer) {
            flush(writer);
        }
        writer.buffer[writer.used++] = *text;
    }
}

// Lower-case hexadecimal with exactly `digits` digits.
void put_hex(t_report_writer& writer, uint64_t value, std::size_t digits)
{
    char text[HEX_DIGITS_64 + 1];
    for (std::size_t i = 0; i < digits; ++i) {
        text[digits - 1 - i] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    }
    text[digits] = '\0';
    put_text(writer, text);
}

void put_decimal(t_report_writer& writer, int64_t value)
{
    char text[24];
    std::size_t length = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        text[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        text[length++] = '-';
    }
    char reversed[24];
    for (std::size_t i = 0; i < length; ++i) {
        reversed[i] = text[length - 1 - i];
    }
    reversed[length] = '\0';
    put_text(writer, reversed);
}

// True when the 8 bytes can be read; copies them. Never faults.
bool read_word_safely(uint64_t address, uint64_t& word)
{
    iovec local{&word, sizeof word};
    iovec remote{reinterpret_cast<void*>(address), sizeof word};
    const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (got == static_cast<ssize_t>(sizeof word)) {
        return true;
    }
    if (got < 0 && errno == EFAULT) {
        return false;
    }
    // Reading our own memory through the system was refused: a write into a pipe tests the
    // address instead (the kernel reports EFAULT rather than faulting).
    if (crash_handler.readability_pipe[1] < 0) {
        return false;
    }
    if (::write(crash_handler.readability_pipe[1], reinterpret_cast<const void*>(address), sizeof word) !=
        static_cast<ssize_t>(sizeof word)) {
        return false;
    }
    return ::read(crash_handler.readability_pipe[0], &word, sizeof word) == static_cast<ssize_t>(sizeof word);
}

void fill_details(t_crash_details& details, int signal_number, const siginfo_t& information,
                  const ucontext_t& context)
{
    std::memset(&details, 0, sizeof details);
    details.signal_number = signal_number;
    details.signal_code = information.si_code;
    const greg_t* registers = context.uc_mcontext.gregs;
    constexpr int register_slots[CRASH_REGISTER_COUNT] = {
        REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RDI, REG_RSI, REG_RBP, REG_RSP, REG_R8,
        REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP,
    };
    for (int32_t i = 0; i < CRASH_REGISTER_COUNT; ++i) {
        details.registers[i] = static_cast<uint64_t>(registers[register_slots[i]]);
    }
    details.location = details.registers[CRASH_RIP];
    // A positive code means the system raised the signal at a fault, not a sender with kill.
    if (signal_number == SIGSEGV && information.si_code > 0) {
        details.fault_address_known = true;
        details.fault_address = reinterpret_cast<uint64_t>(information.si_addr);
        details.fault_was_write = (static_cast<uint64_t>(registers[REG_ERR]) & PAGE_FAULT_WRITE_BIT) != 0;
    }
    if (const _libc_fpstate* fpu = context.uc_mcontext.fpregs) {
        details.float_state_known = true;
        details.float_control_word = fpu->cwd;
        details.float_status_word = fpu->swd;
        details.mxcsr = fpu->mxcsr;
        for (int32_t i = 0; i < CRASH_FLOAT_REGISTER_COUNT; ++i) {
            std::memcpy(details.float_registers[i], &fpu->_st[i], CRASH_FLOAT_REGISTER_BYTES);
        }
    }
}

void write_crash_log(int signal_number, siginfo_t* information, void* context)
{
    const int saved_errno = errno;
    const int descriptor = ::open(crash_handler.report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        t_crash_details details;
        fill_details(details, signal_number, *information, *static_cast<const ucontext_t*>(context));
        host_write_crash_report(descriptor, details);
        ::fsync(descriptor);
        ::close(descriptor);
    }
    // The system's own handling follows: default action, then the signal again. A fault
    // re-executes the instruction on return; a sent or raised signal needs raising again.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    errno = saved_errno;
    if (information->si_code <= 0) {
        ::raise(signal_number);
    }
}

bool add_signal_stack()
{
    void* memory =
        ::mmap(nullptr, SIGNAL_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = SIGNAL_STACK_SIZE;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, SIGNAL_STACK_SIZE);
        return false;
    }
    return true;
}

}  // namespace

const char* host_crash_reason(int32_t signal_number, int32_t signal_code)
{
    for (const t_reason& reason : reasons) {
        if (reason.signal_number == signal_number &&
            (reason.signal_code == ANY_CODE || reason.signal_code == signal_code)) {
            return reason.text;
        }
    }
    return nullptr;
}

void host_write_crash_report(int descriptor, const t_crash_details& details)
{
    t_report_writer writer{descriptor, {}, 0};
    put_text(writer, "Executable build date: " __DATE__ "\n");
    put_text(writer, "Executable build time: " __TIME__ "\n\n");
    put_text(writer, "Crash details:\n\n");
    put_text(writer, "Location: ");
    put_hex(writer, details.location, HEX_DIGITS_64);
    put_text(writer, "\nSignal: ");
    put_decimal(writer, details.signal_number);
    put_text(writer, "\n");
    if (const char* reason = host_crash_reason(details.signal_number, details.signal_code)) {
        put_text(writer, "Reason: ");
        put_text(writer, reason);
        put_text(writer, "\n");
    }
    if (details.fault_address_known) {
        put_text(writer, details.fault_was_write ? "Tried to write to memory location: 0x"
                                                 : "Tried to read from memory location: 0x");
        put_hex(writer, details.fault_address, HEX_DIGITS_64);
    }
    put_text(writer, "\n\nRegister dump:\n");
    for (int32_t i = 0; i < CRASH_REGISTER_COUNT; ++i) {
        put_text(writer, register_names[i]);
        put_text(writer, ": 0x");
        put_hex(writer, details.registers[i], HEX_DIGITS_64);
        put_text(writer, "\n");
    }
    put_text(writer, "\n\nFloating point details:\n");
    if (details.float_state_known) {
        put_text(writer, "Control word: 0x");
        put_hex(writer, details.float_control_word, HEX_DIGITS_32);
        put_text(writer, "\nStatus word: 0x");
        put_hex(writer, details.float_status_word, HEX_DIGITS_32);
        put_text(writer, "\nMXCSR: 0x");
        put_hex(writer, details.mxcsr, HEX_DIGITS_32);
        put_text(writer, "\n");
        for (int32_t i = 0; i < CRASH_FLOAT_REGISTER_COUNT; ++i) {
            put_text(writer, "ST(");
            put_decimal(writer, i);
            put_text(writer, "): ");
            for (int32_t b = 0; b < CRASH_FLOAT_REGISTER_BYTES; ++b) {
                put_hex(writer, details.float_registers[i][b], HEX_DIGITS_8);
            }
            put_text(writer, "\n");
        }
    } else {
        put_text(writer, "Unknown\n");
    }
    put_text(writer, "\n\nStack dump:\n");
    const uint64_t stack_pointer = details.registers[CRASH_RSP];
    for (int32_t i = 0; i < CRASH_STACK_WORDS; ++i) {
        uint64_t word = 0;
        if (read_word_safely(stack_pointer + static_cast<uint64_t>(i) * sizeof word, word)) {
            put_hex(writer, word, HEX_DIGITS_64);
            put_text(writer, "\n");
        } else {
            put_text(writer, "Invalid\n");
        }
    }
    flush(writer);
}

bool host_install_crash_handler(const char* report_path)
{
    const std::size_t length = ::strnlen(report_path, REPORT_PATH_SIZE);
    if (length >= REPORT_PATH_SIZE) {
        return false;
    }
    std::memcpy(crash_handler.report_path, report_path, length + 1);
    if (crash_handler.readability_pipe[0] < 0 && ::pipe2(crash_handler.readability_pipe, O_CLOEXEC) != 0) {
        crash_handler.readability_pipe[0] = crash_handler.readability_pipe[1] = -1;
    }
    if (!add_signal_stack()) {
        return false;
    }
    struct sigaction action {};
    action.sa_sigaction = write_crash_log;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (int signal_number : crash_signals) {
        installed = ::sigaction(signal_number, &action, nullptr) == 0 && installed;
    }
    return installed;
}

bool host_add_crash_stack_for_this_thread()
{
    return add_signal_stack();
}
