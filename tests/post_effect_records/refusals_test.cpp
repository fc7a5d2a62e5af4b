// The three record functions (screen copy, target filter, depth blur) with
// the real recording helpers, in both of the helpers' forms (translated, and
// native behind native_post_effects, whose twins decline without room and
// leave the slots to the translation one at a time): with room for k slots,
// for each k below the recording's length, nothing is submitted, nothing
// lands at guest page 0 and the chunk is closed; with exactly enough room
// the whole recording is there, ended by {36, 0, 0}, and submitted. The two
// forms leave the same guest memory. The screen copy also records into a
// list whose buffer ends at the top of the 4 GiB window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "guest/fp_mode.h"
#include "post_effects/dropped_sequences.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "records/render_targets.h"
#include "support/camera_image.h"
#include "support/camera_recording.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace rec = ::post_effects::recording;
namespace db = ::post_effects::depth_blur;
namespace tf = ::post_effects::target_filter;
namespace cam = test_support::camera;
namespace cl = ::command_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kEffect = 0x46000000u;
constexpr uint32_t kRecords = 0x46200000u;   // render texture records, 0x40 apart
constexpr uint32_t kTextures = 0x47000000u;  // their textures, 0x10000 apart
constexpr uint32_t kSurface = 0x47400000u;
constexpr uint32_t kTarget = 0x47500000u;    // what RenderTarget answers
constexpr uint32_t kDeclaration = 0x47600000u;
constexpr uint32_t kResolveTargets = 0x46300000u;  // the main target set {depth, colour}
constexpr uint32_t kFirstRecordWord = 0x77u;

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

// The render texture record at `field` of the effect, its texture.
void PlaceTexture(const test_support::GuestImage& image, uint32_t field, uint32_t n) {
    image.Write<uint32_t>(kEffect + field, kRecords + 0x40u * n);
    image.Write<uint32_t>(kRecords + 0x40u * n + pe::render_texture::kHeader, kTextures + 0x10000u * n);
}

// One record function: its class, the slots of its recording with every
// request given, its submissions, and the words it needs.
struct Recording {
    const char* name;
    PPCFunc* record;
    uint32_t length;
    uint32_t submits;
    uint32_t frame;  // its own frame's bytes, which both forms write alike
    std::function<void(cam::RecordingWorld&)> place;
};

const std::vector<Recording>& Recordings() {
    static const std::vector<Recording> all = {
        {"ScreenCopy", &__imp__sub_821356B0, 65, 1, pe::screen_copy_record::kFrame,
         [](cam::RecordingWorld& w) {
             const auto& image = w.image();
             image.Write<uint32_t>(kEffect + fx::kTable, pe::kClasses[4].table);
             PlaceTexture(image, pe::screen_copy::kFrameCopy, 1);
             cam::BindVideoOutputChain(w.fakes());
         }},
        {"TargetFilter", &__imp__sub_82135B50, 91, 1, pe::frames::kTargetFilterRecord,
         [](cam::RecordingWorld& w) {
             const auto& image = w.image();
             image.Write<uint32_t>(kEffect + fx::kTable, tf::kTable);
             image.Write<uint32_t>(kEffect + fx::kFlags, tf::kTargetFourBit);
             image.Write<uint32_t>(kEffect + tf::kSurface, kSurface);
             w.SetPassWord(tf::kPassFour, camera_pass::kEnabled, 1);
             w.fakes().BindBody(rec::kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTarget; });
         }},
        {"DepthBlur", &__imp__sub_82134698, 139, 2, pe::depth_blur_record::kFrame,
         [](cam::RecordingWorld& w) {
             const auto& image = w.image();
             image.Write<uint32_t>(kEffect + fx::kTable, db::kTable);
             PlaceTexture(image, db::kFrameCopy, 1);
             PlaceTexture(image, db::kDepthTexture, 2);
             PlaceTexture(image, db::kHalfTexture, 4);
             image.Write<uint32_t>(kEffect + db::kHalfSurface, kSurface);
             image.Write<uint32_t>(render_targets::kResolveTargets, kResolveTargets);
             image.Write<uint32_t>(kResolveTargets + render_targets::kDepthA, 0x47A00000u);
             image.Write<uint32_t>(kResolveTargets + render_targets::kColourA, 0x47B00000u);
         }},
    };
    return all;
}

class Refusals : public testing::TestWithParam<ConstantSet> {
protected:
    // A world for `r`: the effect (keys, a 1280 x 720 area, an empty vertex
    // bank) and the shader tables answered with words of the pair.
    std::unique_ptr<cam::RecordingWorld> World(const Recording& r) const {
        auto w = std::make_unique<cam::RecordingWorld>(GetParam());
        const auto& image = w->image();
        image.Write<uint32_t>(kEffect + fx::kKeyA, 0x1234u);
        image.Write<uint32_t>(kEffect + fx::kKeyB, 0x5678u);
        image.Write<uint32_t>(kEffect + fx::kWidth, 1280);
        image.Write<uint32_t>(kEffect + fx::kHeight, 720);
        image.Write<uint32_t>(kEffect + fx::kX, 16);
        image.Write<uint32_t>(kEffect + fx::kY, 8);
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        w->fakes().BindBody(rec::kShaderFirst, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x48000000u + U(ctx.r3); });
        w->fakes().BindBody(rec::kShaderSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x49000000u + U(ctx.r3); });
        r.place(*w);
        return w;
    }

    // The list made ready for a recording from `write_base` with room for
    // `room` slots, its buffer patterned; the effect's per-frame words reset.
    static void Ready(cam::RecordingWorld& w, uint32_t write_base, uint32_t room) {
        const auto& image = w.image();
        w.SetWriteBase(write_base);
        for (uint32_t i = 0; i < 4 * 160; ++i) image.Write<uint32_t>(write_base + 4 * i, cam::ListWordPattern(write_base + 4 * i));
        w.SetFreeSlots(room + 1);  // AllocateSlots gives a slot while used + 1 is below the capacity
        image.Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        image.Write<uint32_t>(kEffect + fx::kVerticesUsed, 0);
        image.Write<uint32_t>(kEffect + fx::kBank, 0);
    }

    // Everything below the record's own frame: the helpers' frames, which
    // only the translated helpers write.
    static test_support::ScratchMask CalleeFrames(const PPCContext& entry, uint32_t frame) {
        const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
        return {{{bottom, U(entry.r1) - frame - bottom}}};
    }
};

TEST_P(Refusals, EveryShortfallSubmitsNothingInEitherFormOfTheHelpers) {
    for (const Recording& r : Recordings()) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(fmt::format("{}, {} helpers", r.name, native ? "native" : "translated"));
            test_support::ScopedSwitch helpers(FLAGS_native_post_effects_storage_(), native);
            pe::ResetDroppedSequenceReportsForTest();
            auto w = World(r);
            const uint32_t head = w->SlotAt(0);
            for (uint32_t room = 0; room <= r.length; ++room) {
                SCOPED_TRACE(fmt::format("room for {} slots", room));
                Ready(*w, head, room);
                const size_t from = w->CallsSoFar();
                w->Run(r.record, w->Context(kEffect));
                const auto& image = w->image();
                const auto submits = w->SubmitsSince(from);
                EXPECT_TRUE(w->ZeroPageUntouched(image)) << "nothing written through a refused slot";
                EXPECT_EQ(image.Read<uint8_t>(w->list() + cl::kOpenFlag), 0u) << "the chunk closed";
                EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
                if (room < r.length) {
                    EXPECT_TRUE(submits.empty());
                } else {
                    EXPECT_EQ(submits.size(), r.submits);
                    EXPECT_EQ(w->image().Read<uint32_t>(w->list() + cl::kUsed), cam::kRecordingCapacity - 1u);
                    const uint32_t end = head + 16 * (r.length - 1);
                    EXPECT_EQ(image.Read<uint32_t>(end), 36u) << "the recording ends at its last slot";
                    EXPECT_EQ(image.Read<uint32_t>(end + 4), 0u);
                    EXPECT_EQ(image.Read<uint32_t>(end + 8), 0u);
                    EXPECT_EQ(image.Read<uint32_t>(end + 16), cam::ListWordPattern(end + 16)) << "nothing past it";
                    EXPECT_EQ(image.Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
                }
                if (HasFailure()) return;
            }
        }
    }
}

// The native helpers against the translated ones under the same record:
// every guest byte outside the helpers' frames, r3, f1, the flush bits and
// the kept registers, with room short by one, exactly enough and none.
TEST_P(Refusals, BothFormsOfTheHelpersLeaveTheSameWords) {
    for (const Recording& r : Recordings()) {
        for (const uint32_t room : {r.length - 1, r.length, 0u}) {
            for (const bool flush : {false, true}) {
                SCOPED_TRACE(fmt::format("{}, room for {} slots, flush bits {}", r.name, room, flush ? "set" : "clear"));
                auto w = World(r);
                Ready(*w, w->SlotAt(0), room);
                PPCContext ctx = w->Context(kEffect);
                if (flush) ctx.fp_control |= guest::kFlushBits;
                const auto outcome = test_support::RunBothForms(w->image(), ctx, r.record,
                                                                FLAGS_native_post_effects_storage_(),
                                                                CalleeFrames(ctx, r.frame));
                for (const auto& d : outcome.differences) ADD_FAILURE() << d;
            }
        }
    }
}

// A list whose buffer ends at 2^32: the screen copy's 65 slots end with the
// window, its head is submitted, and both forms of the helpers agree.
TEST_P(Refusals, TheScreenCopyRecordsIntoAListEndingAtTheTopOfTheWindow) {
    const Recording& r = Recordings()[0];
    const uint32_t head = 0u - 16u * r.length;
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native helpers" : "translated helpers");
        test_support::ScopedSwitch helpers(FLAGS_native_post_effects_storage_(), native);
        auto w = World(r);
        const auto& image = w->image();
        w->SetWriteBase(head);
        for (uint32_t a = head; a != 0; a += 4) image.Write<uint32_t>(a, cam::ListWordPattern(a));
        w->SetFreeSlots(r.length + 1);
        image.Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        const size_t from = w->CallsSoFar();
        w->Run(r.record, w->Context(kEffect));
        const auto submits = w->SubmitsSince(from);
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits[0].unit, head);
        EXPECT_EQ(image.Read<uint16_t>(head + 2), 5u) << "the head";
        EXPECT_EQ(image.Read<uint32_t>(head + 4), 0u);
        EXPECT_EQ(image.Read<uint32_t>(0xFFFFFFF0u), 36u) << "the end slot is the window's last";
        EXPECT_EQ(image.Read<uint32_t>(0xFFFFFFF4u), 0u);
        EXPECT_EQ(image.Read<uint32_t>(0xFFFFFFF8u), 0u);
        EXPECT_EQ(image.Read<uint32_t>(0xFFFFFFFCu), cam::ListWordPattern(0xFFFFFFFCu)) << "its w3 untouched";
        EXPECT_TRUE(w->ZeroPageUntouched(image));
        EXPECT_EQ(image.Read<uint32_t>(w->list() + cl::kWritePointer), 0u) << "the write pointer wrapped to 0";
    }
    auto w = World(r);
    w->SetWriteBase(head);
    w->SetFreeSlots(r.length + 1);
    const PPCContext ctx = w->Context(kEffect);
    const auto outcome = test_support::RunBothForms(w->image(), ctx, r.record, FLAGS_native_post_effects_storage_(),
                                                    CalleeFrames(ctx, r.frame));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(Sets, Refusals, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
