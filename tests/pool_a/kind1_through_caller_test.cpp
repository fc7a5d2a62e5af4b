// Kind 1 through its owner: the built ModelParts::Rebuild asks the object
// for its 17 slot models with the record's parameter words as variants and
// selectors, then has the object walk its models. The slot models it keeps
// are the host model's (front end: the part slot from the words; race: the
// part itself, none for 7, 9 and 14, none for 4 when p4 is 13), the rest of
// the rebuild recorded by fakes. Both title-word sets.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kind1_fixture.h"
#include "records/model_parts.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind1;
namespace mps = ::model_parts;
namespace mfn = ::model_parts_fn;

constexpr uint32_t kRecord = 0x4A500000u;  // the ModelParts record
constexpr int kNone = -1;
// The record's words the rebuild hands as variant and selector, by slot.
constexpr std::array<std::array<int, 2>, 17> kChoice{{{0, kNone},
                                                      {1, 0},
                                                      {2, kNone},
                                                      {3, kNone},
                                                      {4, kNone},
                                                      {5, kNone},
                                                      {6, kNone},
                                                      {6, kNone},
                                                      {7, 6},
                                                      {7, 6},
                                                      {8, kNone},
                                                      {9, kNone},
                                                      {10, kNone},
                                                      {kNone, kNone},
                                                      {11, kNone},
                                                      {12, kNone},
                                                      {kNone, kNone}}};

class Kind1ThroughRebuild : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Kind1ThroughRebuild, TheOwnersSlotModelsAreTheObjectsParts) {
    struct Case {
        uint32_t mode, p4;
    } cases[] = {{0, 4}, {0, 13}, {1, 4}, {1, 13}};
    // Front-end words small enough that every part's slot stays inside 0..215.
    const std::array<uint32_t, k1::kParamWords> p{1, 2, 0, 3, 4, 2, 1, 2, 1, 0, 2, 1, 3, 3, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " p4 " << c.p4);
        Kind1World k(GetParam(), c.mode);
        k.Construct();
        for (uint32_t slot = 0; slot < k1::kSlots; ++slot) k.SetState(slot, rb::kUsed);
        for (uint32_t callee : {mfn::kInitParts, mfn::kBindParts, mfn::kLinkSlotModels}) k.w.s.Fake(callee);
        for (uint32_t at = 0; at < mps::kBlock; at += 4) k.w.Put(kRecord + at, 0);
        k.w.Put(kRecord + mps::kObject, k.object);
        std::array<uint32_t, k1::kParamWords> words = p;
        words[4] = c.p4;
        for (uint32_t i = 0; i < words.size(); ++i) k.w.Put(kRecord + mps::kParams + 4 * i, words[i]);

        k.Run(mfn::kRebuild, kRecord);

        for (uint32_t slot = 0; slot < mps::kSlots; ++slot) {
            SCOPED_TRACE(slot);
            auto word = [&](int n) { return n == kNone ? 0u : words[static_cast<uint32_t>(n)]; };
            uint32_t want = 0;
            if (slot == 4 && c.p4 == 13) {
                want = 0;  // not asked
            } else if (c.mode == 0) {
                want = slot == 16 ? 0 : k.Model(FrontEndSlot(slot, word(kChoice[slot][0]), word(kChoice[slot][1])));
            } else {
                want = k1::RaceUnloaded(slot) ? 0 : k.Model(slot);
            }
            EXPECT_EQ(k.w.Word(kRecord + mps::kSlotModels + 4 * slot), want);
        }
        // The walk that follows, over the loaded models of the mode's count.
        EXPECT_EQ(k.ModelsTo(k1::fn::kWalkEntries).size(), c.mode == 0 ? k1::kSlots : k1::kRaceWalk);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind1ThroughRebuild,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
