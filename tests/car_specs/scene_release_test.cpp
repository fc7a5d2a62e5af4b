// The scene's release steps: the requests given back in the title's order
// with the page blocks freed between them, the members' contents dropped,
// the claimed car models' release step, and the reset of the shared scene.
#include <vector>

#include "car_specs/scene_fixture.h"
#include "car_specs/scene_records.h"
#include "qel_pch.h"

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sc = car_specs::scene;

// The request slots, ascending.
std::vector<uint32_t> SlotOffsets() {
    // Slots stand 24 bytes apart within a run. The run of 19 ends with the slot at 3200 + 24 * 18
    // = 3632, directly below the page-block words at 3656, which are not slots and stay out of
    // this list.
    std::vector<uint32_t> slots = {64, 112, 136, 248, 316, 384, 452, 944, 968, 1016, 1084};
    for (uint32_t k = 0; k < 4; ++k) slots.push_back(1152 + 24 * k);
    for (uint32_t k = 0; k < 4; ++k) slots.push_back(3104 + 24 * k);
    for (uint32_t r = 0; r < 19; ++r) slots.push_back(3200 + 24 * r);
    slots.insert(slots.end(), {4112, 4136, 4624});
    for (uint32_t k = 0; k < 4; ++k) slots.push_back(4672 + 24 * k);
    return slots;
}

// What Scene::ReleaseResources calls, in order (the pointer vectors are
// emptied through their class table's slot 2, the engine's own ZeroAll).
std::vector<Call> ResourceReleases() {
    std::vector<Call> calls;
    // All 45 slot resets come before the first package release, and the packages before the
    // models. The tests compare the whole sequence, so moving a call between groups fails them.
    for (uint32_t slot : SlotOffsets()) calls.push_back({kSlotReset, slot});
    for (uint32_t package : {88, 160, 184, 272, 340, 408, 1040, 1108, 4648, 4768, 4792, 4816, 4840})
        calls.push_back({kPackageRelease, package});
    // Four of these are the model array at 1248 with a stride of 464: 1248, 1712, 2176 and 2640.
    for (uint32_t model : {480, 1248, 1712, 2176, 2640, 4160}) calls.push_back({kModelUnload, model});
    return calls;
}

// Fills what the release steps should clear or hand on with recognisable non-zero values, so a
// step that is left out shows as a value that survived.
class SceneRelease : public SceneTest {
protected:
    SceneRelease() {
        // Distinct page-block words, so that FreePages shows which it got.
        image_.Write<uint32_t>(kScene + 1012, 0x5A5A1012u);
        // The words run from 3656 to 3728 and hold 0x5A5A0000 to 0x5A5A0012, so a page block freed
        // for the wrong request shows by its number.
        for (uint32_t r = 0; r < 19; ++r) image_.Write<uint32_t>(kScene + 3656 + 4 * r, 0x5A5A0000u + r);
        // Every vector holds packages, to be emptied.
        for (size_t k = 0; k < VectorOffsets().size(); ++k)
            for (uint32_t i = 0; i < kVectorEntries; ++i)
                image_.Write<uint32_t>(VectorArray(k) + 4 * i, 0x9A000000u + 0x100u * static_cast<uint32_t>(k) + i);
    }

    // Every vector keeps its 64 entries, all 0.
    void ExpectVectorsEmptied() const {
        // Emptied here means zeroed, not shortened: both end words at +12 and +16 must still lie 4
        // * 64 = 256 bytes past the array start at +8.
        for (uint32_t offset : VectorOffsets()) {
            SCOPED_TRACE(offset);
            const uint32_t first = image_.Read<uint32_t>(kScene + offset + 8);
            EXPECT_EQ(image_.Read<uint32_t>(kScene + offset + 12), first + 4 * kVectorEntries);
            EXPECT_EQ(image_.Read<uint32_t>(kScene + offset + 16), first + 4 * kVectorEntries);
            for (uint32_t i = 0; i < kVectorEntries; ++i) ASSERT_EQ(VectorEntry(offset, i), 0u) << i;
        }
    }
};

TEST_F(SceneRelease, ReleaseRequestsGivesBackEverySlotInOrderThenDropsTheResources) {
    ctx_.r3 = kScene + kSub;
    sub_820C4C80(ctx_, base());

    std::vector<Call> expected;
    // This order is the release order, not the ascending one of SlotOffsets: 4112 and 4136 come
    // before 1152, and 4624 waits until the model at 4160 is unloaded.
    for (uint32_t slot : {64, 112, 136, 248, 316, 384, 452, 944, 968}) expected.push_back({kReleaseBlock, slot});
    // The sequence gives r3 relative to the scene. A page-block word is no scene address, so
    // kScene is taken off here as well, in 64 bits so that the difference cannot wrap.
    expected.push_back({kFreePages, int64_t{0x5A5A1012} - kScene});
    for (uint32_t slot : {1016, 1084, 4112, 4136}) expected.push_back({kReleaseBlock, slot});
    // This model is unloaded twice in the whole sequence: here, and again among the models of
    // ResourceReleases.
    expected.push_back({kModelUnload, 4160});
    expected.push_back({kReleaseBlock, 4624});
    // The two groups of four are interleaved: 1152, 3104, 1176, 3128 and so on.
    for (uint32_t k = 0; k < 4; ++k) {
        expected.push_back({kReleaseBlock, 1152 + 24 * k});
        expected.push_back({kReleaseBlock, 3104 + 24 * k});
    }
    // Each request is released before its own page block is freed: slot 3200 and then 0x5A5A0000,
    // up to slot 3632 and then 0x5A5A0012.
    for (uint32_t r = 0; r < 19; ++r) {
        expected.push_back({kReleaseBlock, 3200 + 24 * r});
        expected.push_back({kFreePages, int64_t{0x5A5A0000} + r - kScene});
    }
    for (uint32_t k = 0; k < 4; ++k) expected.push_back({kReleaseBlock, 4672 + 24 * k});
    // The resource release runs last and visits the same 45 slots again, this time through
    // kSlotReset instead of kReleaseBlock.
    for (const Call& call : ResourceReleases()) expected.push_back(call);
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 1012), 0u);
    ExpectVectorsEmptied();
}

TEST_F(SceneRelease, ReleaseResourcesResetsDropsAndClearsOnlyThePaintPageWord) {
    // The copy must be taken before the call. Afterwards bytes 1012 to 1015 are zeroed in it,
    // which makes them the one difference the comparison allows; the 19 page words at 3656 must
    // therefore keep their values.
    auto before = SceneBytes();
    ctx_.r3 = kScene + kSub;
    sub_820C4A70(ctx_, base());
    EXPECT_EQ(Sequence(), ResourceReleases());
    ExpectVectorsEmptied();
    auto after = SceneBytes();
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 1012), 0u);
    for (int k = 0; k < 4; ++k) before[1012 + k] = 0;
    EXPECT_EQ(after, before);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0u);
}

// A kind-7 list of records with the given states, in scratch memory after
// the scene, linked from the scene's car-model list.
void BuildCarModels(const GuestImage& image, const std::vector<uint32_t>& states) {
    // A list header takes 12 bytes, so the header of kind 7 starts 84 bytes into the lists.
    const uint32_t list = kScene + sc::kPoolBLists + 12 * 7;
    const uint32_t first = kScene + 0x2000;
    for (size_t i = 0; i < states.size(); ++i) {
        const uint32_t record = first + 0x100 * static_cast<uint32_t>(i);
        const uint32_t next = i + 1 < states.size() ? record + 0x100 : 0;
        image.Write<uint32_t>(record + sc::kNodeNext, next);
        image.Write<uint32_t>(record + sc::kRecordState, states[i]);
    }
    // With no states the head and the tail are both 0. The test for empty also keeps size() - 1
    // from wrapping in the tail's address.
    image.Write<uint32_t>(list + sc::kListHead, states.empty() ? 0 : first);
    image.Write<uint32_t>(list + sc::kListTail, states.empty() ? 0 : first + 0x100 * uint32_t(states.size() - 1));
    image.Write<int32_t>(list + sc::kListCount, static_cast<int32_t>(states.size()));
}

// State 3 is the one that is acted on. Of {3, 0, 5, 3, 3} the records 0, 3 and 4 qualify, and at
// 0x100 bytes each they lie at 0x2000, 0x2300 and 0x2400.
TEST_F(SceneRelease, CarModelsReleaseStepRunsOnTheClaimedOnesOnlyInListOrder) {
    BuildCarModels(image_, {3, 0, 5, 3, 3});
    ctx_.r3 = kScene;
    sub_820C5A60(ctx_, base());
    EXPECT_EQ(Sequence(), (std::vector<Call>{{kCarModelRelease, 0x2000}, {kCarModelRelease, 0x2300},
                                              {kCarModelRelease, 0x2400}}));
}

TEST_F(SceneRelease, CarModelsWithAnEmptyOrNegativeCountCallNothing) {
    for (int32_t count : {0, -1}) {
        BuildCarModels(image_, {3, 3});
        // Overwrites the count of 2 that BuildCarModels stored. Head and records stay linked and
        // in state 3, so a walk that followed the links without regard to the count would make
        // calls.
        image_.Write<int32_t>(kScene + sc::kPoolBLists + 12 * 7 + sc::kListCount, count);
        ctx_.r3 = kScene;
        sub_820C5A60(ctx_, base());
    }
    EXPECT_TRUE(Sequence().empty());
}

TEST_F(SceneRelease, ResetWithNoSceneDoesNothing) {
    const uint32_t pool_a = kScene + 0x3000;
    // Pool A is present although the scene is not, so its two words staying 0 shows that the
    // missing scene alone stops the reset.
    image_.Write<uint32_t>(sc::kPoolAGlobal, pool_a);
    image_.Write<uint32_t>(sc::kSceneGlobal, 0);
    sub_820C4D88(ctx_, base());
    EXPECT_TRUE(Sequence().empty());
    EXPECT_EQ(image_.Read<uint32_t>(pool_a + sc::kPoolAHolders), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(pool_a + sc::kPoolAState), 0u);
}

TEST_F(SceneRelease, ResetMarksTheSceneSharedResetsPoolAThenReleasesTheCourseResources) {
    const uint32_t pool_a = kScene + 0x3000;
    image_.Write<uint32_t>(sc::kPoolAGlobal, pool_a);
    image_.Write<uint32_t>(sc::kSceneGlobal, kScene);
    // Starts the word at a value other than the expected 4, so that the write shows.
    image_.Write<uint32_t>(kScene + 0, 3);
    const uint32_t course = kScene + 0x4000;
    fakes_.BindBody(kCourseGet, [course](PPCContext& ctx, uint8_t*) { ctx.r3 = course; });
    sub_820C4D88(ctx_, base());
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 0), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 48), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(pool_a + sc::kPoolAHolders), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(pool_a + sc::kPoolAState), 4u);
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, kCourseGet);
    EXPECT_EQ(calls[1].address, kCourseReleaseAll);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), course);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
