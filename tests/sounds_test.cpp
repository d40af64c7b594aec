// The generated sounds: every name of the sound manifest is a 44.1 kHz 16-bit WAV; the music
// loops without a seam and sits under the clicks; clicks are short, distinct, unclipped and
// equally loud; the click families follow their buttons; the generator is deterministic.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

const fs::path kSoundDir = fs::path(TOLVA_GEN_DIR) / "sounds";

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::vector<double>> samples;  // per channel, full scale = 1
    std::size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

std::uint32_t le(const std::string &b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Reads a PCM WAV chunk by chunk; nullopt with the reason in `error` when it is not one.
std::optional<Wav> parse_wav(const std::string &b, std::string &error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    Wav wav;
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) {
            error = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16 || le(b, body, 2) != 1) {
                error = "not PCM";
                return std::nullopt;
            }
            wav.channels = static_cast<int>(le(b, body + 2, 2));
            wav.rate = static_cast<int>(le(b, body + 4, 4));
            wav.bits = static_cast<int>(le(b, body + 14, 2));
            have_format = true;
        } else if (id == "data") {
            if (!have_format || wav.bits != 16 || wav.channels < 1 || wav.channels > 2 ||
                size % (2u * wav.channels) != 0) {
                error = "data before a 16-bit mono/stereo format";
                return std::nullopt;
            }
            const std::size_t frames = size / (2u * wav.channels);
            wav.samples.assign(static_cast<std::size_t>(wav.channels), std::vector<double>(frames));
            for (std::size_t i = 0; i < frames; ++i)
                for (int c = 0; c < wav.channels; ++c) {
                    const auto raw = static_cast<std::int16_t>(le(b, body + 2 * (i * wav.channels + c), 2));
                    wav.samples[static_cast<std::size_t>(c)][i] = raw / 32768.0;
                }
            return wav;
        }
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

std::vector<std::string> manifest_names() {
    std::ifstream in(fs::path(TOLVA_ASSET_DIR) / "sounds.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

const std::vector<std::string> kOneShots = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "correct_guess", "wrong_guess"};

// Every generated sound, read once.
const std::map<std::string, Wav> &sounds() {
    static const std::map<std::string, Wav> all = [] {
        std::map<std::string, Wav> m;
        for (const std::string &name : manifest_names()) {
            std::string error;
            if (auto wav = parse_wav(file_bytes(kSoundDir / (name + ".wav")), error)) m.emplace(name, std::move(*wav));
        }
        return m;
    }();
    return all;
}

const Wav &sound(const std::string &name) {
    static const Wav none;
    const auto it = sounds().find(name);
    return it == sounds().end() ? none : it->second;
}

// Loudness on the K-weighted scale: a +4 dB shelf above ~1.7 kHz, then a 38 Hz high-pass.
std::vector<double> weighted_power(const std::vector<double> &x) {
    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double tick(double v) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            return y;
        }
    };
    const double a = std::pow(10.0, 3.99984385397 / 40.0);
    double w = 2 * kPi * 1681.974450955533 / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * 0.7071752369554193);
    const double sa = 2 * std::sqrt(a) * alpha, s0 = (a + 1) - (a - 1) * cw + sa;
    Biquad shelf{a * ((a + 1) + (a - 1) * cw + sa) / s0, -2 * a * ((a - 1) + (a + 1) * cw) / s0,
                 a * ((a + 1) + (a - 1) * cw - sa) / s0, 2 * ((a - 1) - (a + 1) * cw) / s0,
                 ((a + 1) - (a - 1) * cw - sa) / s0};
    w = 2 * kPi * 38.13547087613982 / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * 0.5003270373253953);
    Biquad highpass{(1 + cw) / 2 / (1 + alpha), -(1 + cw) / (1 + alpha), (1 + cw) / 2 / (1 + alpha),
                    -2 * cw / (1 + alpha), (1 - alpha) / (1 + alpha)};
    std::vector<double> p(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = highpass.tick(shelf.tick(x[i]));
        p[i] = y * y;
    }
    return p;
}

double db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

// Loudest 100 ms of weighted power, averaged over the channels (a shorter sound counts as its
// energy over 100 ms).
double short_term_loudness(const Wav &w) {
    const std::size_t window = kRate / 10;
    std::vector<double> power(w.frames(), 0.0);
    for (const auto &c : w.samples) {
        const auto p = weighted_power(c);
        for (std::size_t i = 0; i < p.size(); ++i) power[i] += p[i] / w.channels;
    }
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        sum += power[i];
        if (i >= window) sum -= power[i - window];
        best = std::max(best, sum);
    }
    return db(best / static_cast<double>(window));
}

double mean_loudness(const Wav &w) {
    double sum = 0;
    for (const auto &c : w.samples)
        for (double p : weighted_power(c)) sum += p;
    return db(sum / static_cast<double>(w.frames() * w.samples.size()));
}

double rms(const std::vector<double> &x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Power at `hz` of x[from, to) under a Hann window (Goertzel).
double power_at(const std::vector<double> &x, std::size_t from, std::size_t to, double hz) {
    const double coeff = 2 * std::cos(2 * kPi * hz / kRate);
    const double n = static_cast<double>(to - from);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i - from) / n);
        const double s0 = x[i] * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Frequencies on a quarter-tone grid from 60 Hz to 8 kHz.
std::vector<double> grid() {
    std::vector<double> g;
    for (double hz = 60; hz < 8000; hz *= std::pow(2.0, 1.0 / 24)) g.push_back(hz);
    return g;
}

// The strongest grid frequency in x[from, to).
double dominant_hz(const std::vector<double> &x, std::size_t from, std::size_t to) {
    double best = 0, best_hz = 0;
    for (double hz : grid()) {
        const double p = power_at(x, from, to, hz);
        if (p > best) best = p, best_hz = hz;
    }
    return best_hz;
}

// Power-weighted mean pitch of the whole sound, in semitones above 60 Hz.
double centroid_semitones(const std::vector<double> &x) {
    double num = 0, den = 0;
    for (double hz : grid()) {
        const double p = power_at(x, 0, x.size(), hz);
        num += p * 12 * std::log2(hz / 60);
        den += p;
    }
    return num / den;
}

// --- files

TEST(SoundFiles, EveryNameOfTheManifestIsA44kHz16BitWav) {
    const auto names = manifest_names();
    for (const std::string &wanted : kOneShots)
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted << " missing from sounds.txt";
    EXPECT_NE(std::find(names.begin(), names.end(), "0"), names.end()) << "the music missing from sounds.txt";
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const fs::path path = kSoundDir / (name + ".wav");
        ASSERT_TRUE(fs::exists(path)) << path;
        std::string error;
        const auto wav = parse_wav(file_bytes(path), error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->rate, 44100);
        EXPECT_EQ(wav->bits, 16);
        EXPECT_GT(wav->frames(), 0u);
    }
}

TEST(SoundFiles, GeneratorWritesTheSameBytesEveryRun) {
#ifndef SOUNDGEN_BINARY
    GTEST_SKIP() << "the generator's path is not known to this build";
#else
    const fs::path dir = fs::temp_directory_path() / ("tolva_soundgen_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string command = std::string("\"") + SOUNDGEN_BINARY + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string &name : manifest_names()) {
        const std::string again = file_bytes(dir / (name + ".wav"));
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == file_bytes(kSoundDir / (name + ".wav"))) << name << ".wav differs between runs";
    }
    fs::remove_all(dir);
#endif
}

// --- the music

TEST(Music, LastsAtLeast30sAndLoopsWithoutASeam) {
    const Wav &music = sound("0");
    ASSERT_GT(music.frames(), 0u);
    EXPECT_GE(music.seconds(), 30.0);
    const std::size_t n = music.frames(), edge = kRate / 10;
    for (const auto &x : music.samples) {
        std::vector<double> steps;
        for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const double typical = steps[steps.size() * 99 / 100];
        // Going from the last sample back to the first is a step like any in the body ...
        EXPECT_LE(std::abs(x[0] - x[n - 1]), typical);
        // ... and neither end fades to silence (a loop that dips at its seam is heard as a gap).
        const double body = rms(x, 0, n);
        EXPECT_GT(rms(x, 0, edge), 0.25 * body);
        EXPECT_GT(rms(x, n - edge, n), 0.25 * body);
    }
}

TEST(Music, SitsUnderTheClicks) {
    const Wav &music = sound("0");
    ASSERT_GT(music.frames(), 0u);
    double quietest_click = 0;
    for (const std::string &name : kOneShots)
        quietest_click = std::min(quietest_click, short_term_loudness(sound(name)));
    EXPECT_LE(short_term_loudness(music), quietest_click - 3.0);
    EXPECT_LE(mean_loudness(music), quietest_click - 6.0);
}

// --- the one-shots

TEST(OneShots, AreShortAndBeginAndEndInSilence) {
    for (const std::string &name : kOneShots) {
        SCOPED_TRACE(name);
        const Wav &w = sound(name);
        ASSERT_GT(w.frames(), 0u);
        const double longest = name == "correct_guess" ? 1.5 : name == "wrong_guess" ? 0.8 : 0.4;
        EXPECT_LT(w.seconds(), longest);
        if (name == "correct_guess") {
            EXPECT_GE(w.seconds(), 0.6);
        } else if (name == "wrong_guess") {
            EXPECT_GE(w.seconds(), 0.3);
        }
        for (const auto &x : w.samples) {
            EXPECT_LE(std::abs(x.front()), 1e-3);
            EXPECT_LE(std::abs(x.back()), 1e-3);
        }
    }
}

TEST(OneShots, NoSoundClips) {
    for (const auto &[name, w] : sounds()) {
        double peak = 0;
        for (const auto &x : w.samples)
            for (double v : x) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 0.95) << name;  // about -0.5 dBFS: headroom left, nothing at full scale
    }
}

TEST(OneShots, ClicksAndGuessSoundsAreEquallyLoud) {
    std::map<std::string, double> loudness;
    double mean = 0;
    for (const std::string &name : kOneShots) mean += (loudness[name] = short_term_loudness(sound(name)));
    mean /= static_cast<double>(kOneShots.size());
    for (const auto &[name, l] : loudness) EXPECT_NEAR(l, mean, 1.5) << name;
}

TEST(OneShots, AreDistinct) {
    for (std::size_t i = 0; i < kOneShots.size(); ++i)
        for (std::size_t j = i + 1; j < kOneShots.size(); ++j) {
            const auto &a = sound(kOneShots[i]).samples.at(0);
            const auto &b = sound(kOneShots[j]).samples.at(0);
            const std::size_t n = std::min(a.size(), b.size());
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t k = 0; k < n; ++k) ab += a[k] * b[k], aa += a[k] * a[k], bb += b[k] * b[k];
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb + 1e-30), 0.9)
                << kOneShots[i] << " sounds like " << kOneShots[j];
        }
}

// The families: the arrows move the way they point, return falls, the four hint chimes climb
// with the value of the hint, and erase is lower than the letter keys.
TEST(OneShots, FamiliesFollowTheirButtons) {
    const auto pitch_move = [](const std::string &name) {  // semitones from the first 60 ms to the last 60 ms
        const auto &x = sound(name).samples.at(0);
        const std::size_t w = kRate * 6 / 100;
        if (x.size() < 2 * w) return 0.0;
        return 12 * std::log2(dominant_hz(x, x.size() - w, x.size()) / dominant_hz(x, 0, w));
    };
    EXPECT_GT(pitch_move("3"), 2.0);   // arrow right rises
    EXPECT_LT(pitch_move("4"), -2.0);  // arrow left falls
    EXPECT_LT(pitch_move("1"), -2.0);  // return falls
    EXPECT_LT(pitch_move("wrong_guess"), -2.0);

    std::vector<double> hints;
    for (const char *name : {"5", "6", "7", "8"}) hints.push_back(centroid_semitones(sound(name).samples.at(0)));
    for (std::size_t k = 1; k < hints.size(); ++k) EXPECT_GT(hints[k], hints[k - 1] + 0.5) << "hint chime " << k + 5;

    EXPECT_LT(centroid_semitones(sound("10").samples.at(0)) + 12, centroid_semitones(sound("9").samples.at(0)));
}

}  // namespace
