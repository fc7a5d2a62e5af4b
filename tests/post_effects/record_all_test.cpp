// The per-frame recording loop, as a table of cases run through the
// translation and checked against a host model of its rule: an effect
// records when its slot is live, the camera pass its descriptor in the
// title image names is enabled, and its +52 is 0. Recorded effects get
// +8056 and +48 cleared and +8060 flipped; every other word stays.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;

constexpr uint32_t kRecordFake = 0x82F82100u;
// A pass index whose record the guest's 32-bit arithmetic places at the top
// of the window: its enabled word is the last word below 2^32.
constexpr uint32_t kTopPassRecord = 0xFFFFFDB0u;
constexpr uint32_t TopPassIndex() {
    // 592 = 16 x 37: solve 37 n = (record - passes) / 16 modulo 2^28.
    const uint32_t step = (kTopPassRecord - camera_pass::kPasses) / 16u;
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 37u * inverse;  // Newton's step, exact modulo 2^32
    return (step * inverse) & 0x0FFFFFFFu;
}
static_assert(camera_pass::kPasses + camera_pass::kRecordSize * TopPassIndex() == kTopPassRecord);
static_assert(kTopPassRecord + camera_pass::kEnabled == 0xFFFFFFFCu);

struct Effect {
    uint32_t slot;
    uint32_t descriptor_pass;  // word +32 of the descriptor in the title image
    uint32_t own_pass;         // the effect's copy (+36), which the loop must not read
    uint32_t off;              // +52
    uint32_t used, updated, bank;
};

struct LoopCase {
    const char* name;
    std::vector<Effect> effects;
    std::vector<uint32_t> enabled_passes;  // every other pass 0..20 disabled
    bool top_pass_enabled = false;
};

class RecordAll : public EffectsTest {
protected:
    RecordAll() {
        image_.Write<uint32_t>(kTestClassTable + 4 * fx::kSlotRecord, kRecordFake);
        // The record call may use any volatile register: the loop keeps the
        // effect in its own.
        fakes_.Bind(kRecordFake, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = 0x00000040u;
            ctx.r11 = ctx.r10 = 0;
        });
    }
};

bool Enabled(const LoopCase& c, uint32_t pass) {
    if (pass == TopPassIndex()) return c.top_pass_enabled;
    for (uint32_t p : c.enabled_passes)
        if (p == pass) return true;
    return false;
}

TEST_P(RecordAll, RecordsEachLiveEffectOfAnEnabledPass) {
    const uint32_t top = TopPassIndex();
    for (const LoopCase& c : std::vector<LoopCase>{
             {"EmptyTable", {}, {0, 1, 2, 3}},
             {"EveryKindOfSkip",
              {{0, 0, 0, 0, 7, 1, 0},        // recorded
               {3, 5, 0, 0, 9, 1, 1},        // pass 5 disabled though its copy names pass 0
               {6, 0, 0, 1, 12, 1, 0},       // +52 set
               {9, 2, 2, 0xFFFFFFFFu, 3, 1, 1},
               {14, 1, 1, 0, 99, 0, 1}},     // the last slot, recorded
              {0, 1, 2}},
             {"DescriptorPassNotTheCopy",
              {{1, 4, 9, 0, 6, 1, 0}, {2, 9, 4, 0, 6, 1, 0}},
              {4}},
             {"BankFlipsOnlyBitZero", {{5, 20, 20, 0, 33, 1, 0xFFFFFFFEu}, {7, 20, 20, 0, 33, 1, 2}}, {20}},
             {"PassRecordAtTheWindowTop", {{8, top, 0, 0, 4, 1, 0}, {10, top, 1, 0, 4, 1, 1}}, {}, true},
             {"PassAtTheWindowTopDisabled", {{8, top, 0, 0, 4, 1, 0}}, {0, 1, 2, 3}, false},
         }) {
        SCOPED_TRACE(c.name);
        for (uint32_t w = 0; w < pe::table::kEffectSlots; ++w) image_.Write<uint32_t>(pe::table::Slot(w), 0);
        for (uint32_t n = 0; n < camera_pass::kCount; ++n)
            image_.Write<uint32_t>(camera_pass::Pass(n) + camera_pass::kEnabled, Enabled(c, n) ? 1u : 0u);
        image_.Write<uint32_t>(kTopPassRecord + camera_pass::kEnabled, c.top_pass_enabled ? 0x80000000u : 0u);
        // Every descriptor names an enabled pass unless the case sets it, so
        // an empty slot that was visited would show.
        for (uint32_t s = 0; s < pe::descriptor::kCount; ++s)
            image_.Write<uint32_t>(pe::descriptor::At(s) + pe::descriptor::kCameraPass, c.enabled_passes.empty() ? top : c.enabled_passes[0]);
        std::vector<uint32_t> placed;
        for (const Effect& e : c.effects) {
            const uint32_t at = PlaceEffect(e.slot, 0, 0);
            image_.Write<uint32_t>(pe::descriptor::At(e.slot) + pe::descriptor::kCameraPass, e.descriptor_pass);
            image_.Write<uint32_t>(at + fx::kCameraPass, e.own_pass);
            image_.Write<uint32_t>(at + fx::kOff, e.off);
            image_.Write<uint32_t>(at + fx::kUpdated, e.updated);
            image_.Write<uint32_t>(at + fx::kVerticesUsed, e.used);
            image_.Write<uint32_t>(at + fx::kBank, e.bank);
            placed.push_back(at);
        }
        const test_support::GuestImage before = image_.Clone();
        const size_t calls_before = fakes_.CallsTo(kRecordFake).size();

        PPCContext entry = test_support::MakeContext();
        PPCContext out = Run(&__imp__sub_82133960);

        WordChanges want;
        std::vector<uint32_t> recorded;
        for (size_t i = 0; i < c.effects.size(); ++i) {
            const Effect& e = c.effects[i];
            if (!Enabled(c, e.descriptor_pass) || e.off != 0) continue;
            recorded.push_back(placed[i]);
            if (e.used != 0) want[placed[i] + fx::kVerticesUsed] = 0;
            if (e.updated != 0) want[placed[i] + fx::kUpdated] = 0;
            want[placed[i] + fx::kBank] = e.bank ^ 1u;
        }
        EXPECT_TRUE(ChangedExactly(before, image_, want));
        const auto calls = fakes_.CallsTo(kRecordFake);
        ASSERT_EQ(calls.size() - calls_before, recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i) {
            const PPCContext& at = calls[calls_before + i].at_entry;
            EXPECT_EQ(static_cast<uint32_t>(at.r3), recorded[i]) << "record " << i << " in slot order";
            EXPECT_EQ(static_cast<uint32_t>(at.lr), pe::frames::kRecordAllReturn);
            EXPECT_EQ(static_cast<uint32_t>(at.r1), static_cast<uint32_t>(entry.r1) - pe::frames::kRecordAll);
        }
        EXPECT_EQ(out.r1, entry.r1);
        for (int r = 28; r <= 31; ++r) EXPECT_EQ(out.gpr(r), entry.gpr(r)) << "r" << r << " kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, RecordAll, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
