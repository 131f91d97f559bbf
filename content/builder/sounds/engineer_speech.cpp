#include "sounds/engineer_speech.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <thread>

#include "output_staleness.h"
#include "sounds/engineer_lines.h"
#include "sounds/wav_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t VOICE_RATE = 22050;  // Hz, what the speech program writes
constexpr int32_t WAV_HEADER_BYTES = 44;
constexpr int32_t SPEAKING_RATE = 165;  // words per minute
constexpr double BAND_LOW = 320.0;      // Hz
constexpr double BAND_HIGH = 3200.0;    // Hz
constexpr double BAND_Q = 0.70710678;   // Butterworth sections
constexpr double DRIVE = 2.2;
constexpr double HISS = 0.012;
constexpr double SQUELCH_SECONDS = 0.06;
constexpr double SQUELCH_LEVEL = 0.08;
constexpr double PEAK = 0.8;
constexpr int32_t SPEECH_WORKERS = 3;

// A second-order section of the usual cookbook form.
struct t_biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

t_biquad make_pass(double hertz, bool high)
{
    const double w = 2.0 * std::numbers::pi * hertz / VOICE_RATE;
    const double alpha = std::sin(w) / (2.0 * BAND_Q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double k = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double b1 = high ? -(1.0 + c) : 1.0 - c;
    return {k / a0, b1 / a0, k / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

struct t_hiss {
    uint32_t state;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFFu) / 32768.0 - 1.0;
    }
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The clip's words spoken at 22050 Hz; empty when the speech program failed.
std::vector<float> speak(const std::string& words, const char* voice)
{
    const fs::path temporary =
        fs::temp_directory_path() /
        ("kvr_speech_" + std::to_string(::getpid()) + "_" +
         std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".txt");
    {
        std::ofstream out(temporary, std::ios::binary);
        out << words;
    }
    const std::string command = std::string("espeak-ng --stdout -s ") + std::to_string(SPEAKING_RATE) +
                                " -v " + voice + " -f '" + temporary.string() + "' 2>/dev/null";
    std::vector<uint8_t> bytes;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"); pipe != nullptr) {
        std::array<uint8_t, 65536> chunk{};
        for (std::size_t n = 0; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (::pclose(pipe) != 0) {
            bytes.clear();
        }
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    std::vector<float> samples;
    // The program writes to a pipe, so its header's sizes are placeholders: the data runs to the end.
    for (std::size_t i = WAV_HEADER_BYTES; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        samples.push_back(static_cast<float>(v) / 32768.0f);
    }
    return samples;
}

bool build_clip(const fs::path& radio, const fs::path& game, fs::file_time_type builder_time,
                int32_t language, const t_engineer_clip& clip);

}  // namespace

std::vector<t_engineer_clip> read_engineer_clips(const std::string& radio_text)
{
    std::vector<t_engineer_clip> clips;
    std::istringstream in(radio_text);
    std::string word;
    std::string kind;
    while (in >> word) {
        if (word == "RADIO_SAMPLE") {
            in >> kind;
        } else if (word == "SOUND_SAMPLE") {
            std::string sample;
            in >> sample;
            if (sample.rfind("PCR_", 0) == 0 && !kind.empty()) {
                clips.push_back({kind, lower(sample.substr(4))});
            }
        }
    }
    return clips;
}

std::string engineer_clip_words(const t_engineer_clip& clip, int32_t language)
{
    if (language < 0 || language >= ENGINEER_LANGUAGE_COUNT || clip.stem.size() < 4) {
        return {};
    }
    const int32_t variant = std::atoi(clip.stem.c_str() + clip.stem.size() - 2) - 1;
    if (variant < 0) {
        return {};
    }
    const auto l = static_cast<std::size_t>(language);
    const auto phrasing = static_cast<std::size_t>(variant % 2);
    // Two kinds that share a group's numbers have lines of their own per pair of clips.
    std::string pair = clip.stem.substr(0, clip.stem.size() - 2);
    pair += variant < 2 ? "01" : "03";
    if (const t_engineer_line* shared = find_engineer_line(pair); shared != nullptr) {
        return shared->words[l][phrasing];
    }
    const t_engineer_line* line = find_engineer_line(clip.kind);
    if (line == nullptr) {
        return {};
    }
    std::string words = line->words[l][phrasing];
    if (variant >= 2) {
        words = std::string(engineer_languages[l].openers[static_cast<std::size_t>(variant - 2) % 2]) + " " +
                words;
    }
    return words;
}

std::vector<float> apply_radio_filter(const std::vector<float>& speech, uint32_t seed)
{
    std::array<t_biquad, 4> band = {make_pass(BAND_LOW, true), make_pass(BAND_LOW, true),
                                    make_pass(BAND_HIGH, false), make_pass(BAND_HIGH, false)};
    t_hiss hiss{seed | 1u};
    const auto squelch = static_cast<std::size_t>(SQUELCH_SECONDS * VOICE_RATE);
    std::vector<double> wide;
    wide.reserve(speech.size() + 2 * squelch);
    const auto burst = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(n);
            wide.push_back(SQUELCH_LEVEL * fade * hiss.next());
        }
    };
    burst(squelch / 2);
    const double norm = std::tanh(DRIVE);
    for (const float s : speech) {
        double x = s;
        for (t_biquad& f : band) {
            x = f.step(x);
        }
        wide.push_back(std::tanh(DRIVE * x) / norm + HISS * hiss.next());
    }
    burst(squelch);
    // Half the rate: the band already ends far below the new limit.
    std::vector<float> out;
    out.reserve(wide.size() / 2);
    double peak = 0.0;
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
        const double v = 0.5 * (wide[i] + wide[i + 1]);
        peak = std::max(peak, std::fabs(v));
        out.push_back(static_cast<float>(v));
    }
    const double gain = peak > 0.0 ? PEAK / peak : 1.0;
    for (float& v : out) {
        v = static_cast<float>(v * gain);
    }
    return out;
}

int build_engineer_speech(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    const fs::path radio = content / "data" / "radio.dat";
    const std::vector<t_engineer_clip> clips = read_engineer_clips(read_file(radio));
    std::vector<std::pair<int32_t, const t_engineer_clip*>> work;
    for (int32_t language = 0; language < ENGINEER_LANGUAGE_COUNT; ++language) {
        for (const t_engineer_clip& clip : clips) {
            work.emplace_back(language, &clip);
        }
    }
    // Each clip is one run of the speech program: a few workers share them.
    std::array<int, SPEECH_WORKERS> failures{};
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < SPEECH_WORKERS; ++w) {
        workers.emplace_back([&, w] {
            for (std::size_t i = static_cast<std::size_t>(w); i < work.size(); i += SPEECH_WORKERS) {
                failures[static_cast<std::size_t>(w)] +=
                    build_clip(radio, game, builder_time, work[i].first, *work[i].second) ? 0 : 1;
            }
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    int total = 0;
    for (const int f : failures) {
        total += f;
    }
    return total;
}

namespace {

bool build_clip(const fs::path& radio, const fs::path& game, fs::file_time_type builder_time,
                int32_t language, const t_engineer_clip& clip)
{
    const t_engineer_language& lang = engineer_languages[static_cast<std::size_t>(language)];
    const std::string group = clip.stem.substr(2, clip.stem.size() - 4);
    const fs::path output = game / "sounds" / "pcr" / lang.folder / group / (clip.stem + ".adp");
    if (!is_output_stale(output, radio, builder_time)) {
        return true;
    }
    const std::string words = engineer_clip_words(clip, language);
    const std::vector<float> speech = words.empty() ? std::vector<float>{} : speak(words, lang.voice);
    if (speech.empty()) {
        std::fprintf(stderr, "kvr_builder: no speech for %s (%s)\n", output.c_str(), clip.kind.c_str());
        return false;
    }
    const uint32_t seed =
        static_cast<uint32_t>(std::hash<std::string>{}(clip.stem)) + static_cast<uint32_t>(language);
    if (!write_wav_file(output, apply_radio_filter(speech, seed), 1, ENGINEER_SPEECH_RATE)) {
        std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
        return false;
    }
    return true;
}

}  // namespace
