#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace {

// Thrown out of the quit that follows a fatal error, so that the reader's frames unwind.
struct t_fuzz_fatal {};

// Blocks allocated during a read and not yet freed, by address: open addressing, with a
// removed entry marked so that later probes go on past it.
constexpr std::size_t BLOCK_TABLE_SIZE = std::size_t{1} << 18;
constexpr uintptr_t EMPTY_ENTRY = 0;
constexpr uintptr_t REMOVED_ENTRY = 1;

struct t_fuzz_state {
    bool reading;  // a reader runs under run_fuzz_reader
    bool table_full;
    std::string refusal;
    uintptr_t blocks[BLOCK_TABLE_SIZE];
    std::size_t block_count;  // entries in use, removed ones included
    // The slots filled since the table was last emptied, so that emptying it is quick.
    uint32_t used_slots[BLOCK_TABLE_SIZE / 2];
};

t_fuzz_state fuzz;

std::size_t slot_of(uintptr_t address)
{
    return (address >> 4) * 0x9E3779B97F4A7C15ull >> 46;
}

// Called by the sanitizer's allocator: must neither allocate nor take a lock.
void on_allocate(const volatile void* block, std::size_t)
{
    if (!fuzz.reading || block == nullptr) {
        return;
    }
    if (fuzz.block_count * 2 >= BLOCK_TABLE_SIZE) {
        fuzz.table_full = true;
        return;
    }
    const auto address = reinterpret_cast<uintptr_t>(block);
    std::size_t slot = slot_of(address);
    while (fuzz.blocks[slot] > REMOVED_ENTRY) {
        slot = (slot + 1) % BLOCK_TABLE_SIZE;
    }
    if (fuzz.blocks[slot] == EMPTY_ENTRY) {
        fuzz.used_slots[fuzz.block_count++] = static_cast<uint32_t>(slot);
    }
    fuzz.blocks[slot] = address;
}

void on_free(const volatile void* block)
{
    if (fuzz.block_count == 0 || block == nullptr) {
        return;
    }
    const auto address = reinterpret_cast<uintptr_t>(block);
    for (std::size_t slot = slot_of(address); fuzz.blocks[slot] != EMPTY_ENTRY;
         slot = (slot + 1) % BLOCK_TABLE_SIZE) {
        if (fuzz.blocks[slot] == address) {
            fuzz.blocks[slot] = REMOVED_ENTRY;
            return;
        }
    }
}

void forget_blocks()
{
    for (std::size_t i = 0; i < fuzz.block_count; ++i) {
        fuzz.blocks[fuzz.used_slots[i]] = EMPTY_ENTRY;
    }
    fuzz.block_count = 0;
    fuzz.table_full = false;
}

// After a refusal the game would end, and with it every block that the read left: those are
// freed here, so that the next input starts as the game would.
void free_blocks_left_by_refusal()
{
    for (std::size_t i = 0; i < fuzz.block_count; ++i) {
        uintptr_t& entry = fuzz.blocks[fuzz.used_slots[i]];
        if (entry > REMOVED_ENTRY) {
            void* block = reinterpret_cast<void*>(entry);
            entry = REMOVED_ENTRY;
            std::free(block);
        }
    }
    forget_blocks();
}

}  // namespace

// Blocks left by a refusal are freed with free() whichever way they were allocated.
extern "C" const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}

// The harnesses link with --wrap for the shell's quit: a fatal error during a read comes here.
extern "C" [[noreturn]] void __real__Z16exit_game_threadv();
extern "C" [[noreturn]] void __wrap__Z16exit_game_threadv()
{
    if (!fuzz.reading) {
        __real__Z16exit_game_threadv();
    }
    // Off before the throw: the exception's own block is the runtime's to free.
    fuzz.reading = false;
    throw t_fuzz_fatal{};
}

void start_fuzz_folder(const char* purpose)
{
    const fs::path folder =
        fs::temp_directory_path() / (std::string("kvr-fuzz-") + purpose + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "xdg-config");
    fs::create_directories(folder / "xdg-runtime");
    ::setenv("XDG_CONFIG_HOME", (folder / "xdg-config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "xdg-runtime").c_str(), 1);
    fs::current_path(folder);
    // With KVR_FUZZ_LOG set, the game's debug log is written and the folder kept, to see why an
    // input was refused; otherwise the folder goes when the fuzzer ends (but for a crash).
    const bool logged = std::getenv("KVR_FUZZ_LOG") != nullptr;
    if (logged) {
        std::fprintf(stderr, "fuzz: the debug log is %s/debug.log\n", folder.c_str());
    } else {
        static const fs::path made = folder;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(made, error);
        });
    }
    init_debug_log(logged ? 1 : 0);
    init_file_tables();
    __sanitizer_install_malloc_and_free_hooks(on_allocate, on_free);
}

void copy_built_data(const char* relative_path)
{
    const fs::path source = fs::path(KVR_SEED_DIST_DIR) / relative_path;
    if (!fs::exists(source)) {
        std::fprintf(stderr, "fuzz: %s is not built\n", source.c_str());
        std::abort();
    }
    const fs::path target(relative_path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path());
    }
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<uint8_t> read_fuzz_file(const char* game_path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(host_resolve_path(game_path).c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        std::fclose(file);
    }
    return bytes;
}

void write_fuzz_file(const char* game_path, std::span<const uint8_t> bytes)
{
    const fs::path path(host_resolve_path(game_path));
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool run_fuzz_reader(const std::function<void()>& reader, const std::function<void()>& release)
{
    forget_blocks();
    fuzz.reading = true;
    try {
        reader();
    } catch (const t_fuzz_fatal&) {
        fuzz.refusal = pending_error_text;
        error_pending = 0;
        pending_error_text[0] = '\0';
        release();
        if (!fuzz.table_full) {
            free_blocks_left_by_refusal();
        }
        const std::string_view message = fuzz.refusal;
        const bool fault =
            message.starts_with("ASSERT ") || message.find("Memory trasher") != std::string_view::npos;
        if (!fault) {
            return false;
        }
        std::fprintf(stderr, "fuzz: a fatal error that is no refusal of the file: %s\n",
                     fuzz.refusal.c_str());
        std::abort();
    }
    fuzz.reading = false;
    return true;
}

std::string_view last_fuzz_refusal()
{
    return fuzz.refusal;
}
