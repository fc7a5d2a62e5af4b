// XACT's categories in both forms, on both title-word sets: the record
// readers (16-bit indices, the behaviour bits), the walk up the tree, the
// instance counts through the engine (wrapping, the category 0xFFFF, an
// engine without settings), a category's volume from the title's table, the
// class-table guard of every row, and counts and volumes ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/xact.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/title_constants.h"
#include "support/xact_settings_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xs = ::xact::settings;
namespace xfn = ::xact::fn;
namespace file = ::test_support::xact_file;
using test_support::physics::ConstantSet;

// Calls the category functions of the settings and the engine in the native and the translated
// form on one small category tree, and compares the forms with each other and with values worked
// out by hand. The fixture writes a settings file, constructs the settings object over it,
// attaches tables of counts and volumes and hangs the object on an engine, so engine calls reach
// the same data through one pointer. Both runs a call in the two forms; tests that look at written
// words repeat the call on a clone, which leaves the fixture's image as the start for the next
// case.
constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
constexpr uint32_t kEngine = test_support::kScratch + 0x2800u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x3000u;
constexpr uint32_t kCounts = test_support::kScratch + 0x4000u;
constexpr uint32_t kVolumes = test_support::kScratch + 0x4100u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x6000u;
// Given to the lookup table anew for each guarded row, together with the function that row needs
// behind it.
constexpr uint32_t kMovedReader = 0x825D8F10u;  // a reader the title moved: same code, another address
// Categories 0 (the root), 1 under 0, 2 under 1, 3 a second root.
constexpr uint32_t kCategories = 4;

class Categories : public XactTest, public testing::WithParamInterface<ConstantSet> {
protected:
    // Builds from the bottom up: title constants and class table, then the file, then the object
    // over it, and last the object's table pointers.
    Categories() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        WriteSettingsClassTable(image_);
        file::Description d;
        // After the name come the most instances, the behaviour, the parent, the volume byte and
        // the flag. A parent of 0xFFFF marks a root. The values differ enough between categories
        // that reading the wrong record shows: 8, 2, 3 and 1 for the instances.
        d.categories = {{"Global", 8, 1, 0xFFFF, 180, 1},
                        {"Music", 2, 5, 0, 201, 0},
                        {"Engines", 3, 2, 1, 90, 1},
                        {"Voice", 1, 0, 0xFFFF, 7, 0}};
        layout_ = file::Write(image_, kBuffer, d);
        // Records are 10 bytes apart, so category 3 starts at 30. The byte is set after the file
        // is written, which would otherwise overwrite it. 0x2D is 101101 in binary, and the reader
        // has to answer 5 (101), not the whole byte.
        image_.Write<uint8_t>(kBuffer + layout_.categories + 30 + 5, 0x2D);  // category 3's behaviour byte
        ConstructSettings(image_, kSettings, 0x40999000u, kBuffer);
        Put(kSettings + xs::kInstanceCounts, kCounts);
        Put(kSettings + xs::kVolumes, kVolumes);
        // Distinct start values, counts 0, 10, 20, 30 and volumes 0x3F000000 to 0x3F000003, so a
        // write to the wrong category can be told from the right one.
        for (uint32_t c = 0; c < kCategories; ++c) {
            Put(kCounts + 4 * c, 10 * c);
            Put(kVolumes + 4 * c, 0x3F000000u + c);
        }
        Put(kEngine + xact::kEngineSettings, kSettings);
    }
    // Goes through both forms from the current image_, so whatever a test puts there beforehand is
    // the start of both. f1 carries the volume and matters to SetCategoryVolume.
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0,
                                           double f1 = 0.0) const {
        PPCContext ctx = Context(r3, r4, r5);
        ctx.f1 = f1;
        return test_support::RunBothForms(image_, ctx, function, FLAGS_native_xact_storage_(), Frames(ctx));
    }
    // The title's factor for volume byte `b`, taken from the constant set the test runs on, so
    // that expected volumes follow the set.
    float Table(uint32_t b) const { return test_support::physics::TitleK(xact::kVolumeTable + 4 * b, GetParam()); }

    file::Layout layout_{};
};

// A null function stands for the engine's GetCategoryFlag, the one row called with kEngine in r3
// instead of kSettings.
struct Row {
    const char* what;
    PPCFunc* function;
    uint32_t r4, r5;
    uint64_t expected;
};

TEST_P(Categories, ReadersAndTheWalkInBothForms) {
    // An index counts by its low 16 bits: 0x10002 is category 2 and 0x10000 the root. The walk
    // starts at the category itself, so (2, 2) is 1, and (2, 0) gets there by 2, 1, 0. It stops at
    // 0xFFFF without comparing, which is why (0xFFFF, 0xFFFF) gives 0 although the two are equal.
    const Row rows[] = {
        {"GetMaxInstances 2", &sub_825C2480, 2, 0, 3},
        {"GetMaxInstances 0x10000", &sub_825C2480, 0x10000u, 0, 8},
        {"GetInstanceBehavior 1", &sub_825C24B0, 1, 0, 5},
        {"GetInstanceBehavior of 0x2D", &sub_825C24B0, 3, 0, 5},
        {"GetParentCategory 2", &sub_825C24E8, 2, 0, 1},
        {"GetParentCategory 0x10002", &sub_825C24E8, 0x10002u, 0, 1},
        {"GetParentCategory of a root", &sub_825C24E8, 0, 0, 0xFFFF},
        {"GetVolumeByte 1", &sub_825C2518, 1, 0, 201},
        {"GetCategoryFlag 2", &sub_825C2618, 2, 0, 1},
        {"GetCategoryFlag 1", &sub_825C2618, 1, 0, 0},
        {"IsInCategory (2, 0)", &sub_825C3548, 2, 0, 1},
        {"IsInCategory (2, 2)", &sub_825C3548, 2, 2, 1},
        {"IsInCategory (0x10002, 1)", &sub_825C3548, 0x10002u, 0x20001u, 1},
        {"IsInCategory (0, 2)", &sub_825C3548, 0, 2, 0},
        {"IsInCategory (3, 0)", &sub_825C3548, 3, 0, 0},
        {"IsInCategory (0xFFFF, 0xFFFF)", &sub_825C3548, 0xFFFF, 0xFFFF, 0},
        {"XACTEngine::GetCategoryFlag 0", nullptr, 0, 0, 1},
    };
    for (const Row& row : rows) {
        const bool engine = row.function == nullptr;
        const auto outcome = Both(engine ? &sub_825C0708 : row.function, engine ? kEngine : kSettings, row.r4, row.r5);
        ExpectSame(outcome, row.what);
        EXPECT_EQ(outcome.native.r3, row.expected) << row.what;
    }
}

TEST_P(Categories, InstanceCountsThroughTheEngineInBothForms) {
    // `counts` is the whole table after one call from 0, 10, 20, 30; cases do not build on each
    // other.
    struct Case {
        const char* what;
        PPCFunc* function;
        uint32_t category;
        bool settings;          // engine +124 holds the settings
        uint64_t r3;
        uint32_t counts[kCategories];
    };
    // A change goes to the category and all its ancestors: adding to 2 raises 2, 1 and 0, and
    // category 3, a root of its own, stays at 30. Removing takes the root's 0 to 0xFFFFFFFF with
    // no stop at zero. r3 ends as the 0xFFFF that finished the walk; starting from 0xFFFF there is
    // no step and r3 is still the settings pointer, and without settings it is 0.
    const Case cases[] = {
        {"add 2", &sub_825C0598, 2, true, 0xFFFF, {1, 11, 21, 30}},
        {"remove 2", &sub_825C05B0, 2, true, 0xFFFF, {0xFFFFFFFFu, 9, 19, 30}},
        {"add 0x10001", &sub_825C0598, 0x10001u, true, 0xFFFF, {1, 11, 20, 30}},
        {"add 3", &sub_825C0598, 3, true, 0xFFFF, {0, 10, 20, 31}},
        {"add 0xFFFF", &sub_825C0598, 0xFFFF, true, kSettings, {0, 10, 20, 30}},
        {"add without settings", &sub_825C0598, 2, false, 0, {0, 10, 20, 30}},
        {"remove without settings", &sub_825C05B0, 2, false, 0, {0, 10, 20, 30}},
        {"flag without settings", &sub_825C0708, 2, false, 0, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        // Set for each case before either run, since an earlier case may have cleared the pointer.
        Put(kEngine + xact::kEngineSettings, c.settings ? kSettings : 0);
        const auto outcome = Both(c.function, kEngine, c.category);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
        // The counts, off the native run's image: run it again here.
        const test_support::GuestImage copy = image_.Clone();
        PPCContext ctx = Context(kEngine, c.category);
        // Works on the clone, so image_ keeps its counts for the next case.
        c.function(ctx, copy.base());
        for (uint32_t k = 0; k < kCategories; ++k) EXPECT_EQ(copy.Read<uint32_t>(kCounts + 4 * k), c.counts[k]) << c.what;
    }
}

TEST_P(Categories, SetCategoryVolumeRoundsTheProductOnce) {
    // 0.5 and -2 are exact in a float, while 0.3 and 1/3 are not: rounding those to float before
    // the product could change the last bit of the result.
    for (const double volume : {0.5, 0.3, 1.0 / 3.0, -2.0}) {
        const auto outcome = Both(&sub_825C4070, kSettings, 1, 0, volume);
        ExpectSame(outcome, "volume " + std::to_string(volume));
        // The call leaves category 1's volume byte in r3, the same 201 that picks the factor from
        // the title's table.
        EXPECT_EQ(outcome.native.r3, 201u);
        const test_support::GuestImage copy = image_.Clone();
        // Category 1 again, with a bit above the low 16 that has to be ignored.
        PPCContext ctx = Context(kSettings, 0x10001u);
        ctx.f1 = volume;
        sub_825C4070(ctx, copy.base());
        // Multiplies in double and narrows once at the end, the rounding the test's name asks for.
        EXPECT_EQ(copy.Read<float>(kVolumes + 4), static_cast<float>(volume * static_cast<double>(Table(201))))
            << volume;
        EXPECT_EQ(copy.Read<uint32_t>(kVolumes), 0x3F000000u) << "only category 1's volume";
    }
}

// Each row with one of the slots it short-cuts moved: the native declines and
// the translated reader, reached through the moved slot, gives the result.
TEST_P(Categories, AMovedSlotTakesTheTranslatedPath) {
    // `slot` is the class-table entry to move and `host` the function to place behind the new
    // address; r3 says whether the call enters through the settings or the engine.
    struct Guarded {
        const char* what;
        PPCFunc* function;
        uint32_t r3, r4, r5;
        uint32_t slot;
        uint32_t reader;
        PPCFunc* host;
    };
    const Guarded rows[] = {
        {"GetMaxInstances, +4", &sub_825C2480, kSettings, 2, 0, xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord, &sub_825C23C8},
        {"GetMaxInstances, +44", &sub_825C2480, kSettings, 2, 0, xs::kSlotBuffer, xfn::kSettingsGetBuffer, &sub_825C2200},
        {"GetInstanceBehavior, +4", &sub_825C24B0, kSettings, 3, 0, xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord, &sub_825C23C8},
        {"GetParentCategory, +4", &sub_825C24E8, kSettings, 2, 0, xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord, &sub_825C23C8},
        {"GetVolumeByte, +44", &sub_825C2518, kSettings, 1, 0, xs::kSlotBuffer, xfn::kSettingsGetBuffer, &sub_825C2200},
        {"GetCategoryFlag, +4", &sub_825C2618, kSettings, 2, 0, xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord, &sub_825C23C8},
        {"IsInCategory, +24", &sub_825C3548, kSettings, 2, 0, xs::kSlotParentCategory, xfn::kSettingsGetParentCategory, &sub_825C24E8},
        {"SetCategoryVolume, +28", &sub_825C4070, kSettings, 1, 0, xs::kSlotVolumeByte, xfn::kSettingsGetVolumeByte, &sub_825C2518},
        {"XACTEngine::AddInstance, +24", &sub_825C0598, kEngine, 2, 0, xs::kSlotParentCategory, xfn::kSettingsGetParentCategory, &sub_825C24E8},
        {"XACTEngine::RemoveInstance, +4", &sub_825C05B0, kEngine, 2, 0, xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord, &sub_825C23C8},
        {"XACTEngine::GetCategoryFlag, +32", &sub_825C0708, kEngine, 2, 0, xs::kSlotCategoryFlag, xfn::kSettingsGetCategoryFlag, &sub_825C2618},
    };
    for (const Guarded& g : rows) {
        // Copied afresh for each row, which undoes the slot the row before had moved, so one slot
        // differs at a time.
        for (uint32_t k = 0; k < 64; k += 4) Put(kOtherTable + k, W(xs::kClassTable + k));
        Put(kOtherTable + g.slot, kMovedReader);
        image_.PlaceInLookupTable(kMovedReader, g.host);
        // The settings get the changed table in the engine rows too, because the engine reaches
        // its categories through that object.
        Put(kSettings, kOtherTable);
        PPCContext ctx = Context(g.r3, g.r4, g.r5);
        // Read by the SetCategoryVolume row; the other rows work on indices.
        ctx.f1 = 0.75;
        const auto outcome =
            test_support::RunBothForms(image_, ctx, g.function, FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, g.what);
        // Has to come before the plain run, which otherwise would use the moved slot again and
        // compare the result with itself.
        Put(kSettings, xs::kClassTable);
        // The same call on the expected table gives the same result.
        const auto plain =
            test_support::RunBothForms(image_, ctx, g.function, FLAGS_native_xact_storage_(), Frames(ctx));
        EXPECT_EQ(outcome.native.r3, plain.native.r3) << g.what;
    }
}

TEST_P(Categories, CountsAndVolumesEndingAtTheTopOfTheWindow) {
    // Four words from 0xFFFFFFF0: category 3's is at 0xFFFFFFFC and ends exactly at 2^32, where an
    // end address kept in 32 bits becomes 0.
    constexpr uint32_t kTopCounts = 0u - 4 * kCategories;
    // Adding to 2 takes the root's count from 0xFFFFFFFF to 0 and category 1's from 0xFFFFFFFE to
    // 0xFFFFFFFF, so the wrap of a value is met along with the wrap of the address.
    for (uint32_t c = 0; c < kCategories; ++c) Put(kTopCounts + 4 * c, 0xFFFFFFFFu - c);
    Put(kSettings + xs::kInstanceCounts, kTopCounts);
    // Counts and volumes may share these words because each call below uses one of the two tables,
    // and what is asked is that the forms agree.
    Put(kSettings + xs::kVolumes, kTopCounts);
    ExpectSame(Both(&sub_825C0598, kEngine, 2), "add 2 at the top");
    ExpectSame(Both(&sub_825C05B0, kEngine, 3), "remove 3 at the top");
    ExpectSame(Both(&sub_825C4070, kSettings, 3, 0, 0.25), "the last volume at the top");
}

// Each test runs once per constant set, so a volume factor fixed in code instead of read from the
// title's table would fail on a set with another value there.
INSTANTIATE_TEST_SUITE_P(Sets, Categories, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
