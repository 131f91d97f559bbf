#include "sounds/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double A4_FREQUENCY = 440.0;  // Hz
constexpr int32_t A4_MIDI = 69;
constexpr double PEAK_LEVEL = 0.89;     // -1 dB: room below full scale
constexpr double NOTE_ATTACK = 0.006;   // seconds
constexpr double NOTE_RELEASE = 0.06;   // seconds
constexpr double TAIL_SECONDS = 1.0;    // echoes and releases ring on after the last bar
constexpr double DRUM_ATTACK = 0.002;   // seconds: a hit rises from silence instead of stepping
constexpr double DRUM_RELEASE = 0.015;  // seconds: and falls back to it before it is cut
constexpr double FADE_IN = 0.005;       // seconds at the start of every sound
constexpr double FADE_OUT = 0.005;      // seconds at the end of a sound of single notes
constexpr double SMOOTHING = 0.35;      // one-pole low-pass on the bright waves, per sample
constexpr int32_t PAD_OCTAVE = 4;
constexpr int32_t BASS_OCTAVE = 2;
constexpr int32_t ARP_OCTAVE = 5;

enum t_wave : int32_t { WAVE_SINE, WAVE_TRIANGLE, WAVE_SQUARE, WAVE_SAW, WAVE_BELL };

struct t_wave_name {
    const char* name;
    t_wave wave;
};

constexpr t_wave_name WAVE_NAMES[] = {
    {"sine", WAVE_SINE}, {"triangle", WAVE_TRIANGLE}, {"square", WAVE_SQUARE},
    {"saw", WAVE_SAW},   {"bell", WAVE_BELL},
};

struct t_chord_kind {
    const char* suffix;
    std::array<int32_t, 4> intervals;  // semitones above the root
    int32_t count;
};

// Longest suffix first, so that "m7" is not read as "m".
constexpr t_chord_kind CHORD_KINDS[] = {
    {"maj7", {0, 4, 7, 11}, 4}, {"m7", {0, 3, 7, 10}, 4}, {"7", {0, 4, 7, 10}, 4},
    {"m", {0, 3, 7, 0}, 3},     {"", {0, 4, 7, 0}, 3},
};

struct t_note {
    double start;   // beats
    double length;  // beats
    int32_t midi;
    t_wave wave;
    double level;
    double pan;  // -1 left to 1 right
};

struct t_part {
    bool present;
    t_wave wave;
    double level;
    int32_t steps;  // per bar
    std::string order;
};

struct t_drum {
    std::string kind;
    double level;
    std::string steps;  // 'x' hits, '.' rests, spread across one bar
};

struct t_score {
    int32_t sample_rate = 44100;
    int32_t channels = 2;
    double tempo = 120.0;  // beats per minute
    int32_t beats_per_bar = 4;
    int32_t bars = 0;
    double master = 0.8;
    std::vector<std::vector<int32_t>> progression;  // chord tones as semitones above C
    t_part pad{}, bass{}, arp{};
    std::vector<t_drum> drums;
    std::vector<t_note> notes;
    double echo_beats = 0.0;
    double echo_feedback = 0.0;
};

bool parse_wave(const std::string& name, t_wave& wave)
{
    for (const t_wave_name& entry : WAVE_NAMES) {
        if (name == entry.name) {
            wave = entry.wave;
            return true;
        }
    }
    return false;
}

// "C4", "G#5", "Bb2": semitone number (MIDI), or -1.
int32_t parse_pitch_class(const std::string& text, std::size_t& used)
{
    static constexpr int32_t LETTER_SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') {
        return -1;
    }
    int32_t semitone = LETTER_SEMITONES[text[0] - 'A'];
    used = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        semitone += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    return (semitone + 12) % 12;
}

int32_t parse_note(const std::string& text)
{
    std::size_t used = 0;
    const int32_t pitch = parse_pitch_class(text, used);
    if (pitch < 0 || used >= text.size() || text[used] < '0' || text[used] > '8') {
        return -1;
    }
    return (text[used] - '0' + 1) * 12 + pitch;
}

bool parse_chord(const std::string& text, std::vector<int32_t>& tones)
{
    std::size_t used = 0;
    const int32_t root = parse_pitch_class(text, used);
    if (root < 0) {
        return false;
    }
    const std::string suffix = text.substr(used);
    for (const t_chord_kind& kind : CHORD_KINDS) {
        if (suffix == kind.suffix) {
            tones.clear();
            for (int32_t i = 0; i < kind.count; ++i) {
                tones.push_back(root + kind.intervals[static_cast<std::size_t>(i)]);
            }
            return true;
        }
    }
    return false;
}

bool parse_score(const std::string& text, t_score& score, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A comment starts with '#' at the start of a word; "G#5" is a note.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) {
            continue;
        }
        bool ok = true;
        if (key == "rate") {
            ok = static_cast<bool>(words >> score.sample_rate) && score.sample_rate >= 8000;
        } else if (key == "channels") {
            ok = static_cast<bool>(words >> score.channels) && (score.channels == 1 || score.channels == 2);
        } else if (key == "tempo") {
            ok = static_cast<bool>(words >> score.tempo) && score.tempo > 0.0;
        } else if (key == "beats") {
            ok = static_cast<bool>(words >> score.beats_per_bar) && score.beats_per_bar > 0;
        } else if (key == "bars") {
            ok = static_cast<bool>(words >> score.bars) && score.bars >= 0;
        } else if (key == "master") {
            ok = static_cast<bool>(words >> score.master) && score.master > 0.0 && score.master <= 1.0;
        } else if (key == "progression") {
            std::string chord;
            while (ok && words >> chord) {
                std::vector<int32_t> tones;
                ok = parse_chord(chord, tones);
                score.progression.push_back(tones);
            }
        } else if (key == "pad" || key == "bass" || key == "arp") {
            t_part& part = key == "pad" ? score.pad : key == "bass" ? score.bass : score.arp;
            std::string wave;
            ok = static_cast<bool>(words >> wave >> part.level) && parse_wave(wave, part.wave);
            part.steps = 1;
            if (key != "pad") {
                ok = ok && static_cast<bool>(words >> part.steps) && part.steps > 0;
            }
            if (key == "arp") {
                ok = ok && static_cast<bool>(words >> part.order) &&
                     (part.order == "up" || part.order == "down" || part.order == "updown");
            }
            part.present = ok;
        } else if (key == "drum") {
            t_drum drum;
            ok = static_cast<bool>(words >> drum.kind >> drum.level >> drum.steps) &&
                 (drum.kind == "kick" || drum.kind == "snare" || drum.kind == "hat");
            score.drums.push_back(drum);
        } else if (key == "note") {
            t_note note{0, 0, 0, WAVE_SINE, 0, 0};
            std::string pitch, wave;
            ok = static_cast<bool>(words >> note.start >> note.length >> pitch >> wave >> note.level) &&
                 parse_wave(wave, note.wave) && (note.midi = parse_note(pitch)) >= 0 && note.length > 0.0;
            words >> note.pan;
            score.notes.push_back(note);
        } else if (key == "echo") {
            ok = static_cast<bool>(words >> score.echo_beats >> score.echo_feedback) &&
                 score.echo_beats > 0.0 && score.echo_feedback >= 0.0 && score.echo_feedback < 0.9;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (score.bars > 0 && score.progression.empty()) {
        error = "bars without a progression";
        return false;
    }
    return true;
}

double frequency_of(int32_t midi)
{
    return A4_FREQUENCY * std::pow(2.0, static_cast<double>(midi - A4_MIDI) / 12.0);
}

double oscillator(t_wave wave, double phase)  // phase in cycles
{
    const double p = phase - std::floor(phase);
    switch (wave) {
    case WAVE_SINE:
        return std::sin(TWO_PI * p);
    case WAVE_TRIANGLE:
        return 1.0 - 4.0 * std::fabs(p - 0.5);
    case WAVE_SQUARE:
        return p < 0.5 ? 0.7 : -0.7;
    case WAVE_SAW:
        return 2.0 * p - 1.0;
    case WAVE_BELL:
        // Its upper partials are not whole multiples: they take the unwrapped phase, or every
        // cycle would end in a step.
        return std::sin(TWO_PI * p) + 0.3 * std::sin(TWO_PI * 2.76 * phase) +
               0.15 * std::sin(TWO_PI * 5.4 * phase);
    }
    return 0.0;
}

// The game's synthesis is repeatable: a fixed linear congruential noise source.
struct t_noise {
    uint32_t state = 22222;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 9) & 0x7FFF) / 16383.5 - 1.0;
    }
};

struct t_mix {
    std::vector<double> left, right;
    int32_t rate;

    void add(std::size_t frame, double value, double pan)
    {
        if (frame >= left.size()) {
            return;
        }
        // Constant-power pan.
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * TWO_PI / 8.0;
        left[frame] += value * std::cos(angle);
        right[frame] += value * std::sin(angle);
    }
};

void render_note(t_mix& mix, const t_note& note, double seconds_per_beat)
{
    const double start = note.start * seconds_per_beat;
    const double length = note.length * seconds_per_beat;
    const double frequency = frequency_of(note.midi);
    const bool decaying = note.wave == WAVE_BELL;
    const std::size_t first = static_cast<std::size_t>(start * mix.rate);
    const std::size_t count = static_cast<std::size_t>((length + NOTE_RELEASE) * mix.rate);
    const bool bright = note.wave == WAVE_SQUARE || note.wave == WAVE_SAW;
    double smoothed = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.rate;
        double envelope = std::min(1.0, t / NOTE_ATTACK);
        if (t > length) {
            envelope *= std::max(0.0, 1.0 - (t - length) / NOTE_RELEASE);
        }
        if (decaying) {
            envelope *= std::exp(-t * 9.0);
        }
        double value = oscillator(note.wave, frequency * t);
        if (bright) {
            smoothed += (value - smoothed) * SMOOTHING;
            value = smoothed;
        }
        mix.add(first + i, value * envelope * note.level, note.pan);
    }
}

void render_drum(t_mix& mix, const std::string& kind, double level, double start, t_noise& noise)
{
    const std::size_t first = static_cast<std::size_t>(start * mix.rate);
    const double duration = kind == "kick" ? 0.35 : kind == "snare" ? 0.2 : 0.05;  // seconds
    const std::size_t count = static_cast<std::size_t>(duration * mix.rate);
    double phase = 0.0;
    double previous_noise = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.rate;
        double value = 0.0;
        if (kind == "kick") {
            const double frequency = 45.0 + 110.0 * std::exp(-t * 30.0);  // Hz, a falling thump
            phase += frequency / mix.rate;
            value = std::sin(TWO_PI * phase) * std::exp(-t * 9.0);
        } else if (kind == "snare") {
            const double tone = std::sin(TWO_PI * 185.0 * t) * std::exp(-t * 25.0);
            value = (0.6 * noise.next() * std::exp(-t * 18.0) + 0.4 * tone);
        } else {
            const double white = noise.next();
            value = (white - previous_noise) * 0.5 * std::exp(-t * 70.0);  // high-passed noise
            previous_noise = white;
        }
        const double remaining = duration - t;
        const double envelope = std::min({1.0, t / DRUM_ATTACK, remaining / DRUM_RELEASE});
        mix.add(first + i, value * envelope * level, kind == "hat" ? 0.25 : 0.0);
    }
}

// 0 at x = 0, rising smoothly to 1 at x = 1.
double raised_cosine(double x)
{
    return 0.5 - 0.5 * std::cos(0.5 * TWO_PI * std::clamp(x, 0.0, 1.0));
}

void add_arrangement(const t_score& score, std::vector<t_note>& notes)
{
    const double bar_beats = score.beats_per_bar;
    for (int32_t bar = 0; bar < score.bars; ++bar) {
        const std::vector<int32_t>& chord =
            score.progression[static_cast<std::size_t>(bar) % score.progression.size()];
        const double bar_start = bar * bar_beats;
        if (score.pad.present) {
            for (std::size_t i = 0; i < chord.size(); ++i) {
                const double pan =
                    chord.size() > 1 ? -0.5 + static_cast<double>(i) / (chord.size() - 1) : 0.0;
                notes.push_back({bar_start, bar_beats, (PAD_OCTAVE + 1) * 12 + chord[i], score.pad.wave,
                                 score.pad.level, pan});
            }
        }
        if (score.bass.present) {
            const double step = bar_beats / score.bass.steps;
            for (int32_t s = 0; s < score.bass.steps; ++s) {
                // Root, with every fourth step up an octave for movement.
                const int32_t octave = (s % 4 == 3) ? 1 : 0;
                notes.push_back({bar_start + s * step, step * 0.8, (BASS_OCTAVE + 1 + octave) * 12 + chord[0],
                                 score.bass.wave, score.bass.level, 0.0});
            }
        }
        if (score.arp.present) {
            const double step = bar_beats / score.arp.steps;
            const int32_t n = static_cast<int32_t>(chord.size());
            for (int32_t s = 0; s < score.arp.steps; ++s) {
                int32_t index = s % n;
                if (score.arp.order == "down") {
                    index = n - 1 - index;
                } else if (score.arp.order == "updown") {
                    const int32_t cycle = 2 * n - 2;
                    const int32_t k = s % cycle;
                    index = k < n ? k : cycle - k;
                }
                notes.push_back({bar_start + s * step, step * 0.9,
                                 (ARP_OCTAVE + 1) * 12 + chord[static_cast<std::size_t>(index)],
                                 score.arp.wave, score.arp.level, s % 2 == 0 ? 0.35 : -0.35});
            }
        }
    }
}

}  // namespace

bool render_sound_score(const std::string& text, t_rendered_sound& sound, std::string& error)
{
    t_score score;
    if (!parse_score(text, score, error)) {
        return false;
    }
    std::vector<t_note> notes = score.notes;
    add_arrangement(score, notes);
    const double seconds_per_beat = 60.0 / score.tempo;
    double end_beats = static_cast<double>(score.bars) * score.beats_per_bar;
    for (const t_note& note : notes) {
        end_beats = std::max(end_beats, note.start + note.length);
    }
    if (end_beats <= 0.0) {
        error = "the score holds no sound";
        return false;
    }
    const double tail = score.bars > 0 ? TAIL_SECONDS : NOTE_RELEASE;
    const std::size_t frames =
        static_cast<std::size_t>((end_beats * seconds_per_beat + tail) * score.sample_rate);
    t_mix mix{std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0), score.sample_rate};
    for (const t_note& note : notes) {
        render_note(mix, note, seconds_per_beat);
    }
    t_noise noise;
    for (int32_t bar = 0; bar < score.bars; ++bar) {
        for (const t_drum& drum : score.drums) {
            const double step =
                static_cast<double>(score.beats_per_bar) / static_cast<double>(drum.steps.size());
            for (std::size_t s = 0; s < drum.steps.size(); ++s) {
                if (drum.steps[s] == 'x') {
                    const double beat = bar * score.beats_per_bar + static_cast<double>(s) * step;
                    render_drum(mix, drum.kind, drum.level, beat * seconds_per_beat, noise);
                }
            }
        }
    }
    if (score.echo_beats > 0.0) {
        // A ping-pong echo: each side feeds the other after the delay.
        const std::size_t delay =
            static_cast<std::size_t>(score.echo_beats * seconds_per_beat * score.sample_rate);
        for (std::size_t i = delay; i < frames; ++i) {
            const double from_left = mix.left[i - delay];
            const double from_right = mix.right[i - delay];
            mix.left[i] += from_right * score.echo_feedback;
            mix.right[i] += from_left * score.echo_feedback;
        }
    }
    // A sound starts and ends at silence, whatever rings at its edges.
    const std::size_t fade_in = std::min(frames, static_cast<std::size_t>(FADE_IN * score.sample_rate));
    const double fade_out_seconds = score.bars > 0 ? TAIL_SECONDS : FADE_OUT;
    const std::size_t fade_out =
        std::min(frames, static_cast<std::size_t>(fade_out_seconds * score.sample_rate));
    for (std::size_t i = 0; i < frames; ++i) {
        double gain = 1.0;
        if (i < fade_in) {
            gain *= raised_cosine(static_cast<double>(i) / static_cast<double>(fade_in));
        }
        if (frames - i <= fade_out) {
            gain *= raised_cosine(static_cast<double>(frames - 1 - i) / static_cast<double>(fade_out));
        }
        mix.left[i] *= gain;
        mix.right[i] *= gain;
    }
    sound.channels = score.channels;
    sound.sample_rate = score.sample_rate;
    sound.samples.clear();
    sound.samples.reserve(frames * static_cast<std::size_t>(score.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        if (score.channels == 1) {
            // A centred voice keeps its level in mono.
            sound.samples.push_back(static_cast<float>((mix.left[i] + mix.right[i]) * std::sqrt(0.5)));
        } else {
            sound.samples.push_back(static_cast<float>(mix.left[i]));
            sound.samples.push_back(static_cast<float>(mix.right[i]));
        }
    }
    float peak = 0.0f;
    for (float sample : sound.samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    const float gain = peak > 0.0f ? static_cast<float>(PEAK_LEVEL * score.master) / peak : 0.0f;
    for (float& sample : sound.samples) {
        sample *= gain;
    }
    return true;
}
