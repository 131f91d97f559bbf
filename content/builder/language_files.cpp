#include "language_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "output_staleness.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LANGUAGE_FOLDER = "language";
constexpr const char* SOURCE_EXTENSION = ".txt";
constexpr const char* GAME_EXTENSION = ".dat";

void put_unit(std::vector<uint8_t>& out, uint32_t unit)
{
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

void put_code_point(std::vector<uint8_t>& out, uint32_t code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        put_unit(out, 0xD800 + (code >> 10));
        put_unit(out, 0xDC00 + (code & 0x3FF));
    } else {
        put_unit(out, code);
    }
}

}  // namespace

bool encode_language_file(const std::string& utf8, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    put_unit(out, 0xFEFF);
    std::size_t at = 0;
    int line = 1;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead == '\r') {
            ++at;
            continue;
        }
        if (lead == '\n') {
            put_unit(out, '\r');
            put_unit(out, '\n');
            ++line;
            ++at;
            continue;
        }
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || at + static_cast<std::size_t>(length) > utf8.size()) {
            error = "invalid UTF-8 on line " + std::to_string(line);
            return false;
        }
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80) {
                error = "invalid UTF-8 on line " + std::to_string(line);
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        put_code_point(out, code);
        at += static_cast<std::size_t>(length);
    }
    return true;
}

int build_language_files(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    const fs::path sources = content / LANGUAGE_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    int failures = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().extension() != SOURCE_EXTENSION) {
            continue;
        }
        fs::path output = game / LANGUAGE_FOLDER / entry.path().filename();
        output.replace_extension(GAME_EXTENSION);
        if (!is_output_stale(output, entry.path(), builder_time)) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::vector<uint8_t> bytes;
        std::string error;
        if (!encode_language_file(text.str(), bytes, error)) {
            std::fprintf(stderr, "kvr_builder: %s: %s\n", entry.path().c_str(), error.c_str());
            ++failures;
            continue;
        }
        fs::create_directories(output.parent_path());
        if (!write_output_file(output, bytes)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}
