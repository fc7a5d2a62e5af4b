// Scenery::StartLoad natively: the course area model and the kind-0 object
// acquired and loaded from StartLoad's frame (r1 - 128), the resident mode's
// catalogues put into the lists at the title's distance, the streamed mode's
// lists left alone, and a pool already used up loading nothing.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "course_scenery/lists.h"
#include "native_fixture.h"
#include "course_scenery/flags.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
namespace l = cs::list;
namespace po = cs::pool_object;
namespace rec = cs::record;

// The pools' header is at the start of the record, so the pools laid out at kPools are also the
// pools of the record at that address.
constexpr uint32_t kScenery = kPools;
constexpr uint32_t kArrays = kRecords + 0x8000u;

struct StartWorld {
    StartWorld(ConstantSet set, uint32_t mode, uint32_t has_kind0, uint32_t areas = 3, uint32_t models = 5) : s(set) {
        BindClasses(s);
        // A pool's index is its kind: 0 holds the kind-0 object, 2 the course area model, 3 and 4
        // the objects of the two lists. Pools 0 to 2 have one object each, so a single start uses
        // up the ones it acquires from.
        LayOutPools(s.image, kPools, kBlock,
                    {{1, 64, 64, kBaseClass}, {1, 64, 64, kBaseClass}, {1, 64, 64, kBaseClass},
                     {areas, 128, 64, kAreaLightsClass}, {models, 64, 128, kAreaModelClass}});
        s.Put(kScenery + rec::kMode, mode);
        s.Put(kScenery + rec::kHasKind0, has_kind0);
        WriteList(kScenery + rec::kAreaList, 3, areas, kArrays, 0);
        WriteList(kScenery + rec::kObjectList, 4, models, kArrays + 0x2000, 1);
    }
    // A list with a catalogue of `n` keys: (e + 1, 0) for areas, (e / 2, e) for objects.
    void WriteList(uint32_t list, uint32_t kind, uint32_t n, uint32_t at, uint32_t objects) const {
        s.Put(list + l::kKind, kind);
        // The bound and count begin as marker values that no start would write: the resident mode
        // must replace them, and the streamed mode must leave them.
        s.Put(list + l::kBound, 0x77);
        s.Put(list + l::kCount, 0x66);
        s.Put(list + l::kCapacity, n);
        s.Put(list + l::kPointers, at);
        // The pointers have 0x100 bytes before the items begin, room for 64 entries, which limits
        // n.
        s.Put(list + l::kItems, at + 0x100);
        s.Put(list + l::kCatalogue, at + 0x1000);
        for (uint32_t e = 0; e < n; ++e) {
            const uint32_t c = at + 0x1000 + cs::catalogue::kSize * e;
            // Five objects get the keys (0, 0), (0, 1), (1, 2), (1, 3) and (2, 4), and three areas
            // (1, 0), (2, 0) and (3, 0), so no key occurs twice in a list.
            s.image.Write<uint16_t>(c + cs::catalogue::kHigh, static_cast<uint16_t>(objects ? e / 2 : e + 1));
            s.image.Write<uint16_t>(c + cs::catalogue::kLow, static_cast<uint16_t>(objects ? e : 0));
            s.Put(c + cs::catalogue::kResource, 900 + e);
        }
    }
    // Calls the native function directly, so the switch plays no part in choosing StartLoad's
    // form. r1 is kept because the tests work out the frame addresses from it.
    uint64_t Start() {
        PPCContext ctx = test_support::MakeContext();
        r1 = static_cast<uint32_t>(ctx.r1);
        const guest::GuestEnv env{&ctx, s.image.base()};
        cs::StartLoadRegisters registers{kScenery, 0.0};
        cs::StartLoad(s.image.base(), cs::MakeCalls(&env), r1, kScenery, registers);
        return registers.r3;
    }
    CourseSceneryImage s;
    uint32_t r1 = 0;
};

class StartLoadNative : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(StartLoadNative, ResidentModeLoadsBothObjectsAndListsEveryCatalogueKey) {
    StartWorld w(GetParam(), 0, 1);
    // The kind-0 object is acquired after the area model, so its address is the one left in r3.
    EXPECT_EQ(w.Start(), ObjectAt(w.s.image, kPools, 0, 0));  // the last object looked up
    const uint32_t model = ObjectAt(w.s.image, kPools, 2, 0), kind0 = ObjectAt(w.s.image, kPools, 0, 0);
    EXPECT_EQ(w.s.Word(kScenery + rec::kAreaModel), model);
    EXPECT_EQ(w.s.Word(kScenery + rec::kKind0Object), kind0);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastKind), 0u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastIndex), 0u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLoading), 1u);
    // Loads in that order, each from Load's frame below StartLoad's.
    const auto loads = w.s.log.CallsTo(kTestLoad);
    // A fatal check, since the lines below index both entries.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].r[0], model);
    EXPECT_EQ(loads[1].r[0], kind0);
    // Load's 96-byte frame lies under StartLoad's 128, so the class is called at r1 - 224. Each
    // frame's first word points to the frame above it, which the next two checks follow.
    EXPECT_EQ(loads[0].r1, w.r1 - 128 - 96);
    EXPECT_EQ(w.s.Word(w.r1 - 128), w.r1);
    EXPECT_EQ(w.s.Word(w.r1 - 128 - 96), w.r1 - 128);
    // Read from the image and not written as a number, so the check holds under both constant
    // sets.
    const uint32_t distance = w.s.Word(cs::kCatalogueDistanceWord);
    for (auto [list, n] : {std::pair{kScenery + rec::kAreaList, 3u}, std::pair{kScenery + rec::kObjectList, 5u}}) {
        EXPECT_EQ(w.s.Word(list + l::kBound), 0u);
        // Stops here on a wrong count, before the loop follows pointers that may not have been
        // set.
        ASSERT_EQ(w.s.Word(list + l::kCount), n);
        for (uint32_t p = 0; p < n; ++p) {
            // Reached through the pointer array, so this also checks that pointer p leads to the
            // item made from catalogue entry p.
            const uint32_t item = w.s.Word(w.s.Word(list + l::kPointers) + 4 * p);
            const uint32_t entry = w.s.Word(list + l::kCatalogue) + cs::catalogue::kSize * p;
            EXPECT_EQ(w.s.Word(item), distance);
            EXPECT_EQ(w.s.Word(item + 4), 0u);
            EXPECT_EQ(w.s.Word(item + 8), w.s.Word(entry));
        }
    }
}

TEST_P(StartLoadNative, StreamedModeWithoutKindZeroLeavesTheListsAndWaitsOnTheAreaModel) {
    StartWorld w(GetParam(), 1, 0);
    w.Start();
    // Kind 2 with index 0 is the area model, the only object this start loads. With a kind-0
    // object the last kind would be 0 instead.
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastKind), 2u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastIndex), 0u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kKind0Object), 0u);
    // The markers from WriteList are still there, so neither list was filled or reset.
    EXPECT_EQ(w.s.Word(kScenery + rec::kAreaList + l::kCount), 0x66u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kObjectList + l::kBound), 0x77u);
    EXPECT_EQ(w.s.log.CallsTo(kTestLoad).size(), 1u);
}

// A second StartLoad finds both pools used up: nothing loads and the
// record's object, kind and index words stay.
TEST_P(StartLoadNative, ASecondStartWithoutNewDataLoadsNothing) {
    StartWorld w(GetParam(), 0, 1);
    w.Start();
    const uint32_t loads = static_cast<uint32_t>(w.s.log.CallsTo(kTestLoad).size());
    // Kind 4 and index 3 differ from what a start that loads leaves, which is 0 or 2 with index 0,
    // so finding them afterwards shows that the words were not written.
    w.s.Put(kScenery + rec::kLastKind, 4);
    w.s.Put(kScenery + rec::kLastIndex, 3);
    // Cleared so that the 1 found below must come from the second start.
    w.s.Put(kScenery + rec::kLoading, 0);
    const uint32_t model = w.s.Word(kScenery + rec::kAreaModel), kind0 = w.s.Word(kScenery + rec::kKind0Object);
    // With pool 0 empty, the last acquisition misses and its 64-bit -1 stays in r3.
    EXPECT_EQ(w.Start(), ~uint64_t{0});
    EXPECT_EQ(w.s.log.CallsTo(kTestLoad).size(), loads);
    EXPECT_EQ(w.s.Word(kScenery + rec::kAreaModel), model);
    EXPECT_EQ(w.s.Word(kScenery + rec::kKind0Object), kind0);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastKind), 4u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLastIndex), 3u);
    EXPECT_EQ(w.s.Word(kScenery + rec::kLoading), 1u);
    // Still one entry per catalogue key: a second start must not add another five.
    EXPECT_EQ(w.s.Word(kScenery + rec::kObjectList + l::kCount), 5u);
}

// Both forms from the same image: every byte, r3, the flush bits; below r1
// StartLoad's back chain and those of Acquire and Load entered from it.
TEST_P(StartLoadNative, BothFormsLeaveTheSameWords) {
    struct Case {
        uint32_t mode, has_kind0;
        bool second;
    };
    // All four pairs of mode and kind-0 flag from a fresh record, then a repeated resident start
    // with its pools used up.
    for (const Case c : {Case{0, 1, false}, Case{0, 0, false}, Case{1, 1, false}, Case{1, 0, false},
                         Case{0, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.mode << c.has_kind0 << c.second);
        StartWorld w(GetParam(), c.mode, c.has_kind0);
        if (c.second) {
            // The first start runs translated, so both forms begin the compared call from a state
            // that the native code had no part in making.
            test_support::ScopedSwitch off(FLAGS_native_course_scenery_storage_(), false);
            PPCContext first = test_support::MakeContext();
            first.r3 = kScenery;
            sub_820F1E00(first, w.s.image.base());
        }
        PPCContext ctx = test_support::MakeContext();
        // The junk upper half checks that only the low 32 bits of r3 are taken as the record's
        // address.
        ctx.r3 = 0xFFFF000000000000ull | kScenery;
        ctx.fp_control = 0x9FC0u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outcome = test_support::RunBothForms(
            w.s.image, ctx, &sub_820F1E00, FLAGS_native_course_scenery_storage_(),
            StackExcept(r1, {cs::frames::kStartLoad, cs::frames::kStartLoad + cs::frames::kAcquire,
                             cs::frames::kStartLoad + cs::stack_words::kLoadObject.stack}));
        for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, StartLoadNative, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
