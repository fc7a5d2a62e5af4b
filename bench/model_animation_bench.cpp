// The model's animation, native against translated and against a host
// reference of the same key scan and interpolation, in one run
// (bench_support::RunPaired: rounds taken in turns, min and median per call).
//
// What is timed: calls of the override sub_82594B60 on one model whose float4
// and 32-byte sets each hold (tracks, channels, keys) = (8, 3, 8), (64, 4,
// 32) or (256, 4, 128). Each track's own start time sits just before its
// last key and its end just after, so every call samples near the end of
// each channel (the linear scan's longest walk) and then wraps back there.
// The native side runs with native_model_animation on, the translated side
// with it off. The host reference does the same scan and the same steps over
// host-order arrays with no guest memory, as the lower bound of the work.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/track_sets.h"
#include "support/paired.h"

namespace {

namespace ts = track_sets;

// World writes a guest image at these fixed addresses, HostReference builds host arrays from the
// same key functions, and GuestSide runs the override over the image so that MeasurePair can set
// it against a second side. Both sides of a pair must get the same Shape and return the same call
// count for the ratio to mean anything. The two blocks start 7 MiB apart and the largest shape
// puts 131,072 keys in each, so a bigger shape must still end below the next address.
constexpr uint32_t kModel = 0x40000000u;
constexpr uint32_t kFloat4Block = 0x40100000u;
constexpr uint32_t k32Block = 0x40800000u;
constexpr uint32_t kFloat4Slots = 0x41000000u;
constexpr uint32_t k32Slots = 0x41100000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;

// Counts for one set; a model has two sets, so the work of a call is twice tracks * channels *
// keys. keys must be at least 1, as LastKeyTime subtracts one from it unsigned.
struct Shape {
    uint32_t tracks, channels, keys;
};

// Gives values from -1 to 2 that both sides can compute alike: track 1, channel 1, key 1 gives 15
// % 13 = 2, so -0.5. Neighbouring keys always differ, since a step of 5 is never a multiple of 13.
float KeyValue(uint32_t track, uint32_t channel, uint32_t key) {
    return 0.25f * static_cast<float>((track * 7 + channel * 3 + key * 5) % 13) - 1.0f;
}
// Keys 0, 3, 6 and so on are linear; the others carry no flag, which Segment treats as cubic. The
// flag of a segment's first key decides.
uint32_t KeyFlags(uint32_t key) { return key % 3 == 0 ? ts::kLinearFlag : 0; }
float LastKeyTime(const Shape& s) { return static_cast<float>(s.keys - 1); }

// The guest image: both sets over blocks of the shape, slots set up.
class World {
public:
    explicit World(const Shape& s) : shape_(s) {
        uint8_t* base = window_->base();
        // World loads no program image, so these float constants must be put into the new window
        // by hand before the first call.
        guest::store_be<float>(base, ts::kOneWord, 1.0f);
        guest::store_be<float>(base, ts::kZeroWord, 0.0f);
        guest::store_be<float>(base, ts::kCubicWord, 2.0f);
        // Three targets here, four below: Write deals them out in turn, so with four channels the
        // fourth one of a float4 track goes to target 0 again.
        Write(kFloat4Block, {0, 1, 2});
        Write(k32Block, {0, 1, 2, 3});
        View(kModel + model::kFloat4Tracks, kFloat4Block, kFloat4Slots, ts::kFloat4SlotSize, ts::kFloat4Time);
        View(kModel + model::kTracks32, k32Block, k32Slots, ts::kSlot32Size, ts::kSlot32Time);
    }
    uint8_t* base() const { return window_->base(); }

private:
    void Write(uint32_t at, const std::vector<uint32_t>& targets) {
        uint8_t* base = window_->base();
        guest::store_be<float>(base, at + ts::kDataStart, LastKeyTime(shape_) - 0.75f);
        guest::store_be<float>(base, at + ts::kDataEnd, LastKeyTime(shape_) + 0.5f);
        guest::store_be<uint32_t>(base, at + ts::kDataCount, shape_.tracks);
        // Channels have no fixed place: they are packed one after another behind the whole table
        // of track records, and next is where the coming one starts.
        uint32_t next = at + ts::kDataTracks + ts::kTrackSize * shape_.tracks;
        for (uint32_t i = 0; i < shape_.tracks; ++i) {
            const uint32_t record = at + ts::kDataTracks + ts::kTrackSize * i;
            guest::store_be<uint32_t>(base, record + ts::kTrackChannelCount, shape_.channels);
            // Kept as an offset from the block's start, unlike the full addresses that View
            // stores.
            guest::store_be<uint32_t>(base, record + ts::kTrackChannels, next - at);
            guest::store_be<float>(base, record + ts::kTrackStart, LastKeyTime(shape_) - 0.75f);
            guest::store_be<float>(base, record + ts::kTrackEnd, LastKeyTime(shape_) + 0.125f);
            for (uint32_t c = 0; c < shape_.channels; ++c) {
                guest::store_be<uint32_t>(base, next + ts::kChannelKeyCount, shape_.keys);
                guest::store_be<uint32_t>(base, next + ts::kChannelTarget, targets[c % targets.size()]);
                for (uint32_t k = 0; k < shape_.keys; ++k) {
                    const uint32_t key = next + ts::kChannelKeys + ts::kKeySize * k;
                    guest::store_be<float>(base, key + ts::kKeyTime, static_cast<float>(k));
                    guest::store_be<uint32_t>(base, key + ts::kKeyFlags, KeyFlags(k));
                    guest::store_be<float>(base, key + ts::kKeyValue, KeyValue(i, c, k));
                    guest::store_be<float>(base, key + ts::kKeyInTangent, 0.5f);
                    guest::store_be<float>(base, key + ts::kKeyOutTangent, -0.25f);
                }
                next += ts::kChannelKeys + ts::kKeySize * shape_.keys;
            }
        }
    }
    // Ties a set of the model to its block and slots. Every slot's time begins at the track's
    // start (6.25 for 8 keys), so the first call already samples near the last key.
    void View(uint32_t set, uint32_t data, uint32_t slots, uint32_t size, uint32_t time) {
        uint8_t* base = window_->base();
        guest::store_be<uint32_t>(base, set + ts::kBlock, data);
        guest::store_be<uint32_t>(base, set + ts::kCountWord, data + ts::kDataCount);
        guest::store_be<uint32_t>(base, set + ts::kFirstTrack, data + ts::kDataTracks);
        guest::store_be<float>(base, set + ts::kStart, LastKeyTime(shape_) - 0.75f);
        guest::store_be<uint32_t>(base, set + ts::kSlots, slots);
        for (uint32_t i = 0; i < shape_.tracks; ++i)
            guest::store_be<float>(base, slots + size * i + time, LastKeyTime(shape_) - 0.75f);
    }

    Shape shape_;
    // Created by its initializer before the constructor's body runs, which the body relies on when
    // it asks for the base.
    std::unique_ptr<kivo::memory::GuestWindow> window_ = kivo::memory::GuestWindow::Create();
};

// The host reference: the same scan, segments and steps over host arrays.
class HostReference {
public:
    explicit HostReference(const Shape& s) : shape_(s) {
        // The nesting set, track, channel, key is the order in which Animate steps through keys_;
        // change both together. KeyValue takes no set, so the two sets hold equal keys.
        for (int set = 0; set < 2; ++set) {
            for (uint32_t i = 0; i < s.tracks; ++i) {
                for (uint32_t c = 0; c < s.channels; ++c) {
                    for (uint32_t k = 0; k < s.keys; ++k)
                        keys_.push_back({static_cast<float>(k), KeyFlags(k), KeyValue(i, c, k), 0.5f, -0.25f});
                }
            }
        }
        times_.assign(2 * s.tracks, LastKeyTime(s) - 0.75f);
        slots_.assign(2 * s.tracks * 8, 0.0f);
    }

    // Samples all channels of a track at its current time, then moves that time on by one. For 8
    // keys it samples at 6.25, steps to 7.25, finds that past 7.125 and returns to 6.25, so each
    // call does the same long scan.
    void Animate() {
        const float start = LastKeyTime(shape_) - 0.75f, end = LastKeyTime(shape_) + 0.125f;
        size_t key = 0;
        for (uint32_t track = 0; track < 2 * shape_.tracks; ++track) {
            float& time = times_[track];
            for (uint32_t c = 0; c < shape_.channels; ++c) {
                slots_[track * 8 + c % 4] = Sample(&keys_[key], shape_.keys, time);
                key += shape_.keys;
            }
            time += 1.0f;
            if (time > end) {
                time = start;
            } else if (start > time) {
                time = end;
            }
        }
        // Nothing else reads the slots, so without this the compiler could drop the work.
        benchmark::DoNotOptimize(slots_.data());
    }

private:
    struct Key {
        float time;
        uint32_t flags;
        float value, in, out;
    };
    // Interpolates between two keys; the linear flag wins over the step flag. The rest is a cubic
    // Hermite curve: over one time unit from value 0 to 1, at t = 0.5 with out -0.25 and in 0.5, b
    // is -2 and the value part 0.5, the tangents add -0.09375, and the result is 0.40625.
    static float Segment(const Key& k0, const Key& k1, float t) {
        if (k0.flags & ts::kLinearFlag) return std::fmaf((k1.value - k0.value) / (k1.time - k0.time), t - k0.time, k0.value);
        if (k0.flags & ts::kStepFlag) return k0.value;
        const float d = t - k0.time, s = d / (k1.time - k0.time), u = s - 1.0f;
        const float b = std::fmaf(u, 2.0f, -1.0f);
        const float c = std::fmaf(k0.out, u, k1.in * s);
        return std::fmaf(c, d * u, ((b * (k0.value - k1.value)) * s) * s) + k0.value;
    }
    // Needs at least one key, with times in rising order. At or past the last key, or for a NaN,
    // the last value holds; before the first key the first segment is extended. For 8 keys at 6.25
    // the scan runs to n = 7 and blends keys 6 and 7.
    static float Sample(const Key* keys, uint32_t count, float t) {
        if (count < 2) return keys[0].value;
        if (t >= keys[count - 1].time || std::isnan(t)) return keys[count - 1].value;
        for (uint32_t n = 1; n < count; ++n)
            if (keys[n].time > t) return Segment(keys[n - 1], keys[n], t);
        return keys[count - 1].value;
    }

    Shape shape_;
    std::vector<Key> keys_;
    std::vector<float> times_;
    std::vector<float> slots_;
};

// Fewer calls for bigger shapes keep rounds comparable: 8 * 3 * 8 gives 2,083 calls and 64 * 4 *
// 32 gives 48, while 256 * 4 * 128 would give 3 and is raised to 20.
int64_t CallsPerRound(const Shape& s) { return std::max<int64_t>(20, 400000 / (s.tracks * s.channels * s.keys)); }

struct GuestSide {
    World& world;
    bool native;
    int64_t calls;
    PPCContext ctx{};

    int64_t operator()() {
        auto& flag = FLAGS_native_model_animation_storage_();
        // The flag is global, so it is set at the start of each round; the sides take turns and
        // would otherwise run with the other's setting.
        flag.set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < calls; ++i) {
            // Set again for each call, as the callee works on the same context and may leave other
            // values in these registers.
            ctx.r1 = kStack;
            ctx.r3 = kModel;
            sub_82594B60(ctx, world.base());
            benchmark::DoNotOptimize(ctx.r3);
            benchmark::ClobberMemory();
        }
        // Leaves the native path on after either side's round.
        flag.set(true);
        return calls;
    }
};

void NativeAgainstTranslated(benchmark::State& state, Shape shape) {
    World world(shape);
    GuestSide native{world, true, CallsPerRound(shape)};
    GuestSide translated{world, false, CallsPerRound(shape)};
    // Must come before the first round: the context starts zeroed, and loading 0 into MXCSR would
    // unmask the floating-point exceptions, so the first inexact result would trap. 0x1F80 masks
    // them all. Both sides share one World, so each goes on from the slot times the other left.
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

void NativeAgainstHostReference(benchmark::State& state, Shape shape) {
    World world(shape);
    HostReference reference(shape);
    GuestSide native{world, true, CallsPerRound(shape)};
    native.ctx.fp_control = 0x1F80;
    const int64_t calls = CallsPerRound(shape);
    auto host = [&] {
        // One Animate covers both sets, as one call of the override does, so the times per call
        // compare directly.
        for (int64_t i = 0; i < calls; ++i) reference.Animate();
        return calls;
    };
    bench_support::MeasurePair(state, kRounds, native, host);
}

// One iteration is enough, because MeasurePair takes its own kRounds rounds inside it.
BENCHMARK_CAPTURE(NativeAgainstTranslated, tracks8_channels3_keys8, Shape{8, 3, 8})->Iterations(1);
BENCHMARK_CAPTURE(NativeAgainstTranslated, tracks64_channels4_keys32, Shape{64, 4, 32})->Iterations(1);
BENCHMARK_CAPTURE(NativeAgainstTranslated, tracks256_channels4_keys128, Shape{256, 4, 128})->Iterations(1);
BENCHMARK_CAPTURE(NativeAgainstHostReference, tracks8_channels3_keys8, Shape{8, 3, 8})->Iterations(1);
BENCHMARK_CAPTURE(NativeAgainstHostReference, tracks64_channels4_keys32, Shape{64, 4, 32})->Iterations(1);
BENCHMARK_CAPTURE(NativeAgainstHostReference, tracks256_channels4_keys128, Shape{256, 4, 128})->Iterations(1);

}  // namespace
