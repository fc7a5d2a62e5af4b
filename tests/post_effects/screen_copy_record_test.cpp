// The screen copy's recording against a golden slot image built here from
// the title's steps, on the camera recording world's patterned list: the
// record's own words where they belong and every other word untouched, the
// helpers' slots in their places (recording fakes that take their slots as
// the helpers do and mark them), the quad over the whole video output, and
// the sequence submitted once under the first key. With less room than the
// sequence needs, nothing is submitted, nothing lands at guest page 0 and
// the chunk is closed.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/camera_recording.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace sc = ::post_effects::screen_copy_record;
namespace cam = ::test_support::camera;
namespace cl = ::command_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kEffect = 0x45600000u;
constexpr uint32_t kRenderTexture = 0x45610000u, kTexture = 0x1F2E3D4Cu;
constexpr uint32_t kKey = 0x00C0FFEEu;
constexpr uint32_t kVertex = kEffect + pe::effect::kVertices + 0x1234u;
// The application object's chain to the video output.
constexpr uint32_t kApplication = 0x45620000u, kApplicationTable = 0x45620100u, kServices = 0x45620200u,
                   kServicesTable = 0x45620300u, kVideoOutput = 0x45620400u;
constexpr uint32_t kServicesFake = 0x82F84000u, kVideoOutputFake = 0x82F84010u;
constexpr uint32_t kWidth = 1279, kHeight = 0x80000001u;
constexpr uint32_t kDeclaration = 0x4D4D0001u;
// What each helper fake marks its slots' w0 with (+ the slot's index).
constexpr uint32_t kResolveMark = 0xAB000000u, kBeginMark = 0xB0000000u, kEndMark = 0xE0000000u;
constexpr uint32_t kBeginSlots = 24, kEndSlots = 13;
constexpr uint32_t kSequenceSlots = 65;

using Golden = std::vector<std::array<std::optional<uint32_t>, 4>>;

// The sequence from the title's steps; nullopt: a word left as it was.
Golden HostSequence(uint32_t head_w0, uint32_t first, uint32_t second) {
    const auto n = std::nullopt;
    Golden g;
    g.push_back({head_w0, 0u, n, n});
    g.push_back({kResolveMark + 0, n, n, n});
    for (uint32_t k = 1; k <= 5; ++k) g.push_back({kResolveMark + k, n, n, n});
    g.push_back({29u, 1u, 0u, n});
    g.push_back({143u, n, n, n});
    g.push_back({10u, 1u, 0u, n});
    g.push_back({kDeclaration, n, n, n});
    for (uint32_t k = 0; k < kBeginSlots; ++k) g.push_back({kBeginMark + k, n, n, n});
    g.push_back({4u, 1u, 0u, n});
    g.push_back({0u, kTexture, n, n});
    g.push_back({2u, 3u, 0u, n});
    g.push_back({0u, 20u, 1u, n});
    g.push_back({0u, 16u, 1u, n});
    g.push_back({0u, 24u, 2u, n});
    g.push_back({1u, 1u, 0u, n});
    g.push_back({60u, 0u, n, n});
    g.push_back({3u, 1u, 0u, n});
    g.push_back({0u, 0x00010001u, n, n});
    g.push_back({8u, 1u, 0u, n});
    g.push_back({first, n, n, n});
    g.push_back({9u, 1u, 0u, n});
    g.push_back({second, n, n, n});
    g.push_back({19u, 1u, 0u, n});
    g.push_back({8u, 0x00030028u, kVertex, n});
    for (uint32_t k = 0; k < kEndSlots; ++k) g.push_back({kEndMark + k, n, n, n});
    g.push_back({36u, 0u, 0u, n});
    return g;
}

// n slots through the title's AllocateSlots, the first word of each taken
// one marked; r3 the last slot, 0 when one was refused.
void TakeMarked(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t count, uint32_t mark, uint32_t at_once = 1) {
    uint32_t last = 0;
    for (uint32_t k = 0; k < count; k += at_once) {
        ctx.r3 = list;
        ctx.r4 = at_once;
        sub_8258CAA0(ctx, base);
        last = static_cast<uint32_t>(ctx.r3);
        if (last == 0) break;
        for (uint32_t j = 0; j < at_once; ++j) guest::store_be<uint32_t>(base, last + 16 * j, mark + k + j);
    }
    ctx.r3 = last;
}

class ScreenCopyRecord : public testing::TestWithParam<ConstantSet> {
protected:
    // A world with room for `room` slots in the list.
    std::unique_ptr<cam::RecordingWorld> World(uint32_t room) {
        auto w = std::make_unique<cam::RecordingWorld>(GetParam());
        const auto& image = w->image();
        auto& fakes = w->fakes();
        w->SetFreeSlots(room + 1);
        image.Write<uint32_t>(kEffect + pe::effect::kKeyA, kKey);
        image.Write<uint32_t>(kEffect + pe::effect::kWidth, 640);
        image.Write<uint32_t>(kEffect + pe::effect::kHeight, 360);
        image.Write<uint32_t>(kEffect + pe::effect::kX, 17);
        image.Write<uint32_t>(kEffect + pe::effect::kY, 23);
        image.Write<uint32_t>(kEffect + pe::effect::kFirstRecord, 1);
        image.Write<uint32_t>(kEffect + pe::screen_copy::kFrameCopy, kRenderTexture);
        image.Write<uint32_t>(kRenderTexture + pe::render_texture::kHeader, kTexture);
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        image.Write<uint32_t>(pe::application::kWord, kApplication);
        image.Write<uint32_t>(kApplication, kApplicationTable);
        image.Write<uint32_t>(kApplicationTable + 4 * pe::application::kSlotServices, kServicesFake);
        image.Write<uint32_t>(kServices, kServicesTable);
        image.Write<uint32_t>(kServicesTable + 4 * pe::application::kSlotVideoOutput, kVideoOutputFake);
        image.Write<uint32_t>(kVideoOutput + sc::kVideoWidth, kWidth);
        image.Write<uint32_t>(kVideoOutput + sc::kVideoHeight, kHeight);
        fakes.Bind(kServicesFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kServices; });
        fakes.Bind(kVideoOutputFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideoOutput; });
        fakes.BindBody(sc::kShaderFirst, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5F000000u + ctx.r3; });
        fakes.BindBody(sc::kShaderSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5E000000u + ctx.r3; });
        fakes.BindBody(sc::kRecordResolve, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t list = static_cast<uint32_t>(ctx.r4);
            TakeMarked(ctx, base, list, 1, kResolveMark);
            if (ctx.r3 != 0) TakeMarked(ctx, base, list, 5, kResolveMark + 1, 5);
        });
        fakes.BindBody(sc::kRecordBeginStates, [](PPCContext& ctx, uint8_t* base) {
            TakeMarked(ctx, base, static_cast<uint32_t>(ctx.r4), kBeginSlots, kBeginMark);
        });
        fakes.BindBody(sc::kRecordEndStates, [](PPCContext& ctx, uint8_t* base) {
            TakeMarked(ctx, base, static_cast<uint32_t>(ctx.r4), kEndSlots, kEndMark);
        });
        fakes.BindBody(sc::kAddQuad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVertex; });
        return w;
    }

    PPCContext Record(cam::RecordingWorld& w) {
        return w.Run([](PPCContext& ctx, uint8_t* base) { __imp__sub_821356B0(ctx, base); }, w.Context(kEffect));
    }
};

TEST_P(ScreenCopyRecord, OneSequenceOverTheWholeVideoOutput) {
    auto w = World(kSequenceSlots);
    const uint32_t head = w->SlotAt(0);
    const size_t from = w->CallsSoFar();
    PPCContext out = Record(*w);
    PPCContext entry = w->Context();
    const auto& image = w->image();

    const Golden want = HostSequence((cam::ListWordPattern(head) & 0xFFFF0000u) | 5u, 0x5F000007u, 0x5E000007u);
    ASSERT_EQ(want.size(), kSequenceSlots);
    for (uint32_t i = 0; i <= kSequenceSlots; ++i) {
        const uint32_t slot = head + 16 * i;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t at = slot + 4 * k;
            const uint32_t expected = i < want.size() && want[i][k] ? *want[i][k] : cam::ListWordPattern(at);
            EXPECT_EQ(image.Read<uint32_t>(at), expected) << "slot " << i << " word " << k;
        }
    }
    const auto submits = w->SubmitsSince(from);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].queue, cam::kLayerQueue);
    EXPECT_EQ(submits[0].unit, head);
    EXPECT_EQ(submits[0].layer, kKey);
    const double depth = static_cast<double>(std::bit_cast<float>(image.Read<uint32_t>(sc::kDepth)));
    EXPECT_EQ(submits[0].f1_bits, std::bit_cast<uint64_t>(depth));

    // The quad: the whole video output, from (0, 0), colour F(0x8200882C).
    const auto quads = w->fakes().CallsTo(sc::kAddQuad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(quads[0].at_entry.r3), kEffect);
    EXPECT_EQ(static_cast<uint32_t>(quads[0].at_entry.r4), kWidth);
    EXPECT_EQ(static_cast<uint32_t>(quads[0].at_entry.r5), kHeight);
    EXPECT_EQ(static_cast<uint32_t>(quads[0].at_entry.r7), 0u) << "use-origin false";
    EXPECT_EQ(std::bit_cast<uint64_t>(quads[0].at_entry.f1),
              std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(image.Read<uint32_t>(sc::kColour)))));
    // The resolve: the frame copy's texture, flags 0, exponent 0, the whole frame.
    const auto resolves = w->fakes().CallsTo(sc::kRecordResolve);
    ASSERT_EQ(resolves.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r3), kEffect);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r4), cam::kRecordingList);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r5), kTexture);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r6), 0u);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r7), 0u);
    EXPECT_EQ(static_cast<uint32_t>(resolves[0].at_entry.r8), 0u);
    // The chain to the video output walked once for each size word.
    EXPECT_EQ(w->fakes().CallsTo(kServicesFake).size(), 2u);
    EXPECT_EQ(w->fakes().CallsTo(kVideoOutputFake).size(), 2u);

    EXPECT_EQ(image.Read<uint32_t>(kEffect + pe::effect::kFirstRecord), 0u);
    EXPECT_EQ(image.Read<uint8_t>(cam::kRecordingList + cl::kOpenFlag), 0u) << "the chunk is closed";
    EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
    EXPECT_TRUE(w->ZeroPageUntouched(image));
    EXPECT_EQ(out.r1, entry.r1);
    for (int r = 28; r <= 31; ++r) EXPECT_EQ(out.gpr(r), entry.gpr(r)) << "r" << r << " kept";
}

// qel-fix: with room for fewer slots than the sequence, the title submitted
// it truncated (or its head as 0): nothing is submitted, the chunk is closed
// and nothing is written at guest page 0.
TEST_P(ScreenCopyRecord, ASequenceShortOfRoomIsNotSubmitted) {
    for (uint32_t room = 0; room < kSequenceSlots; ++room) {
        SCOPED_TRACE(room);
        auto w = World(room);
        const size_t from = w->CallsSoFar();
        Record(*w);
        const auto& image = w->image();
        EXPECT_TRUE(w->SubmitsSince(from).empty());
        EXPECT_TRUE(w->ZeroPageUntouched(image));
        EXPECT_EQ(image.Read<uint8_t>(cam::kRecordingList + cl::kOpenFlag), 0u) << "the chunk is closed";
        EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(image.Read<uint32_t>(kEffect + pe::effect::kFirstRecord), 0u);
        if (::testing::Test::HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ScreenCopyRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
