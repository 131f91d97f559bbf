#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/host_crash.h"
#include "support/test_folder.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string report_of(const t_crash_details& details)
{
    const std::string path = "report.txt";
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    host_write_crash_report(descriptor, details);
    ::close(descriptor);
    return read_file(path);
}

int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

TEST(crash, signals_and_codes_name_their_reasons)
{
    const struct {
        int signal_number;
        int code;
        const char* reason;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, "Access violation"},
        {SIGSEGV, SI_USER, "Access violation"},
        {SIGFPE, FPE_FLTDIV, "Float: Divide by zero"},
        {SIGFPE, FPE_INTDIV, "Integer: Divide by zero"},
        {SIGFPE, FPE_FLTINV, "Float: Invalid operation"},
        {SIGBUS, BUS_ADRALN, "Datatype misalignment"},
        {SIGBUS, BUS_ADRERR, "In page error"},
        {SIGILL, ILL_PRVOPC, "Privilaged instruction"},
        {SIGILL, ILL_ILLOPC, "Illegal instruction"},
        {SIGABRT, SI_TKILL, nullptr},
    };
    for (const auto& test_case : cases) {
        const char* reason = host_crash_reason(test_case.signal_number, test_case.code);
        if (test_case.reason == nullptr) {
            EXPECT_EQ(reason, nullptr);
        } else {
            ASSERT_NE(reason, nullptr) << test_case.reason;
            EXPECT_STREQ(reason, test_case.reason);
        }
    }
}

TEST(crash, the_report_holds_every_section_and_marks_unreadable_stack_words)
{
    t_test_folder folder = make_test_folder("crash-writer");
    uint64_t stack[CRASH_STACK_WORDS];
    for (int i = 0; i < CRASH_STACK_WORDS; ++i) {
        stack[i] = 0x1111000000000000ull + static_cast<uint64_t>(i);
    }
    t_crash_details details{};
    details.signal_number = SIGSEGV;
    details.signal_code = SEGV_ACCERR;
    details.fault_address_known = true;
    details.fault_was_write = true;
    details.fault_address = 0xdeadbeef;
    details.location = 0x0000555512345678ull;
    details.registers[CRASH_RAX] = 0xabcdef;
    details.registers[CRASH_RSP] = reinterpret_cast<uint64_t>(stack);
    details.float_state_known = true;
    details.float_control_word = 0x037f;
    details.mxcsr = 0x1f80;
    details.float_registers[7][0] = 0xab;
    const std::string report = report_of(details);
    EXPECT_EQ(report.find("Executable build date: "), 0u);
    for (const char* line :
         {"\nExecutable build time: ", "\n\nCrash details:\n\nLocation: 0000555512345678\n",
          "\nReason: Access violation\nTried to write to memory location: 0x00000000deadbeef\n\n",
          "\nRegister dump:\nRAX: 0x0000000000abcdef\n", "\nRIP: 0x", "\nR15: 0x",
          "\n\nFloating point details:\nControl word: 0x0000037f\nStatus word: 0x00000000\n",
          "MXCSR: 0x00001f80\n", "ST(7): ab000000000000000000\n", "\n\nStack dump:\n1111000000000000\n",
          "111100000000000f\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    EXPECT_EQ(count_of(report, "Invalid"), 0);

    // A stack pointer into unmapped memory: every word is marked, none is read.
    details.registers[CRASH_RSP] = 0x10;
    details.fault_address_known = false;
    const std::string unreadable = report_of(details);
    EXPECT_EQ(count_of(unreadable, "Invalid\n"), CRASH_STACK_WORDS);
    EXPECT_EQ(unreadable.find("memory location"), std::string::npos);
    remove_test_folder(folder);
}

TEST(crash_death, a_real_fault_writes_the_report_and_dies_by_its_signal)
{
    t_test_folder folder = make_test_folder("crash-fault");
    const std::string path = folder.path + "/crash.log";
    EXPECT_EXIT(
        {
            host_install_crash_handler(path.c_str());
            // Read from a volatile, so the optimiser cannot see the address it writes to.
            volatile uintptr_t nowhere = 0x8;
            *reinterpret_cast<volatile int*>(nowhere) = 1;
        },
        testing::KilledBySignal(SIGSEGV), "");
    const std::string report = read_file(path);
    EXPECT_NE(report.find("Reason: Access violation\nTried to write to memory location: 0x0000000000000008"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Stack dump:\n"), std::string::npos);
    EXPECT_EQ(count_of(report.substr(report.find("Stack dump:")), "Invalid"), 0) << report;
    remove_test_folder(folder);
}
