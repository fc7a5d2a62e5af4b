// A guest world for the skinning and morphing: the shared title constants,
// vertex data of any layout written from a seeded generator, a model whose
// part records point at the source blocks and weight table, the frame's
// vertex memory for FrameTextures::Alloc, a command list with a recording
// draw queue and job queue, and host models of the blends and morphs written
// from their formulas (single-precision steps, flush-to-zero on).
#pragma once

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/frame_memory.h"
#include "records/model.h"
#include "records/skinning.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/title_constants.h"

namespace skinning_test {

namespace sk = skinning;
namespace sj = skinning::skin_job;
namespace mj = skinning::morph_job;
using test_support::kScratch;
using test_support::physics::ConstantSet;

using Vec = std::array<uint32_t, 4>;  // a guest vector's four words

inline float F(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }

// Where the world puts things.
inline constexpr uint32_t kModel = kScratch + 0x00010000u;
inline constexpr uint32_t kParts = kScratch + 0x00020000u;
inline constexpr uint32_t kJob = kScratch + 0x00030000u;      // a SkinJob or MorphJob
inline constexpr uint32_t kPalette = kScratch + 0x00040000u;  // 64-byte matrices
inline constexpr uint32_t kCounts = kScratch + 0x00050000u;
inline constexpr uint32_t kRecords = kScratch + 0x00060000u;
inline constexpr uint32_t kBones = kScratch + 0x00070000u;
inline constexpr uint32_t kWeightTable = kScratch + 0x00080000u;
inline constexpr uint32_t kBlocks = kScratch + 0x00100000u;  // source blocks, 64 KiB apart
inline constexpr uint32_t kBlockStride = 0x00010000u;
inline constexpr uint32_t kOut1 = kScratch + 0x00200000u;  // destinations of direct runs
inline constexpr uint32_t kOut2 = kScratch + 0x00210000u;
inline constexpr uint32_t kFrameArea = kScratch + 0x00300000u;  // the frame's vertex memory
inline constexpr uint32_t kFrameCapacity = 0x00100000u;
inline constexpr uint32_t kQueueObjects = kScratch + 0x00500000u;
// Free code addresses for the recording fakes behind virtual slots.
inline constexpr uint32_t kJobSubmit = 0x82600100u;
inline constexpr uint32_t kDrawQueueAdd = 0x82600140u;
inline constexpr uint32_t kSetUpVertexBuffer = frame_memory::kSetUpVertexBuffer;
inline constexpr uint32_t kOffsetBase = frame_memory::kOffsetBase;
inline constexpr uint32_t kEnginePrint = 0x825A1318u;
inline constexpr uint32_t kFill = 0xCDCDCDCDu;  // what a buffer holds before a run

// Deterministic floats with about twenty significant bits in [-4, 4), so that
// products and sums round.
class Floats {
public:
    explicit Floats(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state_ >> 11) - (1 << 20)) / 262144.0f;
    }
    Vec NextVec() { return {W(Next()), W(Next()), W(Next()), W(Next())}; }
    uint32_t Below(uint32_t n) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % n;
    }

private:
    uint32_t state_;
};

// The host's flush-to-zero and denormals-are-zero while in scope, as the
// title's vector code runs.
class FlushScope {
public:
    FlushScope() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
    ~FlushScope() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
};

// What one skinning run reads, held on the host.
struct SkinData {
    uint32_t code1 = sk::kCodePoint, code2 = sk::kCodeNoStream2;
    std::vector<uint32_t> counts;  // per vertex
    std::vector<Vec> records;      // per influence
    std::vector<uint32_t> bones;   // per influence
    std::vector<Vec> palette;      // four rows a matrix
    std::vector<Vec> source1, source2;
};

// Vectors a vertex of each stream holds for a pair of codes.
inline uint32_t FirstVectors(uint32_t code1) {
    return code1 == sk::kCodePointDirection ? 2 : code1 == sk::kCodePointTwoDirections ? 3 : 1;
}
inline uint32_t SecondVectors(uint32_t code1, uint32_t code2) {
    if (code1 != sk::kCodePoint) return 0;
    return code2 == sk::kCodeOneDirection ? 1 : code2 == sk::kCodeTwoDirections ? 2 : 0;
}

// V vertices of the codes, `influences` each (a vertex i with counts given
// takes counts[i]), bones below `matrices`.
inline SkinData MakeSkinData(uint32_t seed, uint32_t code1, uint32_t code2, uint32_t vertices,
                             std::vector<uint32_t> counts, uint32_t matrices = 6) {
    Floats r(seed);
    SkinData d;
    d.code1 = code1;
    d.code2 = code2;
    d.counts = std::move(counts);
    d.counts.resize(vertices, 1);
    uint32_t influences = 0;
    for (uint32_t k : d.counts) influences += k == 0 ? 1 : k;
    for (uint32_t i = 0; i < influences; ++i) {
        d.records.push_back(r.NextVec());
        d.bones.push_back(r.Below(matrices));
    }
    for (uint32_t i = 0; i < 4 * matrices; ++i) d.palette.push_back(r.NextVec());
    for (uint32_t i = 0; i < vertices * FirstVectors(code1); ++i) d.source1.push_back(r.NextVec());
    for (uint32_t i = 0; i < vertices * SecondVectors(code1, code2); ++i) d.source2.push_back(r.NextVec());
    return d;
}

// The blend's host model: each output vector is K plus, influence after
// influence, the weight record times the transformed vector, lane by lane;
// a point's lanes are the rows' four-lane dot products, a direction's the
// rows' dot products over x, y and z. A count of 0 takes one influence.
struct SkinResult {
    std::vector<Vec> out1, out2;
};
[[gnu::noinline]] inline SkinResult HostSkin(const SkinData& d, const Vec& k_bias) {
    FlushScope flush;
    const uint32_t n1 = FirstVectors(d.code1), n2 = SecondVectors(d.code1, d.code2);
    SkinResult out;
    size_t influence = 0;
    for (size_t v = 0; v < d.counts.size(); ++v) {
        std::vector<std::array<float, 4>> sums(n1 + n2);
        for (auto& s : sums)
            for (int l = 0; l < 4; ++l) s[l] = F(k_bias[l]);
        const int32_t count = static_cast<int32_t>(d.counts[v]);
        for (int32_t j = 0; j < (count > 0 ? count : 1); ++j, ++influence) {
            const Vec* m = &d.palette[4 * d.bones[influence]];
            const Vec& w = d.records[influence];
            for (uint32_t c = 0; c < n1 + n2; ++c) {
                const Vec& in = c < n1 ? d.source1[v * n1 + c] : d.source2[v * n2 + (c - n1)];
                const bool point = c == 0;
                for (int l = 0; l < 4; ++l) {
                    const Vec& row = m[l];
                    const float x = F(row[0]) * F(in[0]), y = F(row[1]) * F(in[1]), z = F(row[2]) * F(in[2]);
                    float dot;
                    if (point) {
                        const float q = F(row[3]) * F(in[3]);
                        dot = (q + z) + (y + x);
                    } else {
                        dot = (0.0f + z) + (y + x);
                    }
                    sums[c][l] = sums[c][l] + F(w[l]) * dot;
                }
            }
        }
        for (uint32_t c = 0; c < n1 + n2; ++c) {
            const Vec bits = {W(sums[c][0]), W(sums[c][1]), W(sums[c][2]), W(sums[c][3])};
            (c < n1 ? out.out1 : out.out2).push_back(bits);
        }
    }
    return out;
}

// What one morph reads: the base streams and up to seven targets with their
// stream-2 data and weights.
struct MorphData {
    uint32_t code = sk::kCodeNoStream2;
    uint32_t vertices = 0;
    std::vector<Vec> base1, base2;
    std::vector<std::vector<Vec>> targets1, targets2;
    std::vector<uint32_t> weights;
};

inline uint32_t MorphSecondVectors(uint32_t code) {
    return code == sk::kCodeOneDirection ? 1 : code == sk::kCodeTwoDirections ? 2 : 0;
}

// The morph's host model: the base copied, then for each target in order
// destination += (w, w, w, c) * (target - base) lane by lane; with code 8 the
// second stream-2 vector's fourth float then the target's.
[[gnu::noinline]] inline SkinResult HostMorph(const MorphData& d, uint32_t c_bits) {
    FlushScope flush;
    const uint32_t n2 = MorphSecondVectors(d.code);
    SkinResult out{d.base1, d.base2};
    for (size_t i = 0; i < d.targets1.size(); ++i) {
        const float e[4] = {F(d.weights[i]), F(d.weights[i]), F(d.weights[i]), F(c_bits)};
        auto add = [&](Vec& dst, const Vec& target, const Vec& base) {
            for (int l = 0; l < 4; ++l) dst[l] = W(F(dst[l]) + e[l] * (F(target[l]) - F(base[l])));
        };
        for (uint32_t v = 0; v < d.vertices; ++v) {
            add(out.out1[v], d.targets1[i][v], d.base1[v]);
            for (uint32_t k = 0; k < n2; ++k) add(out.out2[n2 * v + k], d.targets2[i][n2 * v + k], d.base2[n2 * v + k]);
            if (n2 == 2) out.out2[2 * v + 1][3] = d.targets2[i][2 * v + 1][3];
        }
    }
    return out;
}

inline MorphData MakeMorphData(uint32_t seed, uint32_t code, uint32_t vertices, uint32_t targets) {
    Floats r(seed);
    MorphData d;
    d.code = code;
    d.vertices = vertices;
    const uint32_t n2 = MorphSecondVectors(code);
    for (uint32_t v = 0; v < vertices; ++v) d.base1.push_back(r.NextVec());
    for (uint32_t v = 0; v < vertices * n2; ++v) d.base2.push_back(r.NextVec());
    for (uint32_t i = 0; i < targets; ++i) {
        d.targets1.emplace_back();
        d.targets2.emplace_back();
        for (uint32_t v = 0; v < vertices; ++v) d.targets1.back().push_back(r.NextVec());
        for (uint32_t v = 0; v < vertices * n2; ++v) d.targets2.back().push_back(r.NextVec());
        d.weights.push_back(W(r.Next() / 4.0f));
    }
    return d;
}

class SkinningWorld {
public:
    explicit SkinningWorld(ConstantSet set = ConstantSet::kScrambled) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        list_ = test_support::WriteRenderQueue(image_);
        // The frame's vertex memory: half 0, empty, with its set-up calls
        // recorded.
        namespace fm = frame_memory;
        image_.Write<uint32_t>(fm::kFrameIndex, 0);
        image_.Write<uint32_t>(fm::kVertexBytesUsed, 0);
        image_.Write<uint32_t>(fm::kHeadersUsed, 0);
        image_.Write<uint32_t>(fm::kVertexArea, kFrameArea);
        image_.Write<uint32_t>(fm::kVertexCapacity, kFrameCapacity);
        fakes_.Bind(kSetUpVertexBuffer);
        fakes_.Bind(kOffsetBase);
        fakes_.BindBody(kEnginePrint);
        // The draw queue: a recording fifth operation.
        draw_queue_ = kQueueObjects;
        image_.Write<uint32_t>(draw_queue_, kQueueObjects + 0x100);
        image_.Write<uint32_t>(kQueueObjects + 0x100 + 4 * sk::kDrawQueueAddSlot, kDrawQueueAdd);
        image_.Write<uint32_t>(model::kDrawQueue, draw_queue_);
        fakes_.Bind(kDrawQueueAdd);
        // No job queues unless a test installs one.
        image_.Write<uint32_t>(model::kSkinQueue, 0);
        image_.Write<uint32_t>(model::kMorphQueue, 0);
        image_.Write<uint32_t>(kModel + model::kParts, kParts);
    }

    uint64_t Call(PPCFunc* function, std::initializer_list<uint32_t> args, bool flush_bits_set = false) {
        const unsigned host_mode = _mm_getcsr();
        PPCContext ctx = test_support::MakeContext();
        if (flush_bits_set) ::guest::SetFlushMode(ctx);
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
        size_t i = 0;
        for (uint32_t a : args) *regs[i++] = 0xA5A5A5A500000000ull | a;
        function(ctx, image_.base());
        _mm_setcsr(host_mode);
        last_ = ctx;
        return ctx.r3;
    }

    // The set's K and K34, as the shared sets hold them.
    Vec K() const {
        namespace ph = test_support::physics;
        const uint32_t a = ph::skinning_words::kSkinBias;
        return {ph::TitleWordValue(a, set_), ph::TitleWordValue(a + 4, set_), ph::TitleWordValue(a + 8, set_),
                ph::TitleWordValue(a + 12, set_)};
    }
    uint32_t K34() const { return test_support::physics::TitleWordValue(model::kZeroWord, set_); }

    void WriteVecs(uint32_t at, const std::vector<Vec>& vecs) const {
        for (size_t i = 0; i < vecs.size(); ++i)
            for (uint32_t l = 0; l < 4; ++l)
                image_.Write<uint32_t>(at + 16 * static_cast<uint32_t>(i) + 4 * l, vecs[i][l]);
    }
    std::vector<Vec> ReadVecs(uint32_t at, size_t n) const {
        std::vector<Vec> out(n);
        for (size_t i = 0; i < n; ++i)
            for (uint32_t l = 0; l < 4; ++l)
                out[i][l] = image_.Read<uint32_t>(at + 16 * static_cast<uint32_t>(i) + 4 * l);
        return out;
    }
    void Fill(uint32_t at, uint32_t bytes, uint32_t word = kFill) const {
        for (uint32_t i = 0; i < bytes; i += 4) image_.Write<uint32_t>(at + i, word);
    }
    uint32_t Word(uint32_t at) const { return image_.Read<uint32_t>(at); }

    // The skinning inputs in guest memory: counts, records, bones, palette,
    // and the two sources at `source1` and `source2`.
    void WriteSkinInputs(const SkinData& d, uint32_t source1, uint32_t source2) const {
        for (size_t i = 0; i < d.counts.size(); ++i)
            image_.Write<uint32_t>(kCounts + 4 * static_cast<uint32_t>(i), d.counts[i]);
        WriteVecs(kRecords, d.records);
        for (size_t i = 0; i < d.bones.size(); ++i)
            image_.Write<uint32_t>(kBones + 4 * static_cast<uint32_t>(i), d.bones[i]);
        WriteVecs(kPalette, d.palette);
        WriteVecs(source1, d.source1);
        WriteVecs(source2, d.source2);
    }

    // A SkinJob at `job` over the inputs, destinations `out1` and `out2`.
    void WriteSkinJob(uint32_t job, const SkinData& d, uint32_t source1, uint32_t source2, uint32_t out1,
                      uint32_t out2) const {
        const std::pair<uint32_t, uint32_t> words[] = {
            {sj::kCounts, kCounts},     {sj::kRecords, kRecords},
            {sj::kBones, kBones},       {sj::kSource1, source1},
            {sj::kDestination1, out1},  {sj::kSource2, source2},
            {sj::kDestination2, out2},  {sj::kPalette, kPalette},
            {sj::kSecond, 0x5EC0D000u}, {sj::kVertices, static_cast<uint32_t>(d.counts.size())},
            {sj::kCode1, d.code1},      {sj::kCode2, d.code2}};
        for (const auto& [offset, value] : words) image_.Write<uint32_t>(job + offset, value);
    }

    // A morph's streams in guest memory: base streams in blocks 0 and 1,
    // target i's in blocks 2 + 2i and 3 + 2i.
    static uint32_t Block(uint32_t n) { return kBlocks + kBlockStride * n; }
    void WriteMorphJob(uint32_t job, const MorphData& d, uint32_t out1, uint32_t out2) const {
        WriteVecs(Block(0), d.base1);
        WriteVecs(Block(1), d.base2);
        image_.Write<uint32_t>(job + mj::kBase1, Block(0));
        image_.Write<uint32_t>(job + mj::kBase2, Block(1));
        image_.Write<uint32_t>(job + mj::kDestination1, out1);
        image_.Write<uint32_t>(job + mj::kDestination2, out2);
        for (uint32_t i = 0; i < d.targets1.size(); ++i) {
            WriteVecs(Block(2 + 2 * i), d.targets1[i]);
            WriteVecs(Block(3 + 2 * i), d.targets2[i]);
            image_.Write<uint32_t>(job + mj::kTargets1 + 4 * i, Block(2 + 2 * i));
            image_.Write<uint32_t>(job + mj::kTargets2 + 4 * i, Block(3 + 2 * i));
            image_.Write<uint32_t>(job + mj::kWeights + 4 * i, d.weights[i]);
        }
        image_.Write<uint32_t>(job + mj::kTargetCount, static_cast<uint32_t>(d.targets1.size()));
        image_.Write<uint32_t>(job + mj::kVertices, d.vertices);
        image_.Write<uint32_t>(job + mj::kCode, d.code);
    }

    // Part `index` of the model: its two source blocks (count, code, computed
    // size, data), weight table and kind.
    static uint32_t Part(uint32_t index) { return kParts + model::kPartSize * index; }
    void WriteSourceBlock(uint32_t block, uint32_t count, uint32_t code, uint32_t bytes,
                          const std::vector<Vec>& data) const {
        image_.Write<uint32_t>(block + model::kSourceVertices, count);
        image_.Write<uint32_t>(block + model::kSourceCode, code);
        image_.Write<uint32_t>(block + 8, 0x0B0B0B0Bu);
        image_.Write<uint32_t>(block + model::kSourceBytes, bytes);
        WriteVecs(block + model::kSourceData, data);
    }
    void WritePart(uint32_t index, uint32_t block1, uint32_t block2, uint32_t weights, uint32_t kind) const {
        Fill(Part(index), model::kPartSize, 0x77777777u);
        image_.Write<uint32_t>(Part(index) + model::kPartSource1, block1);
        image_.Write<uint32_t>(Part(index) + model::kPartSource2, block2);
        image_.Write<uint32_t>(Part(index) + model::kPartWeights, weights);
        image_.Write<uint32_t>(Part(index) + model::kPartKind, kind);
    }
    // A weight table at kWeightTable over the skin inputs.
    void WriteWeightTable(uint32_t vertices) const {
        Fill(kWeightTable, 24, 0x99999999u);
        image_.Write<uint32_t>(kWeightTable + model::kWeightVertices, vertices);
        image_.Write<uint32_t>(kWeightTable + model::kWeightCounts, kCounts);
        image_.Write<uint32_t>(kWeightTable + model::kWeightRecords, kRecords);
        image_.Write<uint32_t>(kWeightTable + model::kWeightBones, kBones);
    }

    // A job queue at `word` (the skinning's or the morph's) whose second
    // operation records the job and answers `handle`, or runs `behaviour`.
    void InstallJobQueue(uint32_t word, uint32_t handle, test_support::FakeCallees::Behaviour behaviour = {}) {
        const uint32_t queue = kQueueObjects + 0x200;
        image_.Write<uint32_t>(queue, queue + 0x40);
        image_.Write<uint32_t>(queue + 0x40 + 4 * sk::kQueueSubmitSlot, kJobSubmit);
        image_.Write<uint32_t>(word, queue);
        if (!behaviour) behaviour = [handle](PPCContext& ctx, uint8_t*) { ctx.r3 = handle; };
        fakes_.Bind(kJobSubmit, std::move(behaviour));
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    ConstantSet set_;
    uint32_t list_ = 0;
    uint32_t draw_queue_ = 0;
    PPCContext last_{};
};

}  // namespace skinning_test
