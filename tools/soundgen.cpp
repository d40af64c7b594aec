// soundgen: writes every sound of Tolva as a 16-bit PCM WAV at 44.1 kHz.
//
//   soundgen OUTDIR            writes OUTDIR/0.wav .. 14.wav, correct_guess.wav, wrong_guess.wav
//   soundgen OUTDIR --report   the same, then prints level, length and brightness of every file
//
// Everything is synthesised here from sines, envelopes and one fixed-seed noise generator, so
// every run writes the same bytes. Loudness is matched on a K-weighted scale (a +4 dB shelf above
// ~1.7 kHz and a 38 Hz high-pass, the usual weighting for perceived loudness): every click and both
// guess sounds are scaled so that their loudest 100 ms window has the same weighted power
// (kOneShotLoudness); the music is scaled so that its mean weighted power sits well below that
// (kMusicLoudness), under the clicks. Nothing is allowed to peak above -1 dBFS: the program fails
// rather than clip. One-shots start from silence and end in a raised-cosine fade to zero.
//
// The sounds:
//   0  music. 126 BPM, 16 bars of 4/4 in C major (exactly 1,344,000 frames, 30.5 s, stereo).
//      Bars 1-8:  C G Am F | C G F G.   Bars 9-16: Am F C G | Dm F G G7.
//      A mellow FM "electric piano" melody (chord tones on the beats, passing notes between), a
//      dotted-eighth ping-pong echo on it; offbeat FM keys stabs; a soft detuned pad sustaining
//      each chord into the next; a round bass (sine with a little 2nd and 3rd harmonic, so that
//      phone speakers still carry it) bouncing root / octave / fifth in eighths; a soft kick on 1
//      and 3 (and a push on the "and" of 2 every other bar), a gentle clap on 2 and 4 with a
//      small fill closing each half, and quiet sixteenth hats accented on the offbeats.
//      A light room reverb on a send bus. Every voice is rendered onto a circular buffer (a tail
//      that passes the end continues at the start), and the echo and the reverb run twice round
//      the loop so that their state at the start is what the end leaves: the file is one period
//      of a periodic signal and loops without a seam.
//   1  return: a soft sine blip gliding down from A5 to D5 (~0.2 s).
//   2  level select: a bright confirm, two FM bell strokes rising a fifth, C6 then G6.
//   3  arrow right: a rising pair A5 -> E6 of short mallet notes over an upward noise swish.
//   4  arrow left: the mirror of 3, E6 -> A5 over a downward swish.
//   5..8  the hint chimes, one family of bell tones (partials 1, 2, 3 and slightly stretched
//      4.07 and 5.4) that grows with the value of the hint: 5 description hint, one stroke of G5
//      with two partials; 6 company hint, G5 C6 with three; 7 letters hint, G5 C6 E6 with four;
//      8 solution hint, G5 C6 E6 G6 with five and a high sparkle. Each top note is higher and each
//      tone richer than the one before.
//   9  letter keys: a very short (50 ms) soft woody tick, a damped sine near 1.2 kHz with a
//      slight downward pitch and a weak inharmonic partial; no noise, nothing sharp, so it stays
//      pleasant when heard hundreds of times.
//   10 erase: a lower "thock", a damped 320 -> 210 Hz body with a woody 2.4x partial and a
//      tiny low-passed noise tap at the attack.
//   11 coin-shop reset item: the shop's coin timbre (a soft square: odd harmonics 1, 3, 5, 7
//      with faster decays for the upper ones) falling E6 -> B5, the reverse of the coin.
//   12 coin-shop video item: the coin, B5 then a ringing E6.
//   13 unused: a neutral steady sine blip at E5.
//   14 general button: a neutral soft "pop", a sine bubble rising 300 -> 700 Hz in ~20 ms.
//   correct_guess: a happy C major arpeggio C5 E5 G5 C6 in FM keys, landing on a ringing
//      C6 E6 G6 bell chord over a soft C4, with two glockenspiel sparkles (G6, C7) and a short
//      room tail (~1.1 s).
//   wrong_guess: a gentle "nope": two soft triangle-like notes falling a major third, E5 then
//      C5, the second sagging a little in pitch as it fades (~0.52 s).

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Loudness targets, in dB of K-weighted power relative to a full-scale square wave.
constexpr double kOneShotLoudness = -15.0;
constexpr double kMusicLoudness = -26.0;
constexpr double kPeakLimit = 0.891;  // -1 dBFS
// Loudness of a short sound is taken over its loudest 100 ms, about the time over which the ear
// adds up a sound's energy into one impression of loudness.
constexpr double kLoudnessWindow = 0.1;

using Buffer = std::vector<double>;

std::size_t frames_of(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

double seconds_of(std::size_t frame) { return static_cast<double>(frame) / kRate; }

double hz_of(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// "C4" is 60; sharps and flats as "F#4", "Bb3".
int midi_of(std::string_view name) {
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    std::size_t i = 0;
    int note = kSteps.at(static_cast<std::size_t>(name.at(i++) - 'A'));
    if (name.at(i) == '#') {
        ++note;
        ++i;
    } else if (name.at(i) == 'b') {
        --note;
        ++i;
    }
    const int octave = name.at(i) - '0';
    return 12 * (octave + 1) + note;
}

// Fixed-seed xorshift32: the only source of randomness.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Two-pole state-variable filter (trapezoidal integration); low, band and high outputs.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    void set(double cutoff_hz, double q) {
        g_ = std::tan(kPi * cutoff_hz / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    Out tick(double v0) {
        const double v3 = v0 - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, v0 - k_ * v1 - v2};
    }

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Biquad in direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double tick(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// ---------------------------------------------------------------- envelopes and oscillators

// Raised-cosine rise from 0 to 1 over `seconds`.
double rise(double t, double seconds) { return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / seconds); }

double decay(double t, double tau) { return std::exp(-t / tau); }

// 1 while the note is held, then a raised-cosine release.
double gate(double t, double held, double release) {
    if (t <= held) return 1.0;
    if (t >= held + release) return 0.0;
    return 0.5 + 0.5 * std::cos(kPi * (t - held) / release);
}

// Phase (radians) of a tone gliding exponentially from f0 to f1 with time constant tau.
double glide_phase(double t, double f0, double f1, double tau) {
    return kTwoPi * (f1 * t + (f0 - f1) * tau * (1.0 - std::exp(-t / tau)));
}

// FM pair with carrier and modulator at the same pitch: an electric-piano-like tone whose
// brightness (the modulation index) falls from `bright` to `mellow` with time constant `tau`.
double fm_tone(double t, double hz, double bright, double mellow, double tau) {
    const double index = mellow + (bright - mellow) * std::exp(-t / tau);
    const double phase = kTwoPi * hz * t;
    return std::sin(phase + index * std::sin(phase));
}

struct Partial {
    double ratio, amp, tau;
};

// A sum of decaying partials; partials above 18 kHz are left out.
double partials(double t, double hz, std::span<const Partial> list) {
    double sum = 0.0;
    for (const Partial &p : list) {
        if (p.ratio * hz > 18000.0) continue;
        sum += p.amp * std::exp(-t / p.tau) * std::sin(kTwoPi * p.ratio * hz * t);
    }
    return sum;
}

// Renders voice(t) for `seconds`, the last 5 ms fading to zero so no voice ends on a step.
template <class Voice>
Buffer render(double seconds, Voice &&voice) {
    const std::size_t n = frames_of(seconds);
    const std::size_t fade = std::min<std::size_t>(frames_of(0.005), n);
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = voice(seconds_of(i));
        if (i + fade >= n) v *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(n - 1 - i) / static_cast<double>(fade));
        out[i] = v;
    }
    return out;
}

// Adds `voice` × gain into `bus` from frame `start`: round the end of the bus when `wrap`
// (the music loop), cut at the end otherwise.
void mix_into(Buffer &bus, const Buffer &voice, std::size_t start, double gain, bool wrap) {
    const std::size_t n = bus.size();
    for (std::size_t i = 0; i < voice.size(); ++i) {
        std::size_t at = start + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        bus[at] += gain * voice[i];
    }
}

// ---------------------------------------------------------------- loudness

// The loudness weighting: a high shelf (+4 dB above ~1.7 kHz) then a 38 Hz high-pass.
Buffer k_weighted_power(const Buffer &x) {
    Biquad shelf{}, highpass{};
    {
        const double gain_db = 3.99984385397, q = 0.7071752369554193, fc = 1681.974450955533;
        const double a = std::pow(10.0, gain_db / 40.0);
        const double w0 = kTwoPi * fc / kRate, cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        const double sa = 2.0 * std::sqrt(a) * alpha;
        const double a0 = (a + 1) - (a - 1) * cw + sa;
        shelf.b0 = a * ((a + 1) + (a - 1) * cw + sa) / a0;
        shelf.b1 = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
        shelf.b2 = a * ((a + 1) + (a - 1) * cw - sa) / a0;
        shelf.a1 = 2 * ((a - 1) - (a + 1) * cw) / a0;
        shelf.a2 = ((a + 1) - (a - 1) * cw - sa) / a0;
    }
    {
        const double q = 0.5003270373253953, fc = 38.13547087613982;
        const double w0 = kTwoPi * fc / kRate, cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1 + alpha;
        highpass.b0 = (1 + cw) / 2 / a0;
        highpass.b1 = -(1 + cw) / a0;
        highpass.b2 = (1 + cw) / 2 / a0;
        highpass.a1 = -2 * cw / a0;
        highpass.a2 = (1 - alpha) / a0;
    }
    Buffer out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = highpass.tick(shelf.tick(x[i]));
        out[i] = y * y;
    }
    return out;
}

double power_db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)) + 3.0103; }

// Loudest window of the mean weighted power of the channels; a sound shorter than the window
// counts as its energy spread over the window.
double momentary_loudness(std::span<const Buffer> channels) {
    const std::size_t window = frames_of(kLoudnessWindow);
    Buffer power(channels[0].size(), 0.0);
    for (const Buffer &c : channels) {
        const Buffer p = k_weighted_power(c);
        for (std::size_t i = 0; i < p.size(); ++i) power[i] += p[i] / static_cast<double>(channels.size());
    }
    double sum = 0.0, best = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        sum += power[i];
        if (i >= window) sum -= power[i - window];
        best = std::max(best, sum);
    }
    return power_db(best / static_cast<double>(window));
}

// Mean weighted power of the channels over the whole buffer.
double mean_loudness(std::span<const Buffer> channels) {
    double sum = 0.0;
    for (const Buffer &c : channels)
        for (double p : k_weighted_power(c)) sum += p;
    return power_db(sum / static_cast<double>(channels.size() * channels[0].size()));
}

double peak_of(std::span<const Buffer> channels) {
    double peak = 0.0;
    for (const Buffer &c : channels)
        for (double v : c) peak = std::max(peak, std::abs(v));
    return peak;
}

void scale(std::span<Buffer> channels, double gain) {
    for (Buffer &c : channels)
        for (double &v : c) v *= gain;
}

// ---------------------------------------------------------------- the music

constexpr int kBeat = 21000;  // frames per beat at 126 BPM
constexpr int kEighth = kBeat / 2;
constexpr int kBars = 16;
constexpr std::size_t kLoopFrames = std::size_t{kBars} * 4 * kBeat;
constexpr double kEighthSeconds = static_cast<double>(kEighth) / kRate;

std::size_t at_eighth(int bar, double eighth) {
    return static_cast<std::size_t>(std::lround((bar * 8 + eighth) * kEighth));
}

struct Chord {
    int bass;
    std::vector<int> notes;
};

// The words of `text` split at `sep` (and at spaces when `sep` is a space), empty ones left out.
// The tool reads and writes without iostreams: built for the browser, their virtual calls through
// the function table were where WebKit's optimising tier failed ("Out of bounds call_indirect") on
// about one page load in twenty; without them the module makes 20 indirect calls where it made 397.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(sep, at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (!word.empty()) out.push_back(word);
        at = end + 1;
    }
    return out;
}

std::vector<int> parse_notes(std::string_view text) {
    std::vector<int> notes;
    for (std::string_view name : split(text, ' ')) notes.push_back(midi_of(name));
    return notes;
}

struct Note {
    int midi;
    double start, length;  // in eighths within the bar
};

// "G5 0 1, E5 1 1": note, start and length in eighths.
std::vector<Note> parse_line(std::string_view text) {
    std::vector<Note> notes;
    for (std::string_view item : split(text, ',')) {
        const std::vector<std::string_view> fields = split(item, ' ');
        const std::string start(fields.at(1)), length(fields.at(2));
        notes.push_back(
            {midi_of(fields.at(0)), std::strtod(start.c_str(), nullptr), std::strtod(length.c_str(), nullptr)});
    }
    return notes;
}

struct Stereo {
    Buffer left, right;
};

std::pair<double, double> pan_gains(double pan) {  // -1 left .. +1 right, equal power
    const double angle = (pan + 1.0) * kPi / 4.0;
    return {std::cos(angle) * std::sqrt(2.0), std::sin(angle) * std::sqrt(2.0)};
}

struct MusicBus {
    Stereo dry{Buffer(kLoopFrames), Buffer(kLoopFrames)};
    Buffer reverb_send = Buffer(kLoopFrames);
    Buffer echo_send = Buffer(kLoopFrames);

    void add(const Buffer &voice, std::size_t start, double gain, double pan, double reverb, double echo = 0.0) {
        const auto [l, r] = pan_gains(pan);
        mix_into(dry.left, voice, start, gain * l, true);
        mix_into(dry.right, voice, start, gain * r, true);
        if (reverb > 0.0) mix_into(reverb_send, voice, start, gain * reverb, true);
        if (echo > 0.0) mix_into(echo_send, voice, start, gain * echo, true);
    }
};

// A small Schroeder/Moorer room: damped feedback combs in parallel, then allpasses; the right
// channel uses slightly longer delays for width.
class Room {
public:
    explicit Room(int spread) {
        for (int d : {1116, 1188, 1277, 1356}) combs_.push_back(Comb(static_cast<std::size_t>(d + spread)));
        for (int d : {556, 441}) allpasses_.push_back(Allpass(static_cast<std::size_t>(d + spread)));
    }
    double tick(double x) {
        double sum = 0.0;
        for (Comb &c : combs_) sum += c.tick(x);
        sum *= 0.25;
        for (Allpass &a : allpasses_) sum = a.tick(sum);
        return sum;
    }

private:
    struct Comb {
        explicit Comb(std::size_t n) : line(n, 0.0) {}
        Buffer line;
        std::size_t pos = 0;
        double store = 0.0;
        double tick(double x) {
            const double out = line[pos];
            store = out * 0.75 + store * 0.25;  // damping: the tail darkens as it fades
            line[pos] = x + store * 0.80;
            pos = (pos + 1) % line.size();
            return out;
        }
    };
    struct Allpass {
        explicit Allpass(std::size_t n) : line(n, 0.0) {}
        Buffer line;
        std::size_t pos = 0;
        double tick(double x) {
            const double delayed = line[pos];
            line[pos] = x + delayed * 0.5;
            pos = (pos + 1) % line.size();
            return delayed - x;
        }
    };
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

// Runs `tick` twice round a loop and keeps the second pass: the state it starts the kept pass
// with is the state the end of the loop leaves, so the output is periodic too.
template <class Tick>
Buffer around_loop(const Buffer &in, Tick &&tick) {
    Buffer out(in.size());
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = tick(in[i]);
    return out;
}

Stereo make_music() {
    MusicBus bus;

    const std::array<Chord, kBars> chords = {{
        {midi_of("C3"), parse_notes("C4 E4 G4")},
        {midi_of("G2"), parse_notes("B3 D4 G4")},
        {midi_of("A2"), parse_notes("A3 C4 E4")},
        {midi_of("F2"), parse_notes("A3 C4 F4")},
        {midi_of("C3"), parse_notes("C4 E4 G4")},
        {midi_of("G2"), parse_notes("B3 D4 G4")},
        {midi_of("F2"), parse_notes("A3 C4 F4")},
        {midi_of("G2"), parse_notes("B3 D4 G4")},
        {midi_of("A2"), parse_notes("A3 C4 E4")},
        {midi_of("F2"), parse_notes("A3 C4 F4")},
        {midi_of("C3"), parse_notes("C4 E4 G4")},
        {midi_of("G2"), parse_notes("B3 D4 G4")},
        {midi_of("D3"), parse_notes("A3 D4 F4")},
        {midi_of("F2"), parse_notes("A3 C4 F4")},
        {midi_of("G2"), parse_notes("B3 D4 G4")},
        {midi_of("G2"), parse_notes("B3 D4 F4 G4")},
    }};

    const std::array<const char *, kBars> melody = {{
        "G5 0 1, E5 1 1, G5 2 2, C6 4 2, B5 6 1, A5 7 1",
        "G5 0 3, D5 3 1, G5 4 3",
        "A5 0 1, C6 1 1, E6 2 2, D6 4 1, C6 5 1, B5 6 1, A5 7 1",
        "A5 0 3, G5 3 1, F5 4 2, E5 6 2",
        "G5 0 1, E5 1 1, G5 2 2, C6 4 2, B5 6 1, A5 7 1",
        "G5 0 1, A5 1 1, B5 2 2, D6 4 2, B5 6 2",
        "C6 0 3, A5 3 1, F5 4 2, A5 6 1, C6 7 1",
        "B5 0 2, A5 2 1, G5 3 1, D5 4 4",
        "E5 0 2, A5 2 2, C6 4 2, E6 6 2",
        "D6 0 1, C6 1 1, A5 2 2, F5 4 3, A5 7 1",
        "G5 0 2, E5 2 1, G5 3 1, C6 4 4",
        "B5 0 2, D6 2 2, B5 4 1, A5 5 1, G5 6 2",
        "A5 0 2, F5 2 1, A5 3 1, D6 4 2, C6 6 1, A5 7 1",
        "C6 0 2, A5 2 1, F5 3 1, A5 4 2, C6 6 2",
        "D6 0 3, C6 3 1, B5 4 2, A5 6 2",
        "G5 0 2, F5 2 1, D5 3 1, B4 4 2, D5 6 1, F5 7 1",
    }};

    // Drum hits, rendered once and placed on the grid.
    Noise noise(0x7017A5u);
    const Buffer kick = [&] {
        Svf lp;
        lp.set(2500.0, 0.7);
        return render(0.32, [&](double t) {
            const double body = std::sin(glide_phase(t, 150.0, 50.0, 0.035)) * rise(t, 0.001) * decay(t, 0.12);
            const double tap = lp.tick(noise.next()).low * decay(t, 0.004);
            return body + 0.25 * tap;
        });
    }();
    const Buffer clap = [&] {
        Svf bp;
        bp.set(1700.0, 0.9);
        return render(0.25, [&](double t) {
            const double air = bp.tick(noise.next()).band * rise(t, 0.0015) * decay(t, 0.06);
            const double body = std::sin(kTwoPi * 200.0 * t) * rise(t, 0.001) * decay(t, 0.035);
            return 1.6 * air + 0.35 * body;
        });
    }();
    const Buffer hat = [&] {
        Svf hp;
        hp.set(7500.0, 0.7);
        return render(0.07, [&](double t) { return hp.tick(noise.next()).high * rise(t, 0.0007) * decay(t, 0.016); });
    }();

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord &chord = chords[static_cast<std::size_t>(bar)];

        // Melody: FM keys, bright at the strike, mellowing; a slight echo and room.
        for (const Note &n : parse_line(melody[static_cast<std::size_t>(bar)])) {
            const double held = n.length * kEighthSeconds * 0.92;
            const double hz = hz_of(n.midi);
            const Buffer v = render(held + 0.09, [&](double t) {
                return fm_tone(t, hz, 1.5, 0.35, 0.11) * rise(t, 0.004) * decay(t, 0.6) * gate(t, held, 0.09);
            });
            bus.add(v, at_eighth(bar, n.start), 0.27, 0.12, 0.30, 0.40);
        }

        // Offbeat keys stabs.
        for (int k = 0; k < 4; ++k) {
            const double held = 0.6 * kEighthSeconds;
            for (int m : chord.notes) {
                const double hz = hz_of(m);
                const Buffer v = render(held + 0.06, [&](double t) {
                    return fm_tone(t, hz, 0.9, 0.2, 0.05) * rise(t, 0.003) * decay(t, 0.16) * gate(t, held, 0.06);
                });
                bus.add(v, at_eighth(bar, 2 * k + 1), k % 2 == 0 ? 0.15 : 0.12, -0.35, 0.25);
            }
        }

        // Pad: two voices detuned by +-5 cents, one each side, held through the bar and released
        // into the next.
        for (int m : chord.notes) {
            const double held = 8 * kEighthSeconds;
            for (int side = -1; side <= 1; side += 2) {
                const double hz = hz_of(m + 0.05 * side);
                const Buffer v = render(held + 0.5, [&](double t) {
                    const double phase = kTwoPi * hz * t;
                    return (std::sin(phase) + 0.08 * std::sin(3 * phase)) * rise(t, 0.3) * gate(t, held, 0.5);
                });
                bus.add(v, at_eighth(bar, 0), 0.022, 0.7 * side, 0.4);
            }
        }

        // Bass: root, root, octave, root, fifth, octave.
        struct BassHit {
            int offset;
            double start, length, gain;
        };
        static constexpr std::array<BassHit, 6> kBassLine = {{
            {0, 0, 1.5, 1.0},
            {0, 2, 0.8, 0.8},
            {12, 3, 0.8, 0.7},
            {0, 4, 1.5, 0.9},
            {7, 6, 0.8, 0.8},
            {12, 7, 0.8, 0.6},
        }};
        for (const BassHit &b : kBassLine) {
            const double held = b.length * kEighthSeconds;
            const double hz = hz_of(chord.bass + b.offset);
            const Buffer v = render(held + 0.04, [&](double t) {
                const double phase = kTwoPi * hz * t;
                const double wave = std::sin(phase) + 0.4 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
                return wave * rise(t, 0.006) * decay(t, 0.4) * gate(t, held, 0.04);
            });
            bus.add(v, at_eighth(bar, b.start), 0.26 * b.gain, 0.0, 0.0);
        }

        // Drums.
        bus.add(kick, at_eighth(bar, 0), 0.40, 0.0, 0.0);
        bus.add(kick, at_eighth(bar, 4), 0.36, 0.0, 0.0);
        if (bar % 2 == 1) bus.add(kick, at_eighth(bar, 3), 0.22, 0.0, 0.0);
        bus.add(clap, at_eighth(bar, 2), 0.28, 0.0, 0.2);
        bus.add(clap, at_eighth(bar, 6), 0.28, 0.0, 0.2);
        if (bar % 8 == 7) {
            bus.add(clap, at_eighth(bar, 7), 0.14, -0.2, 0.2);
            bus.add(clap, at_eighth(bar, 7.5), 0.19, 0.2, 0.2);
        }
        static constexpr std::array<double, 4> kHatAccent = {0.5, 0.2, 1.0, 0.25};
        for (int s = 0; s < 16; ++s)
            bus.add(hat, at_eighth(bar, s * 0.5), 0.14 * kHatAccent[static_cast<std::size_t>(s % 4)], 0.35, 0.0);
    }

    // Dotted-eighth ping-pong echo on the melody, circular over the loop.
    {
        const std::size_t delay = 3 * kBeat / 4, n = kLoopFrames;
        Buffer left(n, 0.0), right(n, 0.0);
        for (int pass = 0; pass < 3; ++pass)
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t from = (i + n - delay) % n;
                left[i] = bus.echo_send[from] + 0.35 * right[from];
                right[i] = 0.35 * left[from];
            }
        for (std::size_t i = 0; i < n; ++i) {
            bus.dry.left[i] += 0.30 * left[i];
            bus.dry.right[i] += 0.30 * right[i];
        }
    }

    // Room reverb on the send bus.
    {
        Room room_left(0), room_right(23);
        const Buffer wet_left = around_loop(bus.reverb_send, [&](double x) { return room_left.tick(x); });
        const Buffer wet_right = around_loop(bus.reverb_send, [&](double x) { return room_right.tick(x); });
        for (std::size_t i = 0; i < kLoopFrames; ++i) {
            bus.dry.left[i] += 0.35 * wet_left[i];
            bus.dry.right[i] += 0.35 * wet_right[i];
        }
    }

    return std::move(bus.dry);
}

// ---------------------------------------------------------------- the one-shots

// Adds `voice` starting `at` seconds into a one-shot buffer.
template <class Voice>
void add_at(Buffer &out, double at, double seconds, double gain, Voice &&voice) {
    mix_into(out, render(seconds, voice), frames_of(at), gain, false);
}

// Ends a one-shot with a raised-cosine fade of `fade` seconds reaching exactly zero.
void fade_out(Buffer &b, double fade) {
    const std::size_t n = b.size(), f = std::min(n, frames_of(fade));
    for (std::size_t i = 0; i < f; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(f);  // 0 at the last sample
        b[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * x);
    }
    b[0] = 0.0;
}

// The hint chime family.
double chime(double t, double hz, int richness) {
    static constexpr std::array<Partial, 5> kBell = {{
        {1.0, 1.0, 0.16},
        {2.0, 0.35, 0.09},
        {3.0, 0.16, 0.05},
        {4.07, 0.08, 0.03},
        {5.4, 0.05, 0.02},
    }};
    return partials(t, hz, std::span(kBell).first(static_cast<std::size_t>(richness))) * rise(t, 0.002);
}

// The shop's coin timbre: a soft square whose upper harmonics fade first.
double coin(double t, double hz, double tau) {
    const std::array<Partial, 4> odd = {{
        {1.0, 1.0, tau},
        {3.0, 0.30, tau * 0.5},
        {5.0, 0.12, tau * 0.35},
        {7.0, 0.05, tau * 0.25},
    }};
    return partials(t, hz, odd) * rise(t, 0.0015);
}

// Short mallet note for the arrows.
double mallet(double t, double hz, double tau) {
    static constexpr std::array<Partial, 2> kBar = {{{1.0, 1.0, 1.0}, {4.0, 0.18, 0.15}}};
    return partials(t, hz, kBar) * decay(t, tau) * rise(t, 0.0015);
}

// Noise swish with a band-pass centre sweeping from f0 to f1.
Buffer swish(double seconds, double f0, double f1, std::uint32_t seed) {
    Noise noise(seed);
    Svf bp;
    return render(seconds, [&](double t) {
        const double x = t / seconds;
        bp.set(f0 * std::pow(f1 / f0, x), 1.2);
        return bp.tick(noise.next()).band * std::sin(kPi * x);
    });
}

Buffer blank(double seconds) { return Buffer(frames_of(seconds), 0.0); }

Buffer make_click(int id) {
    switch (id) {
    case 1: {  // return: soft descending blip
        Buffer b = blank(0.2);
        add_at(b, 0, 0.2, 1.0, [](double t) {
            const double phase = glide_phase(t, hz_of(midi_of("A5")), hz_of(midi_of("D5")), 0.04);
            return (std::sin(phase) + 0.2 * std::sin(2 * phase)) * rise(t, 0.003) * decay(t, 0.06);
        });
        fade_out(b, 0.02);
        return b;
    }
    case 2: {  // level select: bright confirm, C6 then G6
        Buffer b = blank(0.36);
        const double c6 = hz_of(midi_of("C6")), g6 = hz_of(midi_of("G6"));
        add_at(b, 0, 0.12, 0.8,
               [&](double t) { return fm_tone(t, c6, 1.6, 0.5, 0.04) * rise(t, 0.002) * decay(t, 0.05); });
        add_at(b, 0.07, 0.29, 1.0,
               [&](double t) { return fm_tone(t, g6, 1.6, 0.4, 0.05) * rise(t, 0.002) * decay(t, 0.09); });
        fade_out(b, 0.04);
        return b;
    }
    case 3:
    case 4: {  // arrows: a rising (3) or falling (4) pair over a swish the same way
        const bool right = id == 3;
        const double low = hz_of(midi_of("A5")), high = hz_of(midi_of("E6"));
        Buffer b = blank(0.24);
        mix_into(b, swish(0.13, right ? 1500 : 5000, right ? 5000 : 1500, right ? 31u : 41u), 0, 0.35, false);
        add_at(b, 0.0, 0.1, 0.7, [&](double t) { return mallet(t, right ? low : high, 0.035); });
        add_at(b, 0.055, 0.185, 1.0, [&](double t) { return mallet(t, right ? high : low, 0.055); });
        fade_out(b, 0.03);
        return b;
    }
    case 5:
    case 6:
    case 7:
    case 8: {  // hint chimes: one more note and one more partial per step
        static constexpr std::array<const char *, 4> kNotes = {"G5", "C6", "E6", "G6"};
        const int count = id - 4;
        const double length = 0.30 + 0.025 * (count - 1);
        Buffer b = blank(length);
        for (int k = 0; k < count; ++k) {
            const double hz = hz_of(midi_of(kNotes[static_cast<std::size_t>(k)]));
            const double gain = 0.6 + 0.4 * (k + 1) / count;  // the top note leads
            add_at(b, 0.03 * k, length - 0.03 * k, gain, [&](double t) { return chime(t, hz, count + 1); });
        }
        if (id == 8) {  // the sparkle: a faint high C7 glint over the last stroke
            const double hz = hz_of(midi_of("C7"));
            add_at(b, 0.1, length - 0.1, 0.25, [&](double t) { return chime(t, hz, 2) * decay(t, 0.06); });
        }
        fade_out(b, 0.05);
        return b;
    }
    case 9: {  // letter keys: soft woody tick
        Buffer b = blank(0.05);
        add_at(b, 0, 0.05, 1.0, [](double t) {
            const double phase = glide_phase(t, 1350.0, 1150.0, 0.01);
            return (std::sin(phase) + 0.12 * std::sin(2.3 * phase)) * rise(t, 0.001) * decay(t, 0.009);
        });
        fade_out(b, 0.01);
        return b;
    }
    case 10: {  // erase: lower thock
        Buffer b = blank(0.13);
        Noise noise(97u);
        Svf lp;
        lp.set(1800.0, 0.7);
        add_at(b, 0, 0.13, 1.0, [&](double t) {
            const double phase = glide_phase(t, 320.0, 210.0, 0.02);
            const double body = std::sin(phase) * decay(t, 0.03) + 0.3 * std::sin(2.4 * phase) * decay(t, 0.012);
            const double tap = lp.tick(noise.next()).low * decay(t, 0.003);
            return (body + 0.2 * tap) * rise(t, 0.0012);
        });
        fade_out(b, 0.02);
        return b;
    }
    case 11:
    case 12: {  // shop items: the coin (12) and its reverse (11)
        const double b5 = hz_of(midi_of("B5")), e6 = hz_of(midi_of("E6"));
        const double first = id == 12 ? b5 : e6, second = id == 12 ? e6 : b5;
        Buffer b = blank(0.36);
        add_at(b, 0, 0.075, 0.8, [&](double t) { return coin(t, first, 0.08); });
        add_at(b, 0.065, 0.295, 1.0, [&](double t) { return coin(t, second, id == 12 ? 0.11 : 0.07); });
        fade_out(b, 0.05);
        return b;
    }
    case 13: {  // unused: neutral blip
        Buffer b = blank(0.12);
        const double hz = hz_of(midi_of("E5"));
        add_at(b, 0, 0.12, 1.0, [&](double t) {
            const double phase = kTwoPi * hz * t;
            return (std::sin(phase) + 0.1 * std::sin(2 * phase)) * rise(t, 0.003) * decay(t, 0.035);
        });
        fade_out(b, 0.02);
        return b;
    }
    default: {  // 14, general button: soft pop
        Buffer b = blank(0.12);
        add_at(b, 0, 0.12, 1.0, [](double t) {
            const double phase = glide_phase(t, 300.0, 700.0, 0.015);
            return (std::sin(phase) + 0.08 * std::sin(2 * phase)) * rise(t, 0.0015) * decay(t, 0.03);
        });
        fade_out(b, 0.02);
        return b;
    }
    }
}

Buffer make_correct_guess() {
    const double length = 1.1;
    Buffer b = blank(length);
    static constexpr std::array<const char *, 4> kArpeggio = {"C5", "E5", "G5", "C6"};
    for (std::size_t k = 0; k < kArpeggio.size(); ++k) {
        const double hz = hz_of(midi_of(kArpeggio[k]));
        const double at = 0.075 * static_cast<double>(k);
        add_at(b, at, 0.5, 0.7,
               [&](double t) { return fm_tone(t, hz, 1.6, 0.4, 0.08) * rise(t, 0.003) * decay(t, 0.16); });
    }
    for (const char *name : {"C6", "E6", "G6"}) {
        const double hz = hz_of(midi_of(name));
        add_at(b, 0.3, length - 0.3, 0.45, [&](double t) {
            static constexpr std::array<Partial, 3> kRing = {{{1.0, 1.0, 0.35}, {2.0, 0.25, 0.15}, {3.0, 0.08, 0.08}}};
            return partials(t, hz, kRing) * rise(t, 0.004);
        });
    }
    {
        const double hz = hz_of(midi_of("C4"));
        add_at(b, 0.3, length - 0.3, 0.35, [&](double t) {
            const double phase = kTwoPi * hz * t;
            return (std::sin(phase) + 0.3 * std::sin(2 * phase)) * rise(t, 0.01) * decay(t, 0.3);
        });
    }
    add_at(b, 0.34, 0.4, 0.22, [](double t) { return chime(t, hz_of(midi_of("G6")), 2) * decay(t, 0.1); });
    add_at(b, 0.42, 0.4, 0.22, [](double t) { return chime(t, hz_of(midi_of("C7")), 2) * decay(t, 0.1); });
    Room room(0);
    for (double &v : b) v += 0.25 * room.tick(v);
    fade_out(b, 0.18);
    return b;
}

Buffer make_wrong_guess() {
    const double length = 0.52;
    Buffer b = blank(length);
    auto soft = [](double phase) {  // triangle-like: odd harmonics falling fast
        return std::sin(phase) + 0.11 * std::sin(3 * phase) + 0.03 * std::sin(5 * phase);
    };
    const double e5 = hz_of(midi_of("E5")), c5 = hz_of(midi_of("C5"));
    add_at(b, 0, 0.2, 0.9,
           [&](double t) { return soft(kTwoPi * e5 * t) * rise(t, 0.008) * decay(t, 0.2) * gate(t, 0.15, 0.05); });
    add_at(b, 0.19, length - 0.19, 1.0, [&](double t) {
        const double sag = hz_of(midi_of("C5") - 0.6);  // sinks 60 cents as it fades
        return soft(glide_phase(t, c5, sag, 0.25)) * rise(t, 0.01) * decay(t, 0.2);
    });
    fade_out(b, 0.06);
    return b;
}

// ---------------------------------------------------------------- output

void put16(std::string &out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string &out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool write_wav(const std::filesystem::path &path, std::span<const Buffer> channels) {
    const std::uint32_t n = static_cast<std::uint32_t>(channels[0].size());
    const std::uint32_t count = static_cast<std::uint32_t>(channels.size());
    const std::uint32_t data_bytes = n * count * 2;
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    put32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, count);
    put32(out, kRate);
    put32(out, kRate * count * 2);
    put16(out, count * 2);
    put16(out, 16);
    out += "data";
    put32(out, data_bytes);
    for (std::uint32_t i = 0; i < n; ++i)
        for (const Buffer &c : channels) {
            const long s = std::lround(std::clamp(c[i], -1.0, 1.0) * 32767.0);
            put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))));
        }
    std::FILE *file = std::fopen(path.string().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

// Power-weighted mean frequency of the first channel (a brightness figure for the report).
double spectral_centroid(const Buffer &x) {
    std::size_t n = 1;
    while (n < x.size() && n < (1u << 17)) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < std::min(n, x.size()); ++i) a[i] = x[i];
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // iterative radix-2 FFT
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -kTwoPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double num = 0.0, den = 0.0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double p = std::norm(a[k]);
        num += p * static_cast<double>(k) * kRate / static_cast<double>(n);
        den += p;
    }
    return den > 0 ? num / den : 0.0;
}

struct Sound {
    std::string name;
    std::vector<Buffer> channels;
};

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--report")) {
        std::fprintf(stderr, "usage: soundgen OUTDIR [--report]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const bool report = argc == 3;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<Sound> sounds;
    {
        Stereo music = make_music();
        sounds.push_back({"0", {std::move(music.left), std::move(music.right)}});
    }
    for (int id = 1; id <= 14; ++id) sounds.push_back({std::to_string(id), {make_click(id)}});
    sounds.push_back({"correct_guess", {make_correct_guess()}});
    sounds.push_back({"wrong_guess", {make_wrong_guess()}});

    int status = 0;
    for (Sound &s : sounds) {
        const bool music = s.name == "0";
        const double loudness = music ? mean_loudness(s.channels) : momentary_loudness(s.channels);
        scale(s.channels, std::pow(10.0, ((music ? kMusicLoudness : kOneShotLoudness) - loudness) / 20.0));
        const double peak = peak_of(s.channels);
        if (peak > kPeakLimit) {
            std::fprintf(stderr, "soundgen: %s would peak at %.2f dBFS\n", s.name.c_str(), 20.0 * std::log10(peak));
            status = 1;
        }
        if (!write_wav(dir / (s.name + ".wav"), s.channels)) {
            std::fprintf(stderr, "soundgen: cannot write %s.wav\n", s.name.c_str());
            status = 1;
        }
        if (report) {
            std::printf("%-14s ch %zu  %6.3f s  peak %6.2f dBFS  momentary %6.2f  mean %6.2f  centroid %6.0f Hz\n",
                        s.name.c_str(), s.channels.size(), seconds_of(s.channels[0].size()),
                        20.0 * std::log10(peak_of(s.channels)), momentary_loudness(s.channels),
                        mean_loudness(s.channels), spectral_centroid(s.channels[0]));
        }
    }
    return status;
}
