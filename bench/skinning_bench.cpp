// Vertex skinning and morphing, the translated routines against a host float
// loop of the same formula, in nanoseconds per vertex (bench_support::
// MeasurePair: rounds taken in turns, min and median; the "native" side is
// the translated routine, the only form there is).
//
// Skinning: Skinning::BlendVertices on a SkinJob of V = 1,000 or 10,000
// vertices, stream-1 code 5 with stream-2 code 7, code 9 or code 10, every
// vertex with 1, 2 or 4 influences over a palette of 32 matrices. The host
// loop: per vertex and influence, the bone's rows dotted with the point (four
// lanes) and the directions (three), times the weight record, summed on K.
//
// Morphing: Skinning::BlendJobVertices on a MorphJob of code 7 with 1, 3 or 7
// targets over the same vertex counts: the base copied, then each target's
// weighted difference added to both streams. The host loop does the same
// over host arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/skinning.h"
#include "support/paired.h"

namespace {

namespace sj = skinning::skin_job;
namespace mj = skinning::morph_job;

// The guest blocks are spaced for the largest run. At 10,000 vertices with four influences the
// records take 16 * 40,000 = 640,000 bytes, inside the 4 MiB before kBones, and a code 10 stream
// takes 480,000. Raising the vertex or influence counts means checking these gaps again.
constexpr uint32_t kJob = 0x40000000u;
constexpr uint32_t kPalette = 0x40001000u;
constexpr uint32_t kCounts = 0x40100000u;
constexpr uint32_t kRecords = 0x40200000u;
constexpr uint32_t kBones = 0x40600000u;
constexpr uint32_t kSource1 = 0x40800000u;
constexpr uint32_t kSource2 = 0x40C00000u;
constexpr uint32_t kOut1 = 0x41000000u;
constexpr uint32_t kOut2 = 0x41400000u;
// One target stream holds 16 bytes per vertex, so 10,000 vertices use 160,000 bytes of its 1 MiB
// slot.
constexpr uint32_t kTargets = 0x42000000u;  // target i's streams at + 2i MiB and + (2i + 1) MiB
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kMatrices = 32;
constexpr int kRounds = 7;

void Put(uint8_t* base, uint32_t at, uint32_t w) { guest::store_be<uint32_t>(base, at, w); }
void PutF(uint8_t* base, uint32_t at, float f) { guest::store_be<float>(base, at, f); }

// Keeps the work of a round at 400,000 vertices: 400 calls for 1,000 vertices, 40 for 10,000. The
// floor of two calls takes over above 200,000 vertices. The count must not be zero, as it is the
// divisor.
int64_t CallsFor(uint32_t vertices) { return std::max<int64_t>(2, 400000 / vertices); }

class World {
public:
    World() {
        uint8_t* base = window_->base();
        // The host loop adds no bias to its sums, so the four bias lanes are set to zero on the
        // guest side.
        for (uint32_t l = 0; l < 4; ++l) PutF(base, model::kSkinBias + 4 * l, 0.0f);
        PutF(base, model::kZeroWord, 0.0f);
    }
    uint8_t* base() const { return window_->base(); }
    float Next() { return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng_); }
    uint32_t Bone() { return std::uniform_int_distribution<uint32_t>(0, kMatrices - 1)(rng_); }

    // Guest floats at `at` and the same values on the host.
    std::vector<float> Floats(uint32_t at, uint32_t n) {
        // With n = 0 this returns an empty vector, writes nothing and draws no random number. Skin
        // relies on that for codes without a second stream.
        std::vector<float> out(n);
        for (uint32_t i = 0; i < n; ++i) {
            out[i] = Next();
            PutF(base(), at + 4 * i, out[i]);
        }
        return out;
    }

private:
    std::unique_ptr<kivo::memory::GuestWindow> window_ = kivo::memory::GuestWindow::Create();
    // The fixed seed gives each World the same sequence, so the data depends only on the order of
    // the calls to Floats, Bone and Next. Reordering those calls in Skin or Morph changes the
    // inputs.
    std::mt19937 rng_{12345};
};

// Runs a translated routine on the job `calls` times a round.
struct GuestSide {
    // Held by reference, so the World must outlive this object. Skin and Morph keep both as
    // locals, with the World declared first.
    const World& world;
    PPCFunc* routine;
    int64_t calls;
    uint32_t vertices;
    int64_t operator()() const {
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        for (int64_t i = 0; i < calls; ++i) {
            // The context is shared by the calls of a round and the routine may change its
            // registers, so the stack pointer and the argument are set again each time.
            ctx.r1 = kStack;
            ctx.r3 = kJob;
            routine(ctx, world.base());
            benchmark::ClobberMemory();
        }
        // Puts the host's SSE control register back to its default, so that a float mode left by
        // the routine does not carry over into the host loop's timing.
        _mm_setcsr(0x1F80);
        return calls * vertices;
    }
};

void Skin(benchmark::State& state, uint32_t code1, uint32_t influences, uint32_t vertices) {
    World world;
    const uint32_t code2 = code1 == skinning::kCodePoint ? skinning::kCodeOneDirection : skinning::kCodeNoStream2;
    // n1 and n2 count the four-float elements per vertex in each stream: 1 and 1 for the point
    // code, 2 and 0 for point with direction, 3 and 0 for any other code. A new code would fall
    // into the last case unless it is added here.
    const uint32_t n1 = code1 == skinning::kCodePoint ? 1 : code1 == skinning::kCodePointDirection ? 2 : 3;
    const uint32_t n2 = code1 == skinning::kCodePoint ? 1 : 0;
    uint8_t* base = world.base();
    const std::vector<float> palette = world.Floats(kPalette, 16 * kMatrices);
    const std::vector<float> records = world.Floats(kRecords, 4 * influences * vertices);
    const std::vector<float> source1 = world.Floats(kSource1, 4 * n1 * vertices);
    const std::vector<float> source2 = world.Floats(kSource2, 4 * n2 * vertices);
    // Bones and weight records are flat lists with one entry per influence, in vertex order. With
    // two influences, vertex 3 owns entries 6 and 7.
    std::vector<uint32_t> bones(influences * vertices);
    for (uint32_t i = 0; i < bones.size(); ++i) {
        bones[i] = world.Bone();
        Put(base, kBones + 4 * i, bones[i]);
    }
    for (uint32_t v = 0; v < vertices; ++v) Put(base, kCounts + 4 * v, influences);
    const std::pair<uint32_t, uint32_t> job[] = {
        {sj::kCounts, kCounts},     {sj::kRecords, kRecords},  {sj::kBones, kBones},       {sj::kSource1, kSource1},
        {sj::kDestination1, kOut1}, {sj::kSource2, kSource2},  {sj::kDestination2, kOut2}, {sj::kPalette, kPalette},
        {sj::kSecond, 0},           {sj::kVertices, vertices}, {sj::kCode1, code1},        {sj::kCode2, code2}};
    for (const auto& [offset, value] : job) Put(base, kJob + offset, value);

    const int64_t calls = CallsFor(vertices);
    GuestSide translated{world, &sub_8258BCD8, calls, vertices};
    // out2 is empty when n2 is 0. The loops below then never index it, because c stays below n1.
    std::vector<float> out1(source1.size()), out2(source2.size());
    auto host = [&] {
        for (int64_t call = 0; call < calls; ++call) {
            // Runs on across vertices and restarts with each call, so it must advance exactly once
            // per influence to stay in step with bones and records.
            size_t influence = 0;
            for (uint32_t v = 0; v < vertices; ++v) {
                float sum[5][4] = {};
                for (uint32_t j = 0; j < influences; ++j, ++influence) {
                    // A matrix is 16 floats in rows of four, so bone 3 starts at float 48.
                    const float* m = &palette[16 * bones[influence]];
                    const float* w = &records[4 * influence];
                    for (uint32_t c = 0; c < n1 + n2; ++c) {
                        // Components are numbered through both streams. With n1 = n2 = 1, c = 1 at
                        // vertex 10 reads source2 from float 4 * (10 + 1 - 1) = 40.
                        const float* in = c < n1 ? &source1[4 * (n1 * v + c)] : &source2[4 * (n2 * v + c - n1)];
                        for (int l = 0; l < 4; ++l) {
                            const float* row = m + 4 * l;
                            float dot = row[0] * in[0] + row[1] * in[1] + row[2] * in[2];
                            // Only component 0, the point, takes the row's fourth element, scaled
                            // by its own fourth lane. Directions leave it out, so a bone's
                            // translation does not move them.
                            if (c == 0) dot += row[3] * in[3];
                            // Each output lane has its own weight from the record; the four are
                            // independent random values, not one weight repeated.
                            sum[c][l] += w[l] * dot;
                        }
                    }
                }
                for (uint32_t c = 0; c < n1 + n2; ++c)
                    for (int l = 0; l < 4; ++l)
                        (c < n1 ? out1[4 * (n1 * v + c) + l] : out2[4 * (n2 * v + c - n1) + l]) = sum[c][l];
            }
            benchmark::DoNotOptimize(out1.data());
            benchmark::DoNotOptimize(out2.data());
        }
        return calls * vertices;
    };
    bench_support::MeasurePair(state, kRounds, translated, host);
}

void Morph(benchmark::State& state, uint32_t targets, uint32_t vertices) {
    World world;
    uint8_t* base = world.base();
    const std::vector<float> base1 = world.Floats(kSource1, 4 * vertices);
    const std::vector<float> base2 = world.Floats(kSource2, 4 * vertices);
    std::vector<std::vector<float>> t1, t2;
    std::vector<float> weights;
    for (uint32_t i = 0; i < targets; ++i) {
        // Target 2, for example, has its first stream at 0x42400000 and its second at 0x42500000.
        // The job receives these addresses in two parallel arrays, with the weight at the same
        // index in a third.
        const uint32_t a = kTargets + 0x200000u * i, b = a + 0x100000u;
        t1.push_back(world.Floats(a, 4 * vertices));
        t2.push_back(world.Floats(b, 4 * vertices));
        weights.push_back(world.Next());
        Put(base, kJob + mj::kTargets1 + 4 * i, a);
        Put(base, kJob + mj::kTargets2 + 4 * i, b);
        PutF(base, kJob + mj::kWeights + 4 * i, weights.back());
    }
    Put(base, kJob + mj::kBase1, kSource1);
    Put(base, kJob + mj::kBase2, kSource2);
    Put(base, kJob + mj::kDestination1, kOut1);
    Put(base, kJob + mj::kDestination2, kOut2);
    Put(base, kJob + mj::kTargetCount, targets);
    Put(base, kJob + mj::kVertices, vertices);
    Put(base, kJob + mj::kCode, skinning::kCodeOneDirection);

    const int64_t calls = CallsFor(vertices);
    GuestSide translated{world, &sub_8258BD28, calls, vertices};
    std::vector<float> out1(base1.size()), out2(base2.size());
    auto host = [&] {
        for (int64_t call = 0; call < calls; ++call) {
            // Each call starts again from the base. Without the copy the differences would pile up
            // from call to call.
            out1 = base1;
            out2 = base2;
            for (uint32_t i = 0; i < targets; ++i) {
                // The zero in lane 3 leaves the fourth float of every element at its base value; k
                // = 7 gives k & 3 = 3, for instance.
                const float e[4] = {weights[i], weights[i], weights[i], 0.0f};
                for (uint32_t k = 0; k < 4 * vertices; ++k) {
                    // The difference is taken from the base, not from the running output, so each
                    // target's contribution is independent of the others.
                    out1[k] += e[k & 3] * (t1[i][k] - base1[k]);
                    out2[k] += e[k & 3] * (t2[i][k] - base2[k]);
                }
            }
            benchmark::DoNotOptimize(out1.data());
            benchmark::DoNotOptimize(out2.data());
        }
        return calls * vertices;
    };
    bench_support::MeasurePair(state, kRounds, translated, host);
}

// The arguments are pasted into the benchmark's name, so they must be plain literals. The library
// makes one iteration; repetition comes from kRounds and CallsFor.
#define QEL_SKIN_BENCH(code, influences)                                                                           \
    BENCHMARK_CAPTURE(Skin, code_##code##_influences_##influences##_v1000, code, influences, 1000)->Iterations(1); \
    BENCHMARK_CAPTURE(Skin, code_##code##_influences_##influences##_v10000, code, influences, 10000)->Iterations(1);

QEL_SKIN_BENCH(5, 1)
QEL_SKIN_BENCH(5, 2)
QEL_SKIN_BENCH(5, 4)
QEL_SKIN_BENCH(9, 1)
QEL_SKIN_BENCH(9, 2)
QEL_SKIN_BENCH(9, 4)
QEL_SKIN_BENCH(10, 1)
QEL_SKIN_BENCH(10, 2)
QEL_SKIN_BENCH(10, 4)

#define QEL_MORPH_BENCH(targets)                                                       \
    BENCHMARK_CAPTURE(Morph, targets_##targets##_v1000, targets, 1000)->Iterations(1); \
    BENCHMARK_CAPTURE(Morph, targets_##targets##_v10000, targets, 10000)->Iterations(1);

QEL_MORPH_BENCH(1)
QEL_MORPH_BENCH(3)
QEL_MORPH_BENCH(7)

}  // namespace
