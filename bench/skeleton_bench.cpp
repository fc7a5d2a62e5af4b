// The skeleton's animation and composition, native against translated and
// against a host reference, in one run (bench_support::MeasurePair: rounds
// taken in turns, min and median per call).
//
// ApplyAnimation: one skeleton of 16 animated nodes, four channels each, of
// K = 8, 64 or 512 linear keys, sampled once a call through the override
// sub_825998B8, with the node times moved by the bench before each call:
// forward by a tenth of a key, backward by a tenth (each sample then wraps
// its remembered segment round through the end), or to a random time. The
// host reference is the same remembered-segment search over host arrays.
//
// UpdateNodeMatrices: N = 16, 64 or 256 nodes in chains of four, a quarter of
// them second-pass nodes, composed through the override sub_825998A0, with
// the draw state holding this thread (every multiply noted) or not. The
// node matrices are reset from a saved copy before every call, so that both
// sides compose the same local transforms. The host reference is a chain of
// the same 4 x 4 products over host arrays.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "guest/byte_order.h"
#include "interpolation/draw_state.h"
#include "kivo/guest_memory.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "records/skeleton.h"
#include "records/track_sets.h"
#include "support/paired.h"

namespace {

namespace sk = skeleton;
namespace ts = track_sets;

// Guest addresses of the blocks that World fills, spaced by hand. Nothing checks for overlap, so a
// larger scene must still end before the next address: 256 matrices take 256 * 64 = 0x4000 bytes
// of the 0x100000 between kMatrices and kSaved.
constexpr uint32_t kSkeleton = 0x40000000u;
constexpr uint32_t kData = 0x40001000u;
constexpr uint32_t kNodes = 0x40010000u;
constexpr uint32_t kMatrices = 0x40100000u;
constexpr uint32_t kSaved = 0x40200000u;
constexpr uint32_t kTimes = 0x40300000u;
constexpr uint32_t kPoses = 0x40310000u;
constexpr uint32_t kCursor = 0x40400000u;
constexpr uint32_t kAnimation = 0x40500000u;
constexpr uint32_t kBases = 0x40600000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;
// Also the node count of the World that Animation builds, so that entry j can drive node j.
constexpr uint32_t kAnimated = 16;
constexpr uint32_t kChannels = 4;

enum class Motion { kForward, kBackward, kRandom };

// Guest memory is big-endian, so each word and float the bench writes or reads there goes through
// the byte-order helpers; a plain host store would be read back with its bytes reversed.
void Put(uint8_t* base, uint32_t at, uint32_t w) { guest::store_be<uint32_t>(base, at, w); }
void PutF(uint8_t* base, uint32_t at, float f) { guest::store_be<float>(base, at, f); }

// Owns one guest window holding a whole skeleton. The two sides of a pair run on the same World,
// so what one side leaves in guest memory is what the other starts from, except for what is
// rewritten before each call.
class World {
public:
    // window_ is created by its member initializer before this body runs, so base() is valid from
    // the first store. The node count should be a multiple of four, since a quarter of it becomes
    // the second pass.
    World(uint32_t nodes) : n_(nodes) {
        uint8_t* base = window_->base();
        PutF(base, sk::kOneWord, 1.0f);
        PutF(base, sk::kZeroWord, 0.0f);
        PutF(base, ts::kCubicWord, 2.0f);
        Put(base, kSkeleton + sk::kHeader, kData);
        Put(base, kSkeleton + sk::kNodes, kNodes);
        Put(base, kSkeleton + sk::kMatrices, kMatrices);
        Put(base, kSkeleton + sk::kNodeTimes, kTimes);
        Put(base, kSkeleton + sk::kPoses, kPoses);
        Put(base, kSkeleton + sk::kCursors, kCursor);
        Put(base, kSkeleton + sk::kRoot, 0);
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) PutF(base, kSkeleton + sk::kBaseMatrix + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
        Put(base, kData + sk::kDataNodeCount, nodes);
        Put(base, kData + sk::kDataSecondCount, nodes / 4);
        // The second-pass nodes are the tail of the node array: with 16 nodes the count is 4 and
        // the first index is 12. The kind word written below must agree with this range.
        Put(base, kData + sk::kDataSecondFirst, nodes - nodes / 4);
        for (uint32_t i = 0; i < nodes; ++i) {
            const uint32_t node = kNodes + sk::kNodeSize * i;
            // Inside a group of four the parent is the node before; a group's head hangs on the
            // previous group's head. So 3 -> 2 -> 1 -> 0, 4 -> 0 and 8 -> 4, and node 0 has no
            // parent. A parent's index is lower than its child's, which lets one ascending pass
            // compose the tree.
            Put(base, node + sk::kNodeParent, i % 4 == 0 ? (i == 0 ? 0xFFFFFFFFu : i - 4) : i - 1);
            Put(base, node + sk::kNodePositionSource, 0xFFFFFFFFu);
            Put(base, node + sk::kNodeKind, i >= nodes - nodes / 4 ? sk::kKindSecondPass : 0);
            for (uint32_t r = 0; r < 4; ++r)
                for (uint32_t c = 0; c < 4; ++c) {
                    // The diagonal is 0.98 and the other cells run from 0 to 0.06: node 1, row 0,
                    // column 1 gives (1 + 0 + 1) % 7 = 2, so 0.02. The next line replaces the
                    // first three cells of row 3 with the translation 0.5, 1.0, 1.5.
                    const float v = r == c ? 0.98f : 0.01f * static_cast<float>((i + r * 3 + c) % 7);
                    PutF(base, kSaved + 64 * i + 16 * r + 4 * c, r == 3 && c < 3 ? 0.5f * static_cast<float>(c + 1) : v);
                }
        }
        // Only the saved copy has been written so far; this gives the live matrices their first
        // values.
        Reset();
    }
    // Pose records with a translation and three angles, base matrices near
    // the identity, and the title words the posing reads: the angle wrap's
    // two and the rotations' series (Taylor terms).
    void Pose() const {
        uint8_t* base = window_->base();
        Put(base, kSkeleton + sk::kBaseMatrices, kBases);
        // The second-pass poses are no separate array but the tail of the same one: with 64 nodes
        // the pointer names record 48. The loop below can therefore fill the records of both
        // passes by plain node index.
        Put(base, kSkeleton + sk::kSecondPoses, kPoses + sk::kPoseSize * (n_ - n_ / 4));
        PutF(base, sk::kTurnsPerRadian, static_cast<float>(1.0 / (2 * M_PI)));
        PutF(base, sk::kFullTurn, static_cast<float>(2 * M_PI));
        double factorial = 1.0;
        // Term p is 1/p! with a sign that flips every two terms: 1, 1, -1/2, -1/6, 1/24. Even p
        // makes the cosine series and odd p the sine series, 12 floats each. The sine table's 48
        // bytes end exactly where the cosine table begins, so a longer series would overwrite it.
        for (uint32_t p = 0; p < 24; ++p) {
            if (p > 0) factorial *= p;
            const float term = static_cast<float>(((p / 2) % 2 == 0 ? 1.0 : -1.0) / factorial);
            PutF(base, (p % 2 == 0 ? 0x820009F0u : 0x820009C0u) + 4 * (p / 2), term);
        }
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t pose = kPoses + sk::kPoseSize * i;
            // Words 0 to 2 are the translation and 4 to 6 the angles. The angles stay between -2.1
            // and 2.22, inside half a turn either way, so the wrap is computed but takes no turn
            // off.
            const float words[] = {0.25f * static_cast<float>(i % 5), 1.0f, -0.5f, 1.0f,
                                   0.1f * static_cast<float>(i % 13) - 0.6f, 0.37f * static_cast<float>(i % 7),
                                   -0.21f * static_cast<float>(i % 11), 1.0f};
            for (uint32_t k = 0; k < 8; ++k) PutF(base, pose + 4 * k, words[k]);
            // k % 5 == 0 picks cells 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix. The other
            // cells are 0, 0.001 or 0.002.
            for (uint32_t k = 0; k < 16; ++k)
                PutF(base, kBases + 64 * i + 4 * k, k % 5 == 0 ? 1.0f : 0.001f * static_cast<float>((i + k) % 3));
        }
    }
    uint8_t* base() const { return window_->base(); }
    uint32_t nodes() const { return n_; }
    // Copies the guest bytes as they are, with no byte swap, since both ends are in guest order.
    // Composition works in place, so without this a second call would multiply matrices that are
    // already composed.
    void Reset() const { std::memcpy(base() + kMatrices, base() + kSaved, 64 * n_); }

    // kAnimated entries, kChannels linear channels of `keys` keys each, key
    // k at time k.
    void Animate(uint32_t keys) const {
        uint8_t* base = window_->base();
        // The cursor holds full guest addresses of the block, its count word and its first entry,
        // whereas the entries below store their channels as offsets from the block's start.
        Put(base, kCursor + sk::kCursorBlock, kAnimation);
        Put(base, kCursor + sk::kCursorCountWord, kAnimation + sk::kBlockCount);
        Put(base, kCursor + sk::kCursorFirstEntry, kAnimation + sk::kBlockEntries);
        Put(base, kAnimation + sk::kBlockCount, kAnimated);
        // Channel data starts right behind the entry table. Channels have no fixed stride: the
        // running address moves on by a header plus `keys` keys after each one.
        uint32_t channel = kAnimation + sk::kBlockEntries + sk::kEntrySize * kAnimated;
        for (uint32_t j = 0; j < kAnimated; ++j) {
            const uint32_t entry = kAnimation + sk::kBlockEntries + sk::kEntrySize * j;
            Put(base, entry + sk::kEntryNode, j);
            Put(base, entry + sk::kEntryChannelCount, kChannels);
            Put(base, entry + sk::kEntryChannels, channel - kAnimation);
            for (uint32_t c = 0; c < kChannels; ++c) {
                Put(base, channel + ts::kChannelKeyCount, keys);
                // Targets 0, 3, 6 and 9; HostCurves writes its results to the same slots.
                Put(base, channel + ts::kChannelTarget, c * 3);
                for (uint32_t k = 0; k < keys; ++k) {
                    const uint32_t key = channel + ts::kChannelKeys + ts::kKeySize * k;
                    // With key k at time k, a time t lies between keys floor(t) and floor(t) + 1,
                    // so the segment a sample needs can be read off its time.
                    PutF(base, key + ts::kKeyTime, static_cast<float>(k));
                    Put(base, key + ts::kKeyFlags, ts::kLinearFlag);
                    PutF(base, key + ts::kKeyValue, 0.25f * static_cast<float>((j + c + k) % 9));
                }
                channel += ts::kChannelKeys + ts::kKeySize * keys;
            }
        }
    }
    void SetTimes(float t) const {
        // Time records are 16 bytes apart, and only the current time in each is changed. The
        // animated nodes share one time.
        for (uint32_t j = 0; j < kAnimated; ++j) PutF(window_->base(), kTimes + 16 * j + sk::kTimeCurrent, t);
    }

private:
    uint32_t n_;
    std::unique_ptr<kivo::memory::GuestWindow> window_ = kivo::memory::GuestWindow::Create();
};

// The times a round samples at, the same for every side.
std::vector<float> Times(Motion motion, uint32_t keys, int64_t calls) {
    std::vector<float> times;
    // The seed is fixed, so a random run samples the same sequence each time it is built.
    std::mt19937 random(17);
    const float last = static_cast<float>(keys - 1);
    // Starting 0.05 off a key keeps the steps of 0.1 near the middle between tenths, so rounding
    // does not decide which segment a sample falls in.
    float t = motion == Motion::kBackward ? last - 0.05f : 0.05f;
    for (int64_t i = 0; i < calls; ++i) {
        if (motion == Motion::kRandom) {
            t = std::uniform_real_distribution<float>(0.0f, last)(random);
        } else {
            t += motion == Motion::kForward ? 0.1f : -0.1f;
            // Keeps t above 0 and no later than the last key, so the walk goes round the curve.
            // With 8 keys last is 7: forward, 6.95 steps to 7.05 and becomes 0.05; backward, 0.05
            // steps to -0.05 and becomes 6.95.
            if (t >= last) t -= last;
            if (t <= 0.0f) t += last;
        }
        times.push_back(t);
    }
    return times;
}

// The host curve: the remembered-segment search over host keys.
class HostCurves {
public:
    // Keys lie in one flat array, curve after curve, so curve n starts at n * keys; Sample relies
    // on this order. The values follow the same formula as World::Animate, so both sides
    // interpolate the same curves.
    explicit HostCurves(uint32_t keys) : keys_(keys) {
        for (uint32_t j = 0; j < kAnimated; ++j)
            for (uint32_t c = 0; c < kChannels; ++c)
                for (uint32_t k = 0; k < keys; ++k)
                    key_.push_back({static_cast<float>(k), 0.25f * static_cast<float>((j + c + k) % 9)});
        // The remembered index names the upper key of a segment, so 1 is the first valid value and
        // 0 never is.
        index_.assign(kAnimated * kChannels, 1);
        pose_.assign(kAnimated * 16, 0.0f);
    }
    void Sample(float t) {
        for (uint32_t j = 0; j < kAnimated; ++j)
            for (uint32_t c = 0; c < kChannels; ++c) {
                const uint32_t curve = j * kChannels + c;
                pose_[j * 16 + c * 3] = One(&key_[curve * keys_], index_[curve], t);
            }
        // Nothing else reads the pose, so this keeps the compiler from dropping the sampling.
        benchmark::DoNotOptimize(pose_.data());
    }

private:
    struct Key {
        float time, value;
    };
    float One(const Key* k, int32_t& stored, float t) const {
        const int32_t count = static_cast<int32_t>(keys_);
        // The ends are settled before the search and leave the remembered index alone. A NaN time
        // would fail each comparison in the loop, so it is sent to the last key here.
        if (t >= k[count - 1].time || std::isnan(t)) return k[count - 1].value;
        if (t <= k[0].time) return k[0].value;
        int32_t c = stored <= 0 || stored >= count ? 1 : stored;
        // Tries segments upward from the remembered one and goes from the last back to the first.
        // There are count - 1 segments, so count steps reach them all. A small step forward costs
        // one or two tries; a step back over a key costs the whole round: with 8 keys, going from
        // segment 3 to 2 tries 3, 4, 5, 6, 7, 1, 2.
        for (int32_t step = 0; step < count; ++step) {
            if (k[c - 1].time <= t && t < k[c].time) {
                stored = c;
                // Slope times elapsed time plus the lower value, with the last multiply and add
                // rounded once. For j = c = 0 and t = 2.5 the keys hold 0.5 and 0.75, giving 0.25
                // * 0.5 + 0.5 = 0.625.
                return std::fmaf((k[c].value - k[c - 1].value) / (k[c].time - k[c - 1].time), t - k[c - 1].time,
                                 k[c - 1].value);
            }
            if (++c == count) c = 1;
        }
        stored = c;
        return k[count - 1].value;
    }
    uint32_t keys_;
    std::vector<Key> key_;
    std::vector<int32_t> index_;
    std::vector<float> pose_;
};

// Fewer calls for heavier work, but at least 50. `work` must not be zero. Composition with 16
// nodes passes 256 and gets 7812 calls; Posing with 256 nodes passes 16384 and gets 122.
int64_t CallsFor(uint32_t work) { return std::max<int64_t>(50, 2000000 / work); }

// One side of a pair: a call runs a whole round and returns how many samples it made. It keeps
// references only, so the World and the times must outlive it.
struct AnimationSide {
    const World& world;
    bool native;
    const std::vector<float>& times;
    PPCContext ctx{};

    int64_t operator()() {
        auto& flag = FLAGS_native_model_animation_storage_();
        // The flag is global and picks the path the override takes. The sides alternate, so each
        // must set it on entry rather than once at construction.
        flag.set(native);
        // Loads the host's floating-point control register from the context, so fp_control must be
        // filled in before the first round; a zero would unmask the floating-point exceptions.
        _mm_setcsr(ctx.fp_control);
        for (float t : times) {
            // The time stores are part of the round on this side, while the host reference gets t
            // as a plain argument.
            world.SetTimes(t);
            // In the PowerPC calling convention r1 is the stack pointer and r3 carries the first
            // argument and also the result, so both are loaded again before each call.
            ctx.r1 = kStack;
            ctx.r3 = kSkeleton;
            sub_825998B8(ctx, world.base());
            benchmark::ClobberMemory();
        }
        flag.set(true);
        return static_cast<int64_t>(times.size());
    }
};

void Animation(benchmark::State& state, uint32_t keys, Motion motion, bool against_host) {
    World world(kAnimated);
    world.Animate(keys);
    // The work estimate uses a fixed 8, not `keys`, so each curve length gets the same 2000000 /
    // 512 = 3906 samples and the per-call times can be compared across lengths.
    const std::vector<float> times = Times(motion, keys, CallsFor(kAnimated * kChannels * 8));
    AnimationSide native{world, true, times};
    // 0x1F80 is the default MXCSR value: round to nearest, exceptions masked, denormals kept.
    native.ctx.fp_control = 0x1F80;
    if (!against_host) {
        AnimationSide translated{world, false, times};
        translated.ctx.fp_control = 0x1F80;
        bench_support::MeasurePair(state, kRounds, native, translated);
        return;
    }
    HostCurves host(keys);
    auto reference = [&] {
        for (float t : times) host.Sample(t);
        return static_cast<int64_t>(times.size());
    };
    bench_support::MeasurePair(state, kRounds, native, reference);
}

struct CompositionSide {
    const World& world;
    bool native;
    int64_t calls;
    PPCContext ctx{};

    int64_t operator()() {
        auto& flag = FLAGS_native_model_animation_storage_();
        flag.set(native);
        for (int64_t i = 0; i < calls; ++i) {
            // The copy back is inside the round; HostChain::Compose makes the matching copy, so
            // both sides carry that cost.
            world.Reset();
            ctx.r1 = kStack;
            ctx.r3 = kSkeleton;
            ctx.fp_control = 0x1F80;
            _mm_setcsr(ctx.fp_control);
            sub_825998A0(ctx, world.base());
            benchmark::ClobberMemory();
        }
        flag.set(true);
        return calls;
    }
};

// The host chain: the same products (the parent's matrix as it stands) over
// host arrays, reset from the saved copy each call.
class HostChain {
public:
    // Converts the saved matrices and parents to host order once, so the composing loop does no
    // byte swaps. The root's parent word 0xFFFFFFFF becomes -1 in the cast.
    explicit HostChain(const World& world) : n_(world.nodes()) {
        saved_.resize(16 * n_);
        for (uint32_t i = 0; i < 16 * n_; ++i) saved_[i] = guest::load_be<float>(world.base(), kSaved + 4 * i);
        parent_.resize(n_);
        for (uint32_t i = 0; i < n_; ++i)
            parent_[i] = static_cast<int32_t>(guest::load_be<uint32_t>(world.base(), kNodes + sk::kNodeSize * i + sk::kNodeParent));
        m_ = saved_;
    }
    void Compose() {
        m_ = saved_;
        // Stands for the skeleton's base matrix, which World sets to the identity. It changes no
        // values but keeps the product count at one per node.
        Multiply(&m_[0], kIdentity);
        const uint32_t second = n_ - n_ / 4;
        for (uint32_t i = 0; i < second; ++i)
            if (parent_[i] >= 0) Multiply(&m_[16 * i], &m_[16 * parent_[i]]);
        // No test for a missing parent: this range starts at node 12 or later in the sizes run
        // here, and only node 0 lacks a parent. The parents are already composed, as their indices
        // are lower.
        for (uint32_t i = second; i < n_; ++i) Multiply(&m_[16 * i], &m_[16 * parent_[i]]);
        benchmark::DoNotOptimize(m_.data());
    }

private:
    // Sets a to a * b, with rows as vectors, so a child's matrix stands on the left of its
    // parent's. The result is built in `out` because each row of a is still being read while its
    // cells are computed. The bracketed pairs fix the order of the additions, and with it the
    // rounding.
    static void Multiply(float* a, const float* b) {
        float out[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out[4 * r + c] = (a[4 * r + 3] * b[12 + c] + a[4 * r + 2] * b[8 + c]) +
                                 (a[4 * r + 1] * b[4 + c] + a[4 * r] * b[c]);
        std::memcpy(a, out, sizeof out);
    }
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t n_;
    std::vector<float> saved_, m_;
    std::vector<int32_t> parent_;
};

void Composition(benchmark::State& state, uint32_t nodes, bool noted, bool against_host) {
    World world(nodes);
    auto& draw = interpolation::DrawState::Get();
    // A default-constructed id matches no running thread, so the unnoted runs leave the draw state
    // without a holder. The setting covers both sides of the pair.
    draw.HoldThread(noted ? std::this_thread::get_id() : std::thread::id{});
    const int64_t calls = CallsFor(nodes * 16);
    CompositionSide native{world, true, calls};
    if (!against_host) {
        CompositionSide translated{world, false, calls};
        bench_support::MeasurePair(state, kRounds, native, translated);
    } else {
        HostChain host(world);
        auto reference = [&] {
            for (int64_t i = 0; i < calls; ++i) host.Compose();
            return calls;
        };
        bench_support::MeasurePair(state, kRounds, native, reference);
    }
    // The draw state is a shared singleton, so the hold is dropped here; otherwise it would carry
    // over into the benchmarks that run later.
    draw.HoldThread(std::thread::id{});
}

// Pastes names such as forward_keys8_vs_translated. One iteration is enough because MeasurePair
// does its own repeating over kRounds.
#define QEL_ANIMATION_BENCH(keys, motion, name)                                                         \
    BENCHMARK_CAPTURE(Animation, name##_keys##keys##_vs_translated, keys, Motion::motion, false)->Iterations(1); \
    BENCHMARK_CAPTURE(Animation, name##_keys##keys##_vs_host, keys, Motion::motion, true)->Iterations(1);

QEL_ANIMATION_BENCH(8, kForward, forward)
QEL_ANIMATION_BENCH(64, kForward, forward)
QEL_ANIMATION_BENCH(512, kForward, forward)
QEL_ANIMATION_BENCH(8, kBackward, backward)
QEL_ANIMATION_BENCH(64, kBackward, backward)
QEL_ANIMATION_BENCH(512, kBackward, backward)
QEL_ANIMATION_BENCH(8, kRandom, random)
QEL_ANIMATION_BENCH(64, kRandom, random)
QEL_ANIMATION_BENCH(512, kRandom, random)

#define QEL_COMPOSITION_BENCH(nodes)                                                                        \
    BENCHMARK_CAPTURE(Composition, n##nodes##_unnoted_vs_translated, nodes, false, false)->Iterations(1); \
    BENCHMARK_CAPTURE(Composition, n##nodes##_noted_vs_translated, nodes, true, false)->Iterations(1);    \
    BENCHMARK_CAPTURE(Composition, n##nodes##_unnoted_vs_host, nodes, false, true)->Iterations(1);

QEL_COMPOSITION_BENCH(16)
QEL_COMPOSITION_BENCH(64)
QEL_COMPOSITION_BENCH(256)

struct PosingSide {
    const World& world;
    int64_t calls;
    PPCContext ctx{};

    int64_t operator()() {
        auto& flag = FLAGS_native_model_animation_storage_();
        // The flag stays off for the whole round, so the composition called below also takes its
        // translated path.
        flag.set(false);
        for (int64_t i = 0; i < calls; ++i) {
            ctx.r1 = kStack;
            ctx.r3 = kSkeleton;
            ctx.fp_control = 0x1F80;
            _mm_setcsr(ctx.fp_control);
            sub_82599C58(ctx, world.base());  // Skeleton::PoseBones
            // The posing call may leave other values in these registers, so they are set again
            // before the composition, which must come second because it composes what the posing
            // produced.
            ctx.r1 = kStack;
            ctx.r3 = kSkeleton;
            sub_825998A0(ctx, world.base());  // Skeleton::UpdateMatrices
            benchmark::ClobberMemory();
        }
        flag.set(true);
        return calls;
    }
};

// The host posing: each node's angles wrapped as the posing wraps them, the
// identity times Rx, Ry and Rz (host sine and cosine), times the base
// matrix, the translation put in; then the chain of HostChain.
class HostPosing {
public:
    // Copies poses, base matrices and parents out of guest memory, so World::Pose must have run
    // before this.
    explicit HostPosing(const World& world) : n_(world.nodes()) {
        pose_.resize(8 * n_);
        base_.resize(16 * n_);
        parent_.resize(n_);
        for (uint32_t i = 0; i < n_; ++i) {
            for (uint32_t k = 0; k < 8; ++k) pose_[8 * i + k] = guest::load_be<float>(world.base(), kPoses + sk::kPoseSize * i + 4 * k);
            for (uint32_t k = 0; k < 16; ++k) base_[16 * i + k] = guest::load_be<float>(world.base(), kBases + 64 * i + 4 * k);
            parent_[i] = static_cast<int32_t>(guest::load_be<uint32_t>(world.base(), kNodes + sk::kNodeSize * i + sk::kNodeParent));
        }
        m_.resize(16 * n_);
    }
    void Pose() {
        const uint32_t second = n_ - n_ / 4;
        for (uint32_t i = 0; i < n_; ++i) {
            float* angles = &pose_[8 * i + 4];
            // Only first-pass nodes are wrapped; second-pass angles are used as they are. The
            // wrapped value is stored back and read by the next call, which is harmless to the
            // comparison because angles within half a turn come out unchanged.
            if (i < second)
                for (int k = 0; k < 3; ++k) angles[k] = Wrap(angles[k]);
            float r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const float cx = std::cos(angles[0]), sx = std::sin(angles[0]);
            const float rx[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
            Multiply(r, rx);
            const float cy = std::cos(angles[1]), sy = std::sin(angles[1]);
            const float ry[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
            Multiply(r, ry);
            const float cz = std::cos(angles[2]), sz = std::sin(angles[2]);
            const float rz[16] = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            Multiply(r, rz);
            Multiply(r, &base_[16 * i]);
            // Written after the products, so the translation replaces whatever the base matrix put
            // into the first three cells of row 3 and is not rotated itself.
            for (int k = 0; k < 3; ++k) r[12 + k] = pose_[8 * i + k];
            std::memcpy(&m_[16 * i], r, sizeof r);
        }
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Multiply(&m_[0], kIdentity);
        for (uint32_t i = 0; i < second; ++i)
            if (parent_[i] >= 0) Multiply(&m_[16 * i], &m_[16 * parent_[i]]);
        for (uint32_t i = second; i < n_; ++i) Multiply(&m_[16 * i], &m_[16 * parent_[i]]);
        benchmark::DoNotOptimize(m_.data());
    }

private:
    // Adds half a turn with the angle's own sign, then truncates toward zero, which gives the
    // nearest count of whole turns. For a = 4: (4 + 3.1416) / 6.2832 = 1.137, so k = 1 and the
    // result is 4 - 6.2832 = -2.2832. The negated fused form computes a - k * 2 pi with one
    // rounding.
    static float Wrap(float a) {
        const float h = std::copysign(static_cast<float>(M_PI), a);
        const float t = (a + h) * static_cast<float>(1.0 / (2 * M_PI));
        const float k = static_cast<float>(static_cast<int32_t>(t));
        return -std::fmaf(k, static_cast<float>(2 * M_PI), -a);
    }
    static void Multiply(float* a, const float* b) {
        float out[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out[4 * r + c] = (a[4 * r + 3] * b[12 + c] + a[4 * r + 2] * b[8 + c]) +
                                 (a[4 * r + 1] * b[4 + c] + a[4 * r] * b[c]);
        std::memcpy(a, out, sizeof out);
    }
    uint32_t n_;
    std::vector<float> pose_, base_, m_;
    std::vector<int32_t> parent_;
};

void Posing(benchmark::State& state, uint32_t nodes) {
    World world(nodes);
    // Must come before both the first posing call and the HostPosing constructor: the World
    // constructor writes neither pose records nor base matrices.
    world.Pose();
    const int64_t calls = CallsFor(nodes * 64);
    PosingSide translated{world, calls};
    HostPosing host(world);
    auto reference = [&] {
        for (int64_t i = 0; i < calls; ++i) host.Pose();
        return calls;
    };
    bench_support::MeasurePair(state, kRounds, translated, reference);
}

BENCHMARK_CAPTURE(Posing, n64_translated_vs_host, 64)->Iterations(1);
BENCHMARK_CAPTURE(Posing, n256_translated_vs_host, 256)->Iterations(1);

}  // namespace
