// The car body object's layer textures against a model written from the
// title's behaviour: which entries are requested, with which ids and in
// which order; the completion of each (its file built into a descriptor, the
// block released, the painter called with the entry's words, the pixels
// freed, the block re-initialised) in every order, with the last rows
// cleared and the texture converted once, after the last; completions that
// arrive stray, late, after a release's reset or after a rebuild; the rows'
// clear; an object at the top of the window. Both constant sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "guest_publish.h"
#include "pool_a/livery_world.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::livery_world;
using test_support::GuestImage;
using test_support::LogFileCapture;
using test_support::Occurrences;
namespace rb = scene_core::resource_block;
namespace fn = ::pool_a::livery_fn;
namespace sites = ::pool_a::livery_sites;
namespace tp = texture_paint;

constexpr uint32_t kLayerBytes = 64;

uint32_t U32At(const GuestImage& im, uint32_t at) { return im.Read<uint32_t>(at); }

// Entry e's id for an index v and kind word (the title's rule).
uint32_t ModelId(uint32_t e, int32_t v, uint32_t kind) {
    if (e < 3) return static_cast<uint32_t>(v) + 163;
    if (e < 6) return static_cast<uint32_t>(v) + 189;
    return kind == 9 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v) + 383;
}

struct Layer {
    uint32_t e;
    int32_t index;
    uint32_t kind = 8;
};

class LiveryLayers : public ::testing::TestWithParam<ConstantSet> {
protected:
    // Names the layers, serves their resources and requests them.
    void Request(LiveryWorld& lw, const std::vector<Layer>& layers, uint32_t bytes = kLayerBytes) {
        for (const Layer& l : layers) {
            lw.SetIndex(l.e, l.index);
            lw.SetKind(l.e, l.kind);
            lw.SetLook(l.e, l.e + 1);
            lw.w.archive.Serve(ModelId(l.e, l.index, l.kind), bytes);
        }
        lw.Run(fn::kRequestLayers);
    }
    static std::vector<uint32_t> RequestedIds(const LiveryWorld& lw) {
        std::vector<uint32_t> ids;
        for (const auto& r : lw.w.archive.Requests()) ids.push_back(r.id);
        return ids;
    }
    // The painter's call for entry e's n-th composition.
    static void ExpectPaint(const LiveryWorld& lw, const PaintCall& call, uint32_t e, uint32_t n, bool swatch = false) {
        const uint32_t p = lw.object() + LiveryWorld::ParamsOffset(e);
        const GuestImage& im = lw.w.s.image;
        EXPECT_EQ(static_cast<uint32_t>(call.r3), U32At(im, p + pe::kKind)) << e;
        EXPECT_EQ(static_cast<uint32_t>(call.r4), U32At(im, p + pe::kFlag)) << e;
        EXPECT_EQ(call.f1, std::bit_cast<uint64_t>(static_cast<double>(im.Read<float>(p + pe::kValue)))) << e;
        EXPECT_EQ(call.r8, im.Read<uint64_t>(p + pe::kRowA)) << e;
        EXPECT_EQ(call.r9, im.Read<uint64_t>(p + pe::kRowA + 8)) << e;
        // The descriptor by value: BuildEntry's bytes 20 n + i, its size.
        uint8_t desc[20];
        for (uint32_t i = 0; i < 20; ++i) desc[i] = static_cast<uint8_t>(20 * n + i);
        const uint16_t w = swatch ? 4 : kLayerWidth, h = swatch ? 4 : kLayerHeight;
        desc[14] = static_cast<uint8_t>(w >> 8), desc[15] = static_cast<uint8_t>(w);
        desc[16] = static_cast<uint8_t>(h >> 8), desc[17] = static_cast<uint8_t>(h);
        auto be = [&](uint32_t at, uint32_t bytes) {
            uint64_t v = 0;
            for (uint32_t i = 0; i < bytes; ++i) v = v << 8 | desc[at + i];
            return v;
        };
        EXPECT_EQ(call.r5, be(0, 8)) << e;
        EXPECT_EQ(call.r6, be(8, 8)) << e;
        EXPECT_EQ(call.r7 >> 32, be(16, 4)) << e;
        const std::vector<uint32_t> stack{U32At(im, p + pe::kRowB),      U32At(im, p + pe::kRowB + 4),
                                          U32At(im, p + pe::kRowB + 8),  U32At(im, p + pe::kRowB + 12),
                                          LayerPixels(n),                kTexture,
                                          U32At(im, lw.object() + lv::kSecondData)};
        EXPECT_EQ(call.stack, stack) << e;
        const auto& at = e < lv::kLayerCount ? sites::kApplyLayer : sites::kApplyGroup;
        EXPECT_EQ(call.lr, swatch ? at.paint_swatch : at.paint) << e;
    }
    static void ExpectReinitialised(const LiveryWorld& lw, uint32_t e) {
        const uint32_t b = LiveryWorld::EntryOffset(e);
        EXPECT_EQ(lw.Word(b + rb::kId), 0u) << e;
        EXPECT_EQ(lw.Word(b + rb::kRequest), rb::kNoRequest) << e;
        EXPECT_EQ(lw.Word(b + rb::kBytes), 0u) << e;
        EXPECT_EQ(lw.Word(b + rb::kBorrowed), 0u) << e;
        EXPECT_EQ(lw.Word(b + rb::kBuffer), 0u) << e;
        EXPECT_EQ(lw.Word(b + rb::kState), 0u) << e;
    }
};

TEST_P(LiveryLayers, RequestsByIndexKindAndOrder) {
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        std::vector<uint32_t> ids;  // in request order
    };
    const std::vector<Case> cases{
        {"all negative", {}, {}},
        {"one layer", {{0, 5}}, {168}},
        {"a layer of the second three", {{3, 5}}, {194}},
        {"kind 9 asks for its index", {{6 + 20, 7, 9}}, {7}},
        {"kind 8 with index 7", {{6 + 42, 7, 8}}, {390}},
        {"index 0 is a layer", {{6 + 0, 0, 2}}, {383}},
        {"six upward, then groups downward", {{6 + 13, 1}, {5, 2}, {6 + 47, 3}, {0, 4}, {6 + 0, 5}},
         {167, 191, 386, 384, 388}},
    };
    for (const Case& c : cases) {
        LiveryWorld lw(GetParam());
        Request(lw, c.layers);
        EXPECT_EQ(RequestedIds(lw), c.ids) << c.name;
        EXPECT_EQ(lw.Word(lv::kLayerStage), c.ids.empty() ? lv::kStageSettled : lv::kStageRequested) << c.name;
        for (uint32_t e = 0; e < lv::kEntries; ++e) {
            const bool named = std::any_of(c.layers.begin(), c.layers.end(), [&](const Layer& l) { return l.e == e; });
            EXPECT_EQ(lw.BlockState(e), named ? rb::kReading : rb::kNoBlock) << c.name << " entry " << e;
        }
        for (const auto& r : lw.w.archive.Requests()) {
            EXPECT_EQ(r.destination, kStaging) << c.name;
            EXPECT_EQ(r.callback, fn::kOnLayerLoaded) << c.name;
            EXPECT_EQ(r.context, lw.object()) << c.name;
        }
        // Nothing composed, nothing converted: the texture stays as created.
        EXPECT_TRUE(lw.Paints().empty()) << c.name;
        EXPECT_EQ(lw.Word(lv::kComposedHeader), kComposedHeader) << c.name;
        EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty()) << c.name;
    }
}

TEST_P(LiveryLayers, ALayerTooLargeForTheStagingBufferIsSkipped) {
    LiveryWorld lw(GetParam());
    Request(lw, {{1, 9}}, kStagingCapacity);
    EXPECT_TRUE(RequestedIds(lw).empty());
    EXPECT_EQ(lw.BlockState(1), rb::kNoBlock);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
}

// Three layers completing in each of the six orders: each composition as the
// model says, the conversion once, after the last, with the last rows
// cleared first; the stage settles only then.
TEST_P(LiveryLayers, LayersCompleteInEveryOrder) {
    const std::vector<Layer> layers{{2, 11}, {6 + 10, 12}, {6 + 47, 13, 9}};
    std::vector<uint32_t> order{0, 1, 2};
    do {
        LiveryWorld lw(GetParam());
        lw.w.FillCanaries({{kTexture, kTextureBytes}});
        Request(lw, layers);
        ASSERT_EQ(lw.w.archive.Requests().size(), 3u);
        // Requests: the first six upward, then the groups downward.
        const uint32_t request_of[3] = {0, 2, 1};
        for (uint32_t step = 0; step < 3; ++step) {
            const uint32_t l = order[step];
            const uint32_t e = layers[l].e;
            lw.w.archive.Complete(lw.w.archive.Ticket(request_of[l]));
            const std::vector<PaintCall> paints = lw.Paints();
            ASSERT_EQ(paints.size(), step + 1);
            ExpectPaint(lw, paints.back(), e, step);
            ExpectReinitialised(lw, e);
            const bool last = step == 2;
            EXPECT_EQ(lw.w.s.log.CallsTo(kCompress).size(), last ? 1u : 0u) << step;
            EXPECT_EQ(guest_publish::ReadPublished(lw.w.image().base(), lw.object() + lv::kLayerStage),
                      last ? lv::kStageSettled : lv::kStageRequested);
        }
        // BuildEntry: the file in the staging buffer, the block's size and
        // buffer words; each one's pixels freed after its painting.
        const auto builds = lw.w.s.log.CallsTo(kBuildEntry);
        ASSERT_EQ(builds.size(), 3u);
        for (uint32_t step = 0; step < 3; ++step) {
            const uint32_t b = lw.object() + LiveryWorld::EntryOffset(layers[order[step]].e);
            EXPECT_EQ(builds[step].r[1], kStaging);
            EXPECT_EQ(builds[step].r[2], b + rb::kBytes);
            EXPECT_EQ(builds[step].r[3], b + rb::kBuffer);
            EXPECT_EQ(builds[step].r[0], builds[step].r1 + 144);
        }
        std::vector<uint32_t> freed;
        for (const auto& call : lw.w.s.log.CallsTo(kVirtualFree)) freed.push_back(call.r[0]);
        EXPECT_EQ(freed, (std::vector<uint32_t>{LayerPixels(0), LayerPixels(1), LayerPixels(2)}));
        const auto convert = lw.w.s.log.CallsTo(kCompress).front();
        EXPECT_EQ(convert.r[0], kTextureWidth);
        EXPECT_EQ(convert.r[1], kTextureHeight);
        EXPECT_EQ(convert.r[2], lw.object() + lv::kComposedHeader);
        EXPECT_EQ(convert.r[3], lw.object() + lv::kComposedData);
        EXPECT_EQ(convert.lr, sites::kLoadedAfterConvert);
        EXPECT_EQ(lw.Word(lv::kComposedHeader), kConvertedHeader);
        EXPECT_EQ(lw.Word(lv::kComposedData), kConvertedData);
        // The rows' clear ran on the composed texture before the conversion.
        const uint32_t first = kTexture + 4 * kTextureWidth * (kTextureHeight - kClearRows);
        for (uint32_t row = 0; row < kClearRows; ++row)
            for (uint32_t x = 0; x < kClearWidth; ++x)
                ASSERT_EQ(U32At(lw.w.image(), first + 4 * (kTextureWidth * row + x)), 0u) << row << " " << x;
        std::vector<Range> cleared;
        for (uint32_t row = 0; row < kClearRows; ++row) cleared.push_back({first + 4 * kTextureWidth * row, 4 * kClearWidth});
        EXPECT_EQ(lw.w.CanaryBroken({{kTexture, kTextureBytes}}, cleared), "");
        // Each ApplyLayers cleared and ended two descriptors per entry.
        EXPECT_EQ(lw.w.s.fakes.CallCount(kBuildEntry), 3u);
    } while (std::next_permutation(order.begin(), order.end()));
}

// The streaming thread serves the first reads while the later layers are
// still being requested: here each read arrives as soon as its request has
// returned. Every layer is composed, none of the completions converts the
// texture while entries are still to be requested, and the end of the
// requests settles the layers: the rows cleared and the texture converted
// once, from the requests' own call sites, the stage 3.
TEST_P(LiveryLayers, LayersArrivingWhileTheLaterOnesAreRequestedAreAllComposed) {
    const std::vector<Layer> layers{{0, 11}, {4, 12}, {6 + 20, 13}, {6 + 3, 14, 9}};
    for (const bool last_still_reading : {false, true}) {
        LiveryWorld lw(GetParam());
        uint32_t requests = 0;
        lw.w.s.fakes.BindBody(0x820D0860u, [&](PPCContext& ctx, uint8_t* base) {
            __imp__sub_820D0860(ctx, base);
            const uint64_t answer = ctx.r3;
            const uint32_t n = requests++;
            // Every read but (in the second round) the last lands at once.
            if (answer == 1 && !(last_still_reading && n + 1 == layers.size())) {
                EXPECT_EQ(guest_publish::ReadPublished(base, lw.object() + lv::kLayerStage), lv::kStageRequested) << n;
                lw.w.archive.Complete(lw.w.archive.Ticket(n));
                EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty()) << n;
            }
            ctx.r3 = answer;
        });
        Request(lw, layers);
        ASSERT_EQ(requests, layers.size());
        EXPECT_EQ(lw.Paints().size(), last_still_reading ? layers.size() - 1 : layers.size());
        if (last_still_reading) {
            EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty());
            EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageRequested);
            lw.w.archive.Complete(lw.w.archive.Ticket(layers.size() - 1));
            EXPECT_EQ(lw.Paints().size(), layers.size());
        }
        const auto converts = lw.w.s.log.CallsTo(kCompress);
        ASSERT_EQ(converts.size(), 1u) << last_still_reading;
        EXPECT_EQ(converts[0].lr, last_still_reading ? sites::kLoadedAfterConvert : sites::kLayersAfterConvert);
        EXPECT_EQ(converts[0].r[3], lw.object() + lv::kComposedData);
        EXPECT_EQ(lw.Word(lv::kComposedData), kConvertedData);
        EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
        for (const Layer& l : layers) ExpectReinitialised(lw, l.e);
    }
}

TEST_P(LiveryLayers, ASwatchIsPaintedFromItsOwnSite) {
    for (const bool swatch : {true, false}) {
        LiveryWorld lw(GetParam());
        lw.SetDescriptorSize(4, swatch ? 4 : 5);
        Request(lw, {{4, 1}});
        lw.w.archive.CompleteAll();
        ASSERT_EQ(lw.Paints().size(), 1u);
        EXPECT_EQ(lw.Paints()[0].lr, swatch ? sites::kApplyLayer.paint_swatch : sites::kApplyLayer.paint);
    }
}

// A file the decoder refused (no pixels) and a texture that could not be
// made (no data) are left out with a line each; the entry still settles and
// the texture is still converted.
TEST_P(LiveryLayers, ARefusedFileOrAMissingTextureIsLeftOut) {
    for (const bool refused_file : {true, false}) {
        LiveryWorld lw(GetParam());
        lw.pixels_given_ = !refused_file;
        if (!refused_file) lw.PutWord(lv::kComposedData, 0);
        lw.w.FillCanaries({{0, kTextureBytes}});
        LogFileCapture lines;
        Request(lw, {{0, 3}});
        lw.w.archive.CompleteAll();
        EXPECT_TRUE(lw.Paints().empty()) << refused_file;
        EXPECT_EQ(Occurrences(lines.Text(), "the layer is left out"), 1u) << refused_file;
        EXPECT_EQ(lw.w.s.log.CallsTo(kVirtualFree).size(), refused_file ? 0u : 1u);
        ExpectReinitialised(lw, 0);
        EXPECT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
        EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
        // With no texture data the rows' clear writes nothing from guest 0.
        EXPECT_EQ(lw.w.CanaryBroken({{0, kTextureBytes}}, {}), "") << refused_file;
    }
}

// A completion whose handle no entry holds changes nothing while a layer is
// pending; once the layers have settled, neither it nor a second completion
// of a layer converts the texture again.
TEST_P(LiveryLayers, StrayAndLateCompletionsConvertNothing) {
    LiveryWorld lw(GetParam());
    Request(lw, {{1, 2}, {6 + 30, 4}});
    const auto snapshot = [&] {
        std::vector<uint32_t> words;
        for (uint32_t at = 0; at < lv::kSize; at += 4) words.push_back(lw.Word(at));
        return words;
    };
    const std::vector<uint32_t> before = snapshot();
    lw.w.s.Run(fn::kOnLayerLoaded, 0x7777u, kStaging, 0, lw.object());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(lw.Paints().empty());
    EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty());
    lw.w.archive.CompleteAll();
    ASSERT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
    const std::vector<uint32_t> settled = snapshot();
    lw.w.s.Run(fn::kOnLayerLoaded, 0x7777u, kStaging, 0, lw.object());
    lw.w.s.Run(fn::kOnLayerLoaded, lw.w.archive.Ticket(0), kStaging, 0, lw.object());
    EXPECT_EQ(snapshot(), settled);
    EXPECT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
    EXPECT_EQ(lw.Paints().size(), 2u);
}

// Released while its layers load: the release's reset clears the stage, the
// texture words and nine of the entries; the reads that still arrive (one
// for a cleared entry, one for an entry the reset left) compose nothing and
// write nothing, in the object or from guest 0.
TEST_P(LiveryLayers, CompletionsAfterAReleaseAreIgnored) {
    LiveryWorld lw(GetParam());
    Request(lw, {{0, 2}, {6 + 40, 4}});
    lw.PutWord(lv::kLayerStage, lv::kStageReset);
    for (uint32_t at = lv::kPair1; at < lv::kPair2 + 16; at += 4) lw.PutWord(at, 0);
    for (uint32_t n = 0; n < 9; ++n) lw.w.s.Run(0x820D0730u, lw.object() + LiveryWorld::EntryOffset(n < 3 ? n : 3 + n));
    lw.w.FillCanaries({{lw.object(), lv::kSize}, {0, kTextureBytes}});
    lw.w.archive.CompleteAll();
    EXPECT_EQ(lw.w.CanaryBroken({{lw.object(), lv::kSize}, {0, kTextureBytes}}, {}), "");
    EXPECT_TRUE(lw.Paints().empty());
    EXPECT_TRUE(lw.w.s.log.CallsTo(kBuildEntry).empty());
    EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty());
}

// Rebuilt while its layers load: the reads of the old requests compose
// nothing, also for an entry not requested again that still holds the old
// handle; the new ones compose, and the texture is converted once.
TEST_P(LiveryLayers, CompletionsOfTheRequestsBeforeARebuildAreIgnored) {
    LiveryWorld lw(GetParam());
    lw.w.Put(kPoolA + 12, 1);  // one kind-0 object: four texture slots
    lw.w.Put(kPoolA + 40, 0);
    lw.w.Put(kPoolA + 52, 0x4A640000u);
    for (uint32_t at = 0; at < 80; at += 4) lw.w.Put(0x4A640000u + at, 0);
    Request(lw, {{0, 2}, {6 + 40, 4}, {5, 6}});
    // Entry 5 names no layer any more: not requested again, it keeps the
    // old request's handle.
    lw.SetIndex(5, -1);
    lw.Run(fn::kRebuild);
    ASSERT_EQ(lw.w.archive.Requests().size(), 5u);
    EXPECT_EQ(lw.Word(LiveryWorld::EntryOffset(5) + rb::kRequest), lw.w.archive.Ticket(1));
    for (uint32_t n = 0; n < 3; ++n) lw.w.archive.Complete(lw.w.archive.Ticket(n));
    EXPECT_TRUE(lw.Paints().empty());
    EXPECT_TRUE(lw.w.s.log.CallsTo(kCompress).empty());
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageRequested);
    for (uint32_t n = 3; n < 5; ++n) lw.w.archive.Complete(lw.w.archive.Ticket(n));
    EXPECT_EQ(lw.Paints().size(), 2u);
    ASSERT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
    EXPECT_EQ(lw.w.s.log.CallsTo(kCompress)[0].r[3], lw.object() + lv::kComposedData);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
}

// The rows' clear against a host model, over the geometry words: the first
// c texels of the last r rows, nothing for r of 0 or less; a texture ending
// at the top of the window.
TEST_P(LiveryLayers, ClearTextureRowsClearsTheLastRowsOnly) {
    struct Case {
        uint32_t c;
        int32_t r;
        uint32_t data;
    };
    const uint32_t top = static_cast<uint32_t>(0x100000000ull - kTextureBytes);
    const Case cases[] = {{96, 3, kTexture},  {0, 3, kTexture},   {96, 0, kTexture}, {96, -2, kTexture},
                          {kTextureWidth, static_cast<int32_t>(kTextureHeight), kTexture}, {1, 1, kTexture},
                          {96, 3, top},       {kTextureWidth, 2, top}};
    for (const Case& c : cases) {
        LiveryWorld lw(GetParam());
        lw.w.Put(::pool_a::title::kClearWidth, c.c);
        lw.w.Put(::pool_a::title::kClearRows, static_cast<uint32_t>(c.r));
        lw.PutWord(lv::kComposedData, c.data);
        const std::vector<Range> texture{{c.data, kTextureBytes}, {0, 4096}};
        lw.w.FillCanaries(texture);
        lw.Run(fn::kClearRows);
        std::vector<Range> cleared;
        for (int32_t row = static_cast<int32_t>(kTextureHeight) - c.r; c.r > 0 && row < static_cast<int32_t>(kTextureHeight); ++row)
            cleared.push_back({c.data + 4 * kTextureWidth * static_cast<uint32_t>(row), 4 * c.c});
        for (const Range& r : cleared)
            for (uint32_t i = 0; i < r.bytes; ++i) ASSERT_EQ(lw.w.image().Read<uint8_t>(r.at + i), 0) << c.c << " " << c.r;
        EXPECT_EQ(lw.w.CanaryBroken(texture, cleared), "") << c.c << " " << c.r;
    }
}

// An object whose last byte is the window's last: its entries' words and
// its parameter reads stay inside it, and the layers load and settle.
TEST_P(LiveryLayers, AnObjectEndingAtTheTopOfTheWindow) {
    const uint32_t object = static_cast<uint32_t>(0x100000000ull - lv::kSize);
    LiveryWorld lw(GetParam(), object);
    const std::vector<Range> below{{object - 256, 256}};
    lw.w.FillCanaries(below);
    Request(lw, {{0, 1}, {6 + 47, 2}});
    EXPECT_EQ(RequestedIds(lw), (std::vector<uint32_t>{164, 385}));
    lw.w.archive.CompleteAll();
    EXPECT_EQ(lw.Paints().size(), 2u);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
    EXPECT_EQ(lw.w.s.log.CallsTo(kCompress).front().r[3], object + lv::kComposedData);
    EXPECT_EQ(lw.w.CanaryBroken(below, {}), "");
}

// BuildEntry and the painter as built: a solid 24-bit layer decoded from the
// staging buffer is painted inside its kind's rectangle and nowhere else,
// and its decoded pixels go back.
TEST_P(LiveryLayers, ALayerComposedByTheBuiltDecoderAndPainter) {
    LiveryWorld lw(GetParam(), kObjects, false);
    const uint32_t kind = 3, x0 = 64, y0 = 32, x1 = 128, y1 = 96;
    for (uint32_t k = 0; k < tp::kRectangleCount; ++k)
        for (uint32_t word = 0; word < 4; ++word) lw.w.Put(dynamic_texture_k::kRectangles + 16 * k + 4 * word, 0);
    const uint32_t rect[4] = {x0, y0, x1, y1};
    for (uint32_t word = 0; word < 4; ++word) lw.w.Put(dynamic_texture_k::kRectangles + 16 * kind + 4 * word, rect[word]);
    // An 8 x 8 file, type 2, 24 bits, every pixel B 0x30, G 0x60, R 0x90.
    std::vector<uint8_t> file{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0};
    for (uint32_t i = 0; i < 64; ++i) file.insert(file.end(), {0x30, 0x60, 0x90});
    const uint32_t e = 6 + 7;
    lw.SetIndex(e, 4);
    lw.SetKind(e, kind);
    const uint32_t p = LiveryWorld::ParamsOffset(e);
    lw.PutWord(p + pe::kFlag, 0);
    for (uint32_t word = 0; word < 4; ++word) {
        lw.PutWord(p + pe::kRowA + 4 * word, 0);                                          // offset (0, 0)
        lw.PutWord(p + pe::kRowB + 4 * word, std::bit_cast<uint32_t>(word < 2 ? 4.0f : 1.0f));  // scale 4
    }
    lw.PutWord(p + pe::kValue, 0);                                                        // unturned
    lw.w.archive.Serve(4 + 383, file);
    lw.w.FillCanaries({{kTexture, kTextureBytes}});
    lw.Run(fn::kRequestLayers);
    lw.w.archive.CompleteAll();
    std::vector<Range> inside;
    for (uint32_t y = y0; y < y1; ++y) inside.push_back({kTexture + 4 * (kTextureWidth * y + x0), 4 * (x1 - x0)});
    const std::vector<Range> above_clear{{kTexture, 4 * kTextureWidth * (kTextureHeight - kClearRows)}};
    EXPECT_EQ(lw.w.CanaryBroken(above_clear, inside), "");
    if (GetParam() == ConstantSet::kPlausible) {
        // The rectangle's centre takes the layer's colour, as the painter's
        // fixed-point sample and blend give it (a few steps a channel).
        const uint32_t got = U32At(lw.w.image(), kTexture + 4 * (kTextureWidth * ((y0 + y1) / 2) + (x0 + x1) / 2));
        for (const uint32_t shift : {16u, 8u, 0u}) {
            const int channel = static_cast<int>((got >> shift) & 0xFF), want = static_cast<int>((0x906030u >> shift) & 0xFF);
            EXPECT_LE(std::abs(channel - want), 4) << std::hex << got;
        }
    }
    // The converted pixels go back from the group loop's site.
    uint32_t frees_here = 0;
    for (const auto& call : lw.w.s.log.CallsTo(kVirtualFree)) frees_here += call.lr == sites::kApplyGroup.free && call.r[0] != 0;
    EXPECT_EQ(frees_here, 1u);
    EXPECT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
}

// Through the set-up: ScenePools::SetUpA0 copies a parameter block naming two
// layers, gives the first kind-8 group entry the code table's value (model
// 20, code 41: 180, asked for itself), and the three layers' completions
// compose into the texture the set-up created and convert it once.
TEST_P(LiveryLayers, FromTheSetUpToTheConvertedTexture) {
    LiveryWorld lw(GetParam());
    lw.w.s.Fake(0x820D59D8u);  // the body requests: the body's own tests
    lw.SetIndex(1, 6);
    lw.SetIndex(6 + 20, 2);
    lw.PutWord(lv::kModelNumber, 20);
    lw.PutWord(lv::kCodeB, 41);
    lw.PutWord(lv::kKind8Kind, 8);
    const uint32_t params = kParams;
    for (uint32_t at = 0; at < model_params::kSize; at += 4) lw.w.Put(params + at, lw.Word(lv::kParams + at));
    for (const uint32_t id : {169u, 385u, 180u}) lw.w.archive.Serve(id, 40);
    lw.w.s.Run(::pool_a::set_up::kA0, lw.object(), params);
    EXPECT_EQ(RequestedIds(lw), (std::vector<uint32_t>{169, 180, 385}));
    EXPECT_EQ(lw.Word(lv::kComposedData), kCreatedData);
    lw.w.archive.CompleteAll();
    const auto paints = lw.Paints();
    ASSERT_EQ(paints.size(), 3u);
    for (const PaintCall& p : paints) EXPECT_EQ(p.stack[5], kCreatedData);
    EXPECT_EQ(static_cast<uint32_t>(paints[1].r3), 9u);  // the kind-8 entry now of kind 9
    ASSERT_EQ(lw.w.s.log.CallsTo(kCompress).size(), 1u);
    EXPECT_EQ(lw.Word(lv::kComposedData), kConvertedData);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageSettled);
}

INSTANTIATE_TEST_SUITE_P(BothSets, LiveryLayers, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
