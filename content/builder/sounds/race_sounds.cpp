#include "sounds/race_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "output_staleness.h"
#include "sounds/wav_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double LOOP_PEAK = 0.5;      // loops leave room for the many that sound at once
constexpr double ONE_SHOT_PEAK = 0.7;  // crashes and clunks stand out
constexpr double EDGE_FADE = 0.004;    // seconds at both ends of a one-shot

// What a sound is made of.
enum t_recipe : int32_t {
    RECIPE_ENGINE,            // firing harmonics, crank burble and breath
    RECIPE_ENGINE_DISTORTED,  // the same, driven hard into a soft clip
    RECIPE_WHINE,             // gear mesh tones
    RECIPE_TURBO,             // whistle over rushing air
    RECIPE_AIR,               // intake roar pulsing with the firing
    RECIPE_WIND,
    RECIPE_TARMAC,
    RECIPE_KERB,
    RECIPE_GRASS,
    RECIPE_GRAVEL,
    RECIPE_WET,
    RECIPE_TYRE_TONE,  // squeak, squeal, squall
    RECIPE_CROWD,
    RECIPE_PA,
    RECIPE_SCRAPE,
    RECIPE_CRASH_LIGHT,
    RECIPE_CRASH_HEAVY,
    RECIPE_GEAR_CLUNK,
    RECIPE_GEAR_GRIND,
    RECIPE_WASTE_GATE,
    RECIPE_EXHAUST_POP,
    RECIPE_TYRE_THUD,
    RECIPE_RATTLE,
};

struct t_entry {
    t_race_sound sound;
    t_recipe recipe;
    double seconds;
    double a;  // recipe values: engine rpm, tone hertz, variant number
    double b;  // engine cylinders, tone spread
    uint32_t seed;
};

struct t_noise {
    uint32_t state;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 9) & 0x7FFF) / 16383.5 - 1.0;
    }
};

// A one-pole low-pass run twice round the loop, so that the end leads into the start.
void circular_low_pass(std::vector<double>& v, double cutoff, int32_t rate)
{
    const double k = 1.0 - std::exp(-TWO_PI * cutoff / rate);
    double y = 0.0;
    // The first pass only warms the filter on the loop's end; the second writes.
    for (double x : v) {
        y += (x - y) * k;
    }
    for (double& x : v) {
        y += (x - y) * k;
        x = y;
    }
}

// Band of noise between two corner frequencies, periodic over the loop.
std::vector<double> band_noise(std::size_t frames, double low, double high, int32_t rate, uint32_t seed)
{
    t_noise noise{seed};
    std::vector<double> white(frames);
    for (double& x : white) {
        x = noise.next();
    }
    std::vector<double> upper = white;
    circular_low_pass(upper, high, rate);
    circular_low_pass(upper, high, rate);
    std::vector<double> lower = upper;
    circular_low_pass(lower, low, rate);
    for (std::size_t i = 0; i < frames; ++i) {
        upper[i] -= lower[i];
    }
    return upper;
}

// Whole cycles in the loop: the nearest frequency that repeats exactly over its length.
double loop_frequency(double hz, double seconds)
{
    return std::max(1.0, std::round(hz * seconds)) / seconds;
}

void normalise(std::vector<double>& v, double peak)
{
    double top = 0.0;
    double mean = 0.0;
    for (double x : v) {
        mean += x;
    }
    mean /= static_cast<double>(std::max<std::size_t>(v.size(), 1));
    for (double& x : v) {
        x -= mean;
        top = std::max(top, std::fabs(x));
    }
    if (top > 0.0) {
        for (double& x : v) {
            x *= peak / top;
        }
    }
}

void engine(std::vector<double>& out, const t_entry& e, int32_t rate, bool distorted)
{
    const double seconds = e.seconds;
    const double crank = loop_frequency(e.a / 60.0, seconds);  // turns per second
    const double firing = crank * e.b / 2.0;                   // four strokes: half the cylinders a turn
    const std::vector<double> breath = band_noise(out.size(), firing * 0.5, firing * 6.0, rate, e.seed);
    t_noise noise{e.seed * 7u + 1u};
    double uneven[8];
    for (double& u : uneven) {
        u = 0.6 + 0.4 * std::fabs(noise.next());
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (int32_t h = 1; h <= 12; ++h) {
            const double level = (h % 2 == 1 ? 1.0 : 0.55) / std::pow(h, 0.9);
            v += level * std::sin(TWO_PI * firing * h * t + h * 0.7);
        }
        // The cylinders are not quite alike: a burble at the crank rate and its first multiples.
        for (int32_t h = 1; h <= 4; ++h) {
            v += 0.35 * uneven[h] / h * std::sin(TWO_PI * crank * h * t + h * 1.3);
        }
        // Each firing is a pulse: the breath swells with it.
        const double pulse = 0.5 + 0.5 * std::cos(TWO_PI * firing * t);
        v += 0.45 * breath[i] * (0.3 + pulse * pulse);
        out[i] = distorted ? std::tanh(3.5 * v) : v;
    }
    circular_low_pass(out, distorted ? 5000.0 : 3500.0, rate);
}

void tones(std::vector<double>& out, const std::vector<std::pair<double, double>>& partials, int32_t rate,
           double seconds)
{
    for (const auto& [hz, level] : partials) {
        const double f = loop_frequency(hz, seconds);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += level * std::sin(TWO_PI * f * static_cast<double>(i) / rate);
        }
    }
}

// A hit: a falling low thump plus a burst of noise, both decaying.
void hit(std::vector<double>& out, std::size_t start, double thump_hz, double thump, double crunch,
         double decay, int32_t rate, t_noise& noise)
{
    double lp = 0.0;
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = static_cast<double>(i - start) / rate;
        const double env = std::exp(-t * decay);
        if (env < 0.001) {
            break;
        }
        lp += (noise.next() - lp) * 0.35;
        out[i] += thump * env * std::sin(TWO_PI * thump_hz * (1.0 + 1.5 * std::exp(-t * 40.0)) * t) +
                  crunch * env * lp;
    }
}

std::vector<double> render(const t_entry& e)
{
    const int32_t rate = e.sound.sample_rate;
    const std::size_t frames = static_cast<std::size_t>(std::lround(e.seconds * rate));
    std::vector<double> out(frames, 0.0);
    t_noise noise{e.seed};
    switch (e.recipe) {
    case RECIPE_ENGINE:
    case RECIPE_ENGINE_DISTORTED:
        engine(out, e, rate, e.recipe == RECIPE_ENGINE_DISTORTED);
        break;
    case RECIPE_WHINE:
        tones(out, {{e.a, 1.0}, {e.a * 2.0, 0.4}, {e.a * 3.0, 0.15}}, rate, e.seconds);
        {
            const std::vector<double> hiss = band_noise(frames, e.a * 0.8, e.a * 1.3, rate, e.seed);
            for (std::size_t i = 0; i < frames; ++i) {
                out[i] += 0.3 * hiss[i];
            }
        }
        break;
    case RECIPE_TURBO: {
        tones(out, {{e.a, 0.6}, {e.a * 1.5, 0.2}}, rate, e.seconds);
        const std::vector<double> rush = band_noise(frames, 1500.0, 7000.0, rate, e.seed);
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] += 0.8 * rush[i];
        }
        break;
    }
    case RECIPE_AIR: {
        const std::vector<double> roar = band_noise(frames, 120.0, 1500.0, rate, e.seed);
        const double firing = loop_frequency(e.a / 60.0 * 4.0, e.seconds);
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] = roar[i] * (0.6 + 0.4 * std::cos(TWO_PI * firing * static_cast<double>(i) / rate));
        }
        break;
    }
    case RECIPE_WIND: {
        out = band_noise(frames, 150.0, 2500.0, rate, e.seed);
        const double gust = 1.0 / e.seconds;
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] *= 0.75 + 0.25 * std::sin(TWO_PI * gust * static_cast<double>(i) / rate);
        }
        break;
    }
    case RECIPE_TARMAC:
        out = band_noise(frames, 40.0, 700.0 * e.a, rate, e.seed);
        break;
    case RECIPE_KERB: {
        // Ridges drum under the tyre.
        const std::vector<double> rumble = band_noise(frames, 30.0, 900.0, rate, e.seed);
        const double ridges = loop_frequency(18.0, e.seconds);
        for (std::size_t i = 0; i < frames; ++i) {
            const double phase = std::fmod(ridges * static_cast<double>(i) / rate, 1.0);
            out[i] = rumble[i] * 0.5 + std::exp(-phase * 9.0) * std::sin(TWO_PI * 70.0 * phase / ridges);
        }
        break;
    }
    case RECIPE_GRASS:
        out = band_noise(frames, 300.0, 4000.0 * e.a, rate, e.seed);
        break;
    case RECIPE_GRAVEL: {
        out = band_noise(frames, 200.0, 3000.0, rate, e.seed);
        for (double& x : out) {
            x *= 0.4;
        }
        // Stones: short clicks scattered round the loop, wrapping at its end.
        for (int32_t k = 0; k < static_cast<int32_t>(e.seconds * 120.0); ++k) {
            const std::size_t at =
                static_cast<std::size_t>((noise.next() * 0.5 + 0.5) * static_cast<double>(frames - 1));
            const double level = 0.5 + 0.5 * std::fabs(noise.next());
            for (std::size_t j = 0; j < 60; ++j) {
                out[(at + j) % frames] +=
                    level * std::exp(-static_cast<double>(j) / 8.0) * (j % 2 == 0 ? 1.0 : -1.0);
            }
        }
        break;
    }
    case RECIPE_WET:
        out = band_noise(frames, 1500.0, 8000.0, rate, e.seed);
        break;
    case RECIPE_TYRE_TONE: {
        // A rubber tone with a slow wobble, over a little hiss.
        const double hz = loop_frequency(e.a, e.seconds);
        const double wobble = loop_frequency(5.0, e.seconds);
        double phase = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += TWO_PI * (hz + e.b * std::sin(TWO_PI * wobble * t)) / rate;
            out[i] = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        }
        const std::vector<double> hiss = band_noise(frames, e.a, e.a * 4.0, rate, e.seed);
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] += 0.25 * hiss[i];
        }
        break;
    }
    case RECIPE_CROWD: {
        // Many voices: a murmur band that swells and falls round the loop.
        out = band_noise(frames, 250.0, 2200.0, rate, e.seed);
        const std::vector<double> swell = band_noise(frames, 0.2, 2.0, rate, e.seed + 5u);
        double top = 1e-9;
        for (double s : swell) {
            top = std::max(top, std::fabs(s));
        }
        for (std::size_t i = 0; i < frames; ++i) {
            out[i] *= 0.65 + 0.35 * swell[i] / top;
        }
        break;
    }
    case RECIPE_PA: {
        // A distant announcer: vowel-like tones in syllables through a small horn, with echo.
        const double syllable = loop_frequency(4.0, e.seconds);
        const double voice = loop_frequency(e.a, e.seconds);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double s = std::fmod(syllable * t, 1.0);
            const double word = std::sin(TWO_PI * t / e.seconds * 3.0) > -0.3 ? 1.0 : 0.0;
            const double env = word * std::sin(std::numbers::pi * s) * std::sin(std::numbers::pi * s);
            double v = 0.0;
            for (int32_t h = 1; h <= 8; ++h) {
                const double formant = std::exp(-std::pow(
                    (voice * h - 700.0 - 300.0 * std::sin(TWO_PI * syllable * t / 4.0)) / 350.0, 2.0));
                v += formant * std::sin(TWO_PI * voice * h * t);
            }
            out[i] = env * v;
        }
        const std::size_t delay = static_cast<std::size_t>(0.23 * rate);
        std::vector<double> echoed = out;
        for (int32_t round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < frames; ++i) {
                echoed[i] = out[i] + 0.45 * echoed[(i + frames - delay) % frames];
            }
        }
        out = echoed;
        circular_low_pass(out, 2400.0, rate);
        break;
    }
    case RECIPE_SCRAPE: {
        // Metal dragged on concrete: gritty noise, rough in level, with a screech.
        const std::vector<double> grit = band_noise(frames, 600.0, 6000.0, rate, e.seed);
        const double screech = 1800.0 + 500.0 * e.a;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double rough =
                0.6 + 0.4 * std::sin(TWO_PI * (23.0 + 7.0 * e.a) * t) * std::sin(TWO_PI * 5.0 * t);
            out[i] =
                grit[i] * rough + 0.25 * std::sin(TWO_PI * screech * t + 3.0 * std::sin(TWO_PI * 9.0 * t));
            out[i] *= std::min(1.0, t / 0.03) * std::exp(-t * 2.5);
        }
        break;
    }
    case RECIPE_CRASH_LIGHT:
        hit(out, 0, 110.0 + 20.0 * e.a, 0.7, 0.8, 14.0, rate, noise);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            out[i] += 0.3 * std::exp(-t * 18.0) * std::sin(TWO_PI * (1300.0 + 210.0 * e.a) * t);
        }
        break;
    case RECIPE_CRASH_HEAVY:
        hit(out, 0, 55.0 + 8.0 * e.a, 1.0, 1.0, 5.0, rate, noise);
        hit(out, static_cast<std::size_t>((0.06 + 0.02 * e.a) * rate), 80.0, 0.5, 0.9, 7.0, rate, noise);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            out[i] += 0.2 * std::exp(-t * 6.0) * std::sin(TWO_PI * (900.0 + 130.0 * e.a) * t) * noise.next();
        }
        break;
    case RECIPE_GEAR_CLUNK:
        // The dog rings meeting: a clack and a ring of the shaft.
        hit(out, 0, e.a, 0.6, 0.5, 40.0, rate, noise);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            out[i] += 0.35 * std::exp(-t * 30.0) * std::sin(TWO_PI * e.a * 9.0 * t);
        }
        break;
    case RECIPE_GEAR_GRIND: {
        const std::vector<double> grind = band_noise(frames, 800.0, 5000.0, rate, e.seed);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double teeth = 0.5 + 0.5 * std::sin(TWO_PI * 140.0 * t);
            out[i] = grind[i] * teeth * std::min(1.0, t / 0.02) * std::exp(-t * 4.0);
        }
        break;
    }
    case RECIPE_WASTE_GATE: {
        // Boost let off: a hiss that rises and dies.
        const std::vector<double> hiss = band_noise(frames, 1200.0 + 600.0 * e.a, 9000.0, rate, e.seed);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            out[i] = hiss[i] * std::min(1.0, t / 0.015) * std::exp(-t * (6.0 + 2.0 * e.a));
        }
        break;
    }
    case RECIPE_EXHAUST_POP:
        hit(out, 0, 60.0 + 15.0 * e.a, 1.0, 0.7, 22.0 + 4.0 * e.a, rate, noise);
        break;
    case RECIPE_TYRE_THUD:
        hit(out, 0, 45.0, 1.0, 0.3, 12.0, rate, noise);
        break;
    case RECIPE_RATTLE:
        for (int32_t k = 0; k < 5 + static_cast<int32_t>(e.a); ++k) {
            const std::size_t at = static_cast<std::size_t>((0.02 + 0.035 * k + 0.01 * noise.next()) * rate);
            hit(out, at, 300.0 + 90.0 * e.a, 0.4, 0.6, 70.0, rate, noise);
        }
        break;
    }
    normalise(out, e.sound.loop ? LOOP_PEAK : ONE_SHOT_PEAK);
    if (!e.sound.loop) {
        const std::size_t fade = static_cast<std::size_t>(EDGE_FADE * rate);
        for (std::size_t i = 0; i < std::min(fade, frames); ++i) {
            const double g = static_cast<double>(i) / static_cast<double>(fade);
            out[i] *= g;
            out[frames - 1 - i] *= g;
        }
    }
    return out;
}

// The engines: make and class folder, cylinders, and which samples the make has.
struct t_engine_make {
    const char* folder;
    const char* prefix;
    double cylinders;
    const char* extra;  // "GW", "T1", "AIR" or null
    bool extra_first;
};

std::vector<t_entry> make_entries()
{
    std::vector<t_entry> list;
    uint32_t seed = 1;
    auto add = [&](const std::string& path, int32_t rate, bool loop, t_recipe recipe, double seconds,
                   double a, double b) {
        list.push_back({{path, rate, loop}, recipe, seconds, a, b, seed});
        seed += 7919u;
    };
    for (int32_t i = 1; i <= 3; ++i) {
        add("collide/scrape" + std::to_string(i) + ".wav", 22050, false, RECIPE_SCRAPE, 0.9, i, 0);
    }
    for (int32_t i = 1; i <= 3; ++i) {
        add("collide/light" + std::to_string(i) + ".wav", 22050, false, RECIPE_CRASH_LIGHT, 0.45, i, 0);
    }
    for (int32_t i = 1; i <= 3; ++i) {
        add("collide/heavy" + std::to_string(i) + ".wav", 22050, false, RECIPE_CRASH_HEAVY, 1.1, i, 0);
    }
    add("misc/gear_in.wav", 22050, false, RECIPE_GEAR_CLUNK, 0.25, 140.0, 0);
    add("misc/gear_out.wav", 22050, false, RECIPE_GEAR_CLUNK, 0.25, 110.0, 0);
    add("misc/gear_mis.wav", 22050, false, RECIPE_GEAR_GRIND, 0.5, 0, 0);
    add("misc/waste1_1.wav", 22050, false, RECIPE_WASTE_GATE, 0.5, 0, 0);
    add("misc/waste1_2.wav", 22050, false, RECIPE_WASTE_GATE, 0.6, 1, 0);
    add("misc/waste2_1.wav", 22050, false, RECIPE_WASTE_GATE, 0.45, 2, 0);
    add("misc/waste2_2.wav", 22050, false, RECIPE_WASTE_GATE, 0.55, 3, 0);
    for (int32_t i = 1; i <= 5; ++i) {
        add("misc/ex_pop" + std::to_string(i) + ".wav", 22050, false, RECIPE_EXHAUST_POP, 0.3, i, 0);
    }
    add("misc/tyrethud.wav", 22050, false, RECIPE_TYRE_THUD, 0.4, 0, 0);
    for (int32_t i = 1; i <= 4; ++i) {
        add("misc/rattle" + std::to_string(i) + ".wav", 22050, false, RECIPE_RATTLE, 0.35, i, 0);
    }
    add("miscloop/wind.wav", 22050, true, RECIPE_WIND, 2.0, 0, 0);
    add("surfaces/tarmac_i.wav", 11025, true, RECIPE_TARMAC, 1.0, 0.6, 0);
    add("surfaces/tarmac_e.wav", 11025, true, RECIPE_TARMAC, 1.0, 1.0, 0);
    add("surfaces/kerb_i.wav", 22050, true, RECIPE_KERB, 1.0, 0, 0);
    add("surfaces/kerb_e.wav", 22050, true, RECIPE_KERB, 1.0, 0, 0);
    add("surfaces/grass_i.wav", 22050, true, RECIPE_GRASS, 1.0, 0.6, 0);
    add("surfaces/grass_e.wav", 11025, true, RECIPE_GRASS, 1.0, 1.0, 0);
    add("surfaces/gravel_i.wav", 22050, true, RECIPE_GRAVEL, 1.0, 0, 0);
    add("surfaces/gravel_e.wav", 22050, true, RECIPE_GRAVEL, 1.0, 0, 0);
    add("surfaces/wet_i.wav", 22050, true, RECIPE_WET, 1.0, 0, 0);
    add("surfaces/wet_e.wav", 22050, true, RECIPE_WET, 1.0, 0, 0);
    add("surfaces/squeak.wav", 22050, true, RECIPE_TYRE_TONE, 1.0, 1400.0, 40.0);
    add("surfaces/squeal.wav", 22050, true, RECIPE_TYRE_TONE, 1.0, 1000.0, 60.0);
    add("surfaces/squall.wav", 22050, true, RECIPE_TYRE_TONE, 1.0, 700.0, 90.0);
    add("miscloop/crowd.wav", 6000, true, RECIPE_CROWD, 4.0, 0, 0);
    add("miscloop/pa1.wav", 6000, true, RECIPE_PA, 4.0, 140.0, 0);
    add("miscloop/pa2.wav", 6000, true, RECIPE_PA, 4.0, 115.0, 0);
    const t_engine_make makes[] = {
        {"audi", "lmp", 8, nullptr, false},  {"audi", "gt", 4, nullptr, false},
        {"bmw", "lmp", 12, nullptr, false},  {"bmw", "gt", 8, "gw", false},
        {"dome", "lmp", 8, nullptr, false},  {"lister", "gts", 12, nullptr, false},
        {"noble", "gt", 6, "t1", false},     {"panoz", "lmp", 8, nullptr, false},
        {"panoz", "gts", 8, nullptr, false}, {"pilbeam", "lmp", 8, nullptr, false},
        {"quaife", "gt", 8, "gw", false},    {"sintura", "gts", 4, nullptr, false},
        {"vemac", "gts", 8, "air", true},
    };
    for (const t_engine_make& make : makes) {
        const std::string stem = std::string(make.folder) + "/" + make.prefix + "_";
        auto extra = [&] {
            const std::string kind = make.extra;
            if (kind == "gw") {
                add(stem + "gw.wav", 22050, true, RECIPE_WHINE, 1.0, 900.0, 0);
            } else if (kind == "t1") {
                add(stem + "t1.wav", 22050, true, RECIPE_TURBO, 1.0, 3200.0, 0);
            } else {
                add(stem + "air.wav", 22050, true, RECIPE_AIR, 1.0, 5100.0, 0);
            }
        };
        if (make.extra != nullptr && make.extra_first) {
            extra();
        }
        // Each sample is made at the rpm the engine data names for it.
        add(stem + "b1.wav", 22050, true, RECIPE_ENGINE, 1.0, 2500.0, make.cylinders);
        add(stem + "b2.wav", 22050, true, RECIPE_ENGINE, 1.0, 6000.0, make.cylinders);
        add(stem + "b2d.wav", 22050, true, RECIPE_ENGINE_DISTORTED, 1.0, 6800.0, make.cylinders);
        if (make.extra != nullptr && !make.extra_first) {
            extra();
        }
    }
    return list;
}

const std::vector<t_entry>& entries()
{
    static const std::vector<t_entry> list = make_entries();
    return list;
}

}  // namespace

const std::vector<t_race_sound>& race_sound_list()
{
    static const std::vector<t_race_sound> list = [] {
        std::vector<t_race_sound> sounds;
        for (const t_entry& e : entries()) {
            sounds.push_back(e.sound);
        }
        return sounds;
    }();
    return list;
}

std::vector<float> render_race_sound(const t_race_sound& sound)
{
    for (const t_entry& e : entries()) {
        if (e.sound.path == sound.path) {
            const std::vector<double> samples = render(e);
            return {samples.begin(), samples.end()};
        }
    }
    return {};
}

int build_race_sounds(const fs::path& game)
{
    int failures = 0;
    for (const t_entry& e : entries()) {
        const fs::path output = game / "sounds" / e.sound.path;
        if (is_newer_than_builder(output)) {
            continue;
        }
        const std::vector<double> samples = render(e);
        const std::vector<float> mono(samples.begin(), samples.end());
        if (!write_wav_file(output, mono, 1, e.sound.sample_rate)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}
