// What every reader's harness shares: a game folder of its own, the built data to start from,
// and a way to run a reader on which a malformed file ends in a fatal error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Makes a temporary game folder current, with its own XDG folders, and starts the debug log
// (off) and the file tables, as the game does before any read.
void start_fuzz_folder(const char* purpose);

// Copies a file or folder of the built game folder into the current folder.
void copy_built_data(const char* relative_path);

// Reads the file the game names (backslashes and any letter case); empty when there is none.
std::vector<uint8_t> read_fuzz_file(const char* game_path);
// Writes the bytes as the file the game names.
void write_fuzz_file(const char* game_path, std::span<const uint8_t> bytes);

// Runs the reader. A fatal error that it raises ends the reader here instead of the process:
// release then frees what the reader's module holds, as the game's shutdown list would, and the
// blocks that the read left besides are freed, as the end of the game would. A module's message
// is the file's refusal and the result is false; a failed assertion or the memory guard's
// message aborts, so that the fuzzer keeps the input. True when the reader returned.
bool run_fuzz_reader(const std::function<void()>& reader, const std::function<void()>& release);

// The fatal message of the last refusal.
std::string_view last_fuzz_refusal();
