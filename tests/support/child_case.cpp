#include "support/child_case.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t OUTPUT_SHOWN = 400;  // characters of the child's output in a failure

}  // namespace

std::string run_case_in_child(unsigned seconds, const std::function<void()>& body,
                              const std::function<bool(int code, const std::string& output)>& acceptable_end)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::dup2(channel[1], STDERR_FILENO);
        ::alarm(seconds);
        body();
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == SIGALRM ? "hang" : "signal " + std::to_string(WTERMSIG(status));
    }
    const int code = WEXITSTATUS(status);
    if (code == 0 && output.empty()) {
        return "";
    }
    if (acceptable_end(code, output)) {
        return "";
    }
    return "exit " + std::to_string(code) + ": " + output.substr(0, OUTPUT_SHOWN);
}
