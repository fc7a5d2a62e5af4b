// The release and the restarts: every block given back (the heap's free
// ranges as before the object was set up), the children destroyed in the
// order every pass visits them, the destructor's free flag, a release with
// textures never loaded, a hundred set-ups of one object as restarts give
// them, an object whose children were never had, and an object whose 848
// bytes cross 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "car_overlays_steps.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "setup_fixture.h"
#include "support/log_file_capture.h"
#include "support/overlay_image.h"

// The title's free as the stand-in reaches it.
extern "C" void __real_sub_825A9B58(PPCContext& __restrict ctx, uint8_t* base);

namespace car_overlays_setup_test {
namespace {

namespace oi = test_support::overlay_image;
namespace ov = overlay_views;

// These tests read the child words and the table address before the release runs, because the
// release zeroes them. The recorded calls are then compared with a model built from those saved
// values.
class Release : public SetupTest {
protected:
    // CompleteLoad takes no object: it replays the buffer and context that LoadTextures handed the
    // archive, so the order of these calls is fixed. Init is left to the test.
    void Loaded(uint32_t object = kObject) {
        Construct(object);
        LoadTextures(object);
        CompleteLoad();
    }
    // The destructor slot calls and the frees, in order.
    std::vector<Event> ReleaseEvents() const {
        // Slots 3 and 6 are logged as kSlot too, so the slot number is checked here. Frees of the
        // title's own allocator, su::fn::kFree, are not in this log; only page frees are.
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e.kind == Kind::kFree || (e.kind == Kind::kSlot && e.slot == co::kSlotDestructor)) out.push_back(e);
        return out;
    }
    // The model: per child in visit order its slot 0 with flags 0, then its
    // pages given back.
    static std::vector<Event> ModelOfRelease(const std::vector<uint32_t>& children, uint32_t destroy_site,
                                             uint32_t free_site) {
        // children[n] must be the child at kVisitOrder[n], which is the order ChildWords gives.
        // Event's equality compares every field, so a call from the wrong site or with other flags
        // fails as surely as a wrong order.
        std::vector<Event> out;
        for (size_t n = 0; n < children.size(); ++n) {
            const uint32_t word = co::kVisitOrder[n];
            uint32_t family = 0;
            // The family follows from where the word lies in the record: a family with first word
            // 148 and count 2 would own words 148 and 152, since the upper bound 148 + 4 * 2 = 156
            // is excluded.
            for (uint32_t f = 0; f < co::kFamilies; ++f) {
                const co::FamilyInfo& info = co::kFamilyInfo[f];
                if (word >= info.first && word < info.first + 4 * info.count) family = f;
            }
            out.push_back({Kind::kSlot, children[n], family, co::kSlotDestructor, 0, 0, destroy_site});
            out.push_back({Kind::kFree, children[n], 0, 0, 0, co::kFreeType, free_site});
        }
        return out;
    }
};

TEST_P(Release, GivesBackEveryBlockInTheVisitOrderAndTheTexturesLast) {
    const Ranges before = WarmHeap();
    Loaded();
    Init();
    // Taken before Destroy, which leaves these words at 0; reading them later would give the model
    // nothing to compare with.
    const std::vector<uint32_t> children = ChildWords();
    const uint32_t table = Word(kObject + co::kTextureTable);
    // Drops the table's allocation and the file buffer's free, which belong to the load and would
    // otherwise appear in the release's list.
    events_.clear();
    Destroy();
    std::vector<Event> expected = ModelOfRelease(children, su::sites::kReleaseDestroy, su::sites::kReleaseFree);
    // The table comes after the last child in the expected list, so freeing it any earlier fails
    // the comparison.
    expected.push_back({Kind::kFree, table, 0, 0, 0, co::kFreeType, su::sites::kReleaseTable});
    EXPECT_EQ(ReleaseEvents(), expected) << Describe(ReleaseEvents());
    EXPECT_EQ(memory::testing::FreeRanges(), before);
    EXPECT_EQ(ChildWords(), std::vector<uint32_t>(co::kChildren, 0u));
    EXPECT_EQ(Word(kObject + co::kTextureTable), 0u);
    EXPECT_EQ(Word(kObject + co::kPackage), 0u);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 0u);
    // Destroy passes flags 0 by default, so the record itself stays and its words can still be
    // read here.
    EXPECT_EQ(Word(kObject), ov::overlay::kBaseTable);
    EXPECT_EQ(fakes_.CallCount(0x8258E410u) + fakes_.CallCount(0x8258E498u), 2u)
        << "the package's header and data blocks go back to the engine's memory";
}

TEST_P(Release, WithTexturesNeverLoadedFreesTheChildrenOnly) {
    const Ranges before = WarmHeap();
    Construct();
    Init();
    const std::vector<uint32_t> children = ChildWords();
    events_.clear();
    Destroy();
    EXPECT_EQ(ReleaseEvents(), ModelOfRelease(children, su::sites::kReleaseDestroy, su::sites::kReleaseFree))
        << Describe(ReleaseEvents());
    EXPECT_EQ(memory::testing::FreeRanges(), before);
    EXPECT_EQ(Word(kObject + co::kTextureTable), 0u);
    EXPECT_EQ(Word(kObject + co::kPackage), 0u);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 0u);
    EXPECT_EQ(fakes_.CallCount(0x8258E410u) + fakes_.CallCount(0x8258E498u), 0u);
}

TEST_P(Release, AnObjectSharingAnotherOnesTableLeavesTheTableAlone) {
    Loaded();
    const uint32_t table = Word(kObject + co::kTextureTable);
    constexpr uint32_t kSecond = kObject + 0x1000;
    Construct(kSecond);
    // Only the table's address and the loaded word are copied. The package word stays as the
    // constructor left it, so the second object points at a table whose package belongs to the
    // first.
    image_.Write<uint32_t>(kSecond + co::kTextureTable, table);  // as the task shares it
    image_.Write<uint32_t>(kSecond + co::kTexturesLoaded, 1);
    Init(kSecond);
    events_.clear();
    Destroy(kSecond);
    for (const Event& e : EventsOf(Kind::kFree)) EXPECT_NE(e.object, table);
    EXPECT_EQ(Word(kSecond + co::kTextureTable), 0u);
    EXPECT_EQ(Word(kObject + co::kTextureTable), table);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 1u);
}

TEST_P(Release, TheDestructorFreesTheRecordOnlyWithBitZeroOfItsFlags) {
    // Values 2 and 3 show that bit 1 has no say: 2 & 1 is 0 and nothing is freed, while 3 & 1 is 1
    // and the record is.
    for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        Construct();
        Init();
        std::vector<uint32_t> freed;
        // The body records the address and frees nothing, because kObject is a fixed scratch
        // address and not a block the title's allocator handed out.
        fakes_.BindBody(su::fn::kFree, [&freed](PPCContext& ctx, uint8_t*) {
            freed.push_back(static_cast<uint32_t>(ctx.r3));
            EXPECT_EQ(static_cast<uint32_t>(ctx.lr), su::sites::kDestructFree);
        });
        const PPCContext ctx = Run(&sub_821261C0, kObject, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);
        EXPECT_EQ(freed, (flags & 1) ? std::vector<uint32_t>{kObject} : std::vector<uint32_t>{});
        // The recording body holds a reference to this round's freed vector, which dies at the
        // closing brace. Putting the real free back keeps the next round's Construct and Init from
        // calling into a dead vector.
        fakes_.BindBody(su::fn::kFree, [](PPCContext& ctx, uint8_t* base) { __real_sub_825A9B58(ctx, base); });
    }
}

TEST_P(Release, AHundredSetUpsAsRestartsKeepOneSetOfChildren) {
    WarmHeap();
    Loaded();
    Init();
    const std::vector<uint32_t> first = ChildWords();
    const Ranges after_first = memory::testing::FreeRanges();
    const uint32_t table = Word(kObject + co::kTextureTable);
    const uint32_t holder = Word(kObject + co::kPackage);
    // The Init above is the first set-up and this loop adds 99 more, which makes the hundred. Each
    // round must give the same child addresses and the same free ranges, so even one block leaked
    // per restart shows at once.
    for (int restart = 1; restart < 100; ++restart) {
        events_.clear();
        Init();
        ASSERT_EQ(ChildWords(), first) << "restart " << restart;
        ASSERT_EQ(memory::testing::FreeRanges(), after_first) << "restart " << restart;
        // The first set released in the visit order before the new one.
        std::vector<Event> released;
        for (const Event& e : ReleaseEvents()) released.push_back(e);
        // The release inside Init has call sites of its own, different from those of the
        // destructor's release, so the model is given the kInitRelease pair.
        ASSERT_EQ(released, ModelOfRelease(first, su::sites::kInitReleaseDestroy, su::sites::kInitReleaseFree))
            << "restart " << restart << "\n"
            << Describe(released);
    }
    // Restarts replace the children only: the table, the package holder and the loaded word are
    // those of the single load made before the loop.
    EXPECT_EQ(Word(kObject + co::kTextureTable), table);
    EXPECT_EQ(Word(kObject + co::kPackage), holder);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 1u);
    EXPECT_EQ(Word(kObject + co::kParameters), co::kParameterBlock);
}

TEST_P(Release, ChildrenNeverHadWriteNothingThroughPageZero) {
    constexpr uint32_t kPage = 0x1000;
    // A child that was refused has address 0, so a store through it at some offset would land in
    // this page. The fill makes such a store visible.
    for (uint32_t at = 0; at < kPage; at += 4) image_.Write<uint32_t>(at, 0xC3C3C3C3u);
    // Only the children's blocks are refused. The texture table still gets its memory, so Loaded
    // completes and the missing children are the one thing wrong.
    refuse_children_ = true;
    race_overlays::ResetCarOverlaysLinesForTesting();  // the lines as in a fresh process
    test_support::LogFileCapture log;
    Loaded();
    // The page is checked after each stage, so a failure tells whether the load, the set-up or the
    // release wrote to it.
    for (uint32_t at = 0; at < kPage; at += 4) ASSERT_EQ(Word(at), 0xC3C3C3C3u) << "loaded; guest word " << at;
    Init();
    for (uint32_t at = 0; at < kPage; at += 4) ASSERT_EQ(Word(at), 0xC3C3C3C3u) << "set up; guest word " << at;
    Init();  // a restart over the missing set
    Destroy();
    for (uint32_t at = 0; at < kPage; at += 4) ASSERT_EQ(Word(at), 0xC3C3C3C3u) << "guest word " << at;
    EXPECT_EQ(ChildWords(), std::vector<uint32_t>(co::kChildren, 0u));
    // The log has not been cleared since the test began, so this covers both Init calls and
    // Destroy together.
    EXPECT_TRUE(EventsOf(Kind::kSlot).empty()) << Describe(EventsOf(Kind::kSlot));
    EXPECT_TRUE(EventsOf(Kind::kConstruct).empty());
    for (const Event& e : EventsOf(Kind::kFree)) EXPECT_NE(e.object, 0u) << "VirtualFree(0) asked";
    EXPECT_NE(log.Text().find("has no child in its word +148"), std::string::npos) << log.Text();
}

TEST_P(Release, AnObjectCrossingTheTopOfTheWindowKeepsEveryWordWhereTheGuestPutsIt) {
    constexpr uint32_t kTop = 0xFFFFFE00u;  // +512 and above wrap to guest 0
    // Guest addresses are 32 bits wide, so the sum has to wrap: offset 0x204 gives 0xFFFFFE00 +
    // 0x204 = 0x4 and not an address past 2^32.
    auto at = [](uint32_t offset) { return static_cast<uint32_t>(kTop + offset); };
    for (uint32_t k = 0; k < 0x1000; k += 4) image_.Write<uint32_t>(k, 0xC3C3C3C3u);
    const Ranges before = WarmHeap();
    Loaded(kTop);
    Init(kTop);
    EXPECT_EQ(Word(at(co::kTable)), co::kClassTable);
    EXPECT_EQ(Word(at(co::kRecordedMode)), 6u);
    EXPECT_EQ(Word(at(co::kThirdPosition + 12)), K(su::kOneWord));
    EXPECT_EQ(Word(at(co::kParameters)), co::kParameterBlock);
    EXPECT_EQ(Word(at(co::kRaceKind)), kDescriptionWords[5]);
    EXPECT_EQ(Word(at(co::kBoundVehicle)), oi::Vehicle(kOwnViewNumber));
    EXPECT_EQ(Word(at(co::kBoundRacer)), 0xFFFFFFFFu);
    EXPECT_EQ(Word(at(co::kTexturesLoaded)), 1u);
    const uint32_t table = Word(at(co::kTextureTable));
    // This follows two pointers, from the record's word to the child and from the child's word
    // +104 into the table. Entry 41 is the last of 42, at table + 164.
    EXPECT_EQ(Word(Word(at(co::Child(co::Family::kParticlesC, 3))) + 104), table + 4 * 41);
    for (const Event& e : EventsOf(Kind::kSlot)) EXPECT_NE(e.object, 0u);
    const std::vector<uint32_t> children = ChildWords(kTop);
    for (const uint32_t child : children) EXPECT_NE(child, 0u);
    // Nothing but the record's own words in the page it wraps into.
    for (uint32_t k = at(co::kSize); k < 0x1000; k += 4) ASSERT_EQ(Word(k), 0xC3C3C3C3u) << "guest word " << k;
    Destroy(kTop);
    EXPECT_EQ(ChildWords(kTop), std::vector<uint32_t>(co::kChildren, 0u));
    EXPECT_EQ(Word(at(co::kTextureTable)), 0u);
    EXPECT_EQ(memory::testing::FreeRanges(), before);
}

// Each test runs once per constant set, so an expected value that comes from a title constant has
// to be looked up with K rather than written as a number.
INSTANTIATE_TEST_SUITE_P(Sets, Release, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace car_overlays_setup_test
