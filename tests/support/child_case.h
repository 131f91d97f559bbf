// Runs a test case in a forked child, so that a crash, a hang or a fatal error of the code under
// test ends only the child.
#pragma once

#include <functional>
#include <string>

// Runs body in a child with its standard error captured, killed by SIGALRM after seconds. Returns ""
// when the child exits with 0 and writes nothing, or when acceptable_end(exit code, output) accepts
// how it ended; otherwise what went wrong: "no pipe", "hang", "signal N" or "exit N: <output>".
std::string run_case_in_child(unsigned seconds, const std::function<void()>& body,
                              const std::function<bool(int code, const std::string& output)>& acceptable_end);
