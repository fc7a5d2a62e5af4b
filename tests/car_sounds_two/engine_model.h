// The engine sound's host model, written from its rules (the engine value,
// the throttle smoothing, the curves, the upper layer's gain and each
// voice's state, start, volume, pitch and outputs), and the sets the
// sequences use; the engine tests and the car sound units' benchmark take it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "support/processor_floats.h"
#include "units_world.h"

namespace car_sounds_two_test {
namespace engine_model {

struct Inputs {
    float speed = 0, throttle = 0, reverse = 0, turbo_value = 0;
    uint8_t at_limit = 0;
    int32_t gear = 1, turbo_state = 0;
};

class EngineModel {
public:
    using Entry = SetEntry;
    struct Layer {
        uint32_t scale = 0;
        std::vector<Entry> entries;  // as written (an id < 0 ends them, six at most)
        std::array<uint32_t, 4> voices{};
        std::array<float, 6> volumes{};
        bool has_set = true;
    };
    std::function<float(uint32_t)> k;
    Layer layer[2];
    float s = 0;
    std::map<uint32_t, uint8_t> states;
    std::vector<PlatformCall> calls;
    std::array<uint32_t, 2> set_words{};

    float Curve(const std::vector<SetPoint>& points, float q) const {
        const float b = k(w::kLevelBase);
        // The points as written, then the marker, bounded at eight.
        for (size_t i = 0; i < 8; ++i) {
            const bool marker = i >= points.size();
            const float x = marker ? b : points[i].x;
            if (!(x > b)) return i == 0 ? front_ : points[i - 1].y;
            if (!(x < q)) {
                if (i == 0) return points[0].y;
                const float t = hf::Div(hf::Sub(q, points[i - 1].x), hf::Sub(x, points[i - 1].x));
                return std::fmaf(t, hf::Sub(points[i].y, points[i - 1].y), points[i - 1].y);
            }
        }
        return points[7].y;
    }
    float front_ = 0;  // the word in front of a curve that begins with the marker (tests avoid it)

    void Voices(Layer& l, float x, float gain, float offset, float extra) {
        if (!l.has_set) return;
        const float top = k(w::kEngineTop), z = k(w::kZero);
        const float q = x > top ? top : x;
        for (size_t n = 0; n < 6 && n < l.entries.size() && l.entries[n].id >= 0; ++n) {
            const Entry& e = l.entries[n];
            const float ya = Curve(e.volume, q), yb = Curve(e.ratio, q);
            l.volumes[n] = ya;
            if (n >= 4 || l.voices[n] == 0) continue;
            const uint32_t v = l.voices[n];
            calls.push_back({pf::kState, v});
            if (ya > z && (states[v] & 1) == 0) {
                calls.push_back({pf::kStart, v, 0});
                states[v] |= 1;
            }
            float vol = hf::Mul(static_cast<float>(l.scale), k(w::kSetVolume));
            vol = hf::Mul(hf::Mul(hf::Mul(hf::Mul(vol, ya), gain), extra), k(w::kLayerFactor));
            calls.push_back({pf::kVolume, v, 0, std::bit_cast<uint32_t>(vol)});
            const float t = hf::Mul(k(0x82008024u), static_cast<float>(e.rate));
            float p;
            if (yb == z) {
                p = k(w::kLevelBase);
            } else {
                p = hf::Mul(hf::Mul(hf::Sub(yb, k(0x8200801Cu)), t), k(0x82008020u));
                const float lo = hf::Mul(t, k(w::kLevelBase));
                if (lo > p) p = lo;
            }
            p = hf::Sub(hf::Add(p, offset), k(w::kOne));
            calls.push_back({pf::kPitch, v, 0, std::bit_cast<uint32_t>(p)});
            calls.push_back({pf::kOutputs, v, 0, 0, {kOutputSetWords[0], kOutputSetWords[1]}});
        }
    }

    void Tick(const Inputs& in, float full, float doppler, float factor) {
        calls.clear();
        const float z = k(w::kZero), o = k(w::kOne);
        const float e = hf::Mul(hf::Div(in.speed, full), k(w::kEngineTop));
        float t;
        if (in.at_limit != 0 || (in.turbo_value > z && in.turbo_state != 0)) t = z;
        else t = in.gear == -1 ? in.reverse : in.throttle;
        s = std::fmaf(hf::Sub(t, s), k(w::kSmoothing), s);
        Voices(layer[0], e, std::fmaf(s, z, o), doppler, factor);
        float g = e;
        if (e > k(w::kUpperKnee)) {
            const float xc = e > k(w::kEngineTop) ? k(w::kEngineTop) : e;
            const float d = hf::Mul(hf::Sub(xc, k(w::kUpperKnee)), k(w::kUpperScale));
            const double p = std::pow(static_cast<double>(d), exponent);
            g = static_cast<float>(-std::fma(static_cast<double>(k(w::kUpperSpan)), p,
                                             -static_cast<double>(k(w::kUpperKnee))));
            if (g > k(w::kEngineTop)) g = k(w::kEngineTop);
        }
        const float gain = hf::Mul(hf::Mul(g, k(w::kUpperGain)),
                                   std::fmaf(s, k(w::kThrottleGain), k(w::kUpperBase)));
        Voices(layer[1], e, gain, doppler, factor);
    }
    double exponent = 1;
};

// The sets the sequences use: layer 1 four entries, layer 0 three (its
// list ended by -1), curves of two to eight points.
inline std::vector<SetEntry> UpperEntries() {
    return {{0, 1600, {{1500, 0.0f}, {3000, 1.0f}, {4500, 0.25f}}, {{1500, 0.8f}, {7900, 2.0f}}},
            {1, 2400, {{2500, 0.5f}, {5000, 1.0f}}, {{2000, 1.0f}, {4000, 1.5f}, {9500, 3.0f}}},
            {2, 800, {{1100, 0.0f}, {2000, 0.1f}, {3000, 0.2f}, {4000, 0.4f}, {5000, 0.5f}, {6000, 0.7f}, {7000, 0.8f}, {7800, 1.0f}},
             {{1200, 1.0f}, {6000, 1.0f}}},
            {3, 3200, {{6500, 0.3f}}, {{1500, 0.0f}, {6000, 0.0f}}}};
}
inline std::vector<SetEntry> LowerEntries() {
    return {{0, 1600, {{1200, 1.0f}, {2500, 0.5f}, {3500, 0.0f}}, {{1200, 1.0f}, {3500, 1.4f}}},
            {1, 1600, {{2000, 0.0f}, {4000, 1.0f}, {6000, 0.0f}}, {{2000, 1.2f}, {6000, 2.2f}}},
            {2, 2000, {{5000, 0.0f}, {7000, 1.0f}}, {{5000, 1.0f}, {7800, 1.9f}}}};
}

// `ticks` ticks of engine speed, throttle, reverse throttle, the limit byte,
// gear and the turbo's hold drawn from `seed`.
inline std::vector<Inputs> SeededInputs(uint32_t seed, int ticks) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> speed(0.0f, 9000.0f), unit(0.0f, 1.0f);
    std::vector<Inputs> out;
    Inputs in;
    for (int t = 0; t < ticks; ++t) {
        in.speed = std::clamp(in.speed + (unit(rng) - 0.45f) * 900.0f, 0.0f, 9500.0f);
        if (t % 17 == 0) in.speed = speed(rng);
        in.throttle = unit(rng) < 0.7f ? unit(rng) : in.throttle;
        in.reverse = unit(rng);
        in.at_limit = unit(rng) < 0.1f ? 1 : 0;
        in.gear = static_cast<int32_t>(rng() % 7) - 1;
        in.turbo_state = rng() % 3 == 0 ? 1 : 0;
        in.turbo_value = unit(rng) < 0.3f ? unit(rng) : 0.0f;
        out.push_back(in);
    }
    return out;
}

// The world with the engine's inputs written to a car and its engine
// voices' calls picked out.
class EngineWorld : public UnitsWorld {
public:
    using UnitsWorld::UnitsWorld;

protected:
    void Drive(const Inputs& in, uint32_t car = kCar) {
        SetFloat(car + 2224, in.speed);
        SetFloat(car + car_sound_units::car::kThrottle, in.throttle);
        SetFloat(car + car_sound_units::car::kReverseThrottle, in.reverse);
        SetFloat(car + car_sound_units::car::kTurboValue, in.turbo_value);
        SetByte(car + car_sound_units::car::kAtLimit, in.at_limit);
        SetWord(car + car_sound_units::car::kGear, static_cast<uint32_t>(in.gear));
        SetWord(car + car_sound_units::car::kTurboState, static_cast<uint32_t>(in.turbo_state));
    }

    // The calls on the engine's voices, in order.
    std::vector<PlatformCall> EngineCalls(const std::vector<PlatformCall>& calls, uint32_t record = kRecord) const {
        std::set<uint32_t> voices;
        for (const uint32_t pool : {rec::kLayer0Pool, rec::kLayer1Pool})
            for (uint32_t n = 0; n < 4; ++n)
                if (Voice(record + pool, n) != 0) voices.insert(Voice(record + pool, n));
        std::vector<PlatformCall> out;
        for (const PlatformCall& c : calls)
            if (voices.count(c.voice) != 0 && c.fn != voice_pools::fn::kCreateVoice) out.push_back(c);
        return out;
    }

};

}  // namespace engine_model
}  // namespace car_sounds_two_test
