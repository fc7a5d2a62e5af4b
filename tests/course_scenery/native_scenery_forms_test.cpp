// The scenery record's adapters (Scenery::Init, Scenery::ClearGlobal,
// SceneryConfig::ModelAsset, ModelList::Init) against their translated
// functions: every guest word, r3 (ModelAsset's -1 as the 64-bit -1), the
// flush bits; records filled with a pattern first, and records that end at
// 2^32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "guest/fp_mode.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using test_support::RunBothForms;
using test_support::ScopedSwitch;
namespace cs = ::course_scenery;

// Offsets from kRecords keep the ordinary record and list 0x1000 bytes apart, so filling one
// cannot reach the other unless a record outgrows that.
constexpr uint32_t kRecord = kRecords + 0x3000u;
// Unsigned subtraction from 0 gives 2^32 - kSize, so the record's last byte is 0xFFFFFFFF and the
// address just past it wraps to 0.
constexpr uint32_t kTopRecord = 0u - cs::record::kSize;
constexpr uint32_t kList = kRecords + 0x4000u;
constexpr uint32_t kTopList = 0u - cs::model_list::kSize;

// Each word gets 0xB0000000 plus its own address, modulo 2^32, so no two words of a record are
// alike and a word that is written, moved or skipped by mistake shows up. The size must be a
// multiple of 4, or the last store runs past it.
void Fill(const CourseSceneryImage& s, uint32_t at, uint32_t size) {
    for (uint32_t o = 0; o < size; o += 4) s.Put(at + o, 0xB0000000u + at + o);
}

// The empty offset list means that no stack word below r1 is compared, unlike the pool tests,
// which name frame words. The context is taken by const reference, so a caller can use the same
// registers again afterwards.
void ExpectSame(const CourseSceneryImage& s, const PPCContext& ctx, PPCFunc* f) {
    const auto outcome = RunBothForms(s.image, ctx, f, FLAGS_native_course_scenery_storage_(),
                                      native::StackExcept(ctx.r1, {}));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    // This is tested only for calls entered with flush bits set. The native form must return with
    // all of them still on.
    if (ctx.fp_control & guest::kFlushBits) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits); }
}

class SceneryForms : public ::testing::TestWithParam<ConstantSet> {
protected:
    CourseSceneryImage s{GetParam()};
};

TEST_P(SceneryForms, InitClearsTheListsAndLoadStateAndLeavesTheCurrentRecordPlus144) {
    // The top record catches address arithmetic that goes wrong when the end of the record is 0.
    for (uint32_t record : {kRecord, kTopRecord}) {
        SCOPED_TRACE(record);
        Fill(s, record, cs::record::kSize);
        s.Put(cs::global::kCurrent, 0x1234);
        // The fill is outside this loop, so the second pass starts from a record that Init has
        // already set up, and the same expectations must hold again.
        for (bool flush : {false, true}) {
            PPCContext ctx = test_support::MakeContext();
            // The upper half of r3 is junk. Only the low 32 bits are the address, and the result
            // checked below must come back with a zero upper half.
            ctx.r3 = 0x7777777700000000ull | record;
            if (flush) ctx.fp_control = 0x9FC0u;
            ExpectSame(s, ctx, &sub_820F1360);
            ScopedSwitch on(FLAGS_native_course_scenery_storage_(), true);
            PPCContext run = ctx;
            sub_820F1360(run, s.image.base());
            EXPECT_EQ(run.r3, uint64_t{record + cs::record::kObjectList} & 0xFFFFFFFFu);
            // The pools' header and the configuration keep their words.
            EXPECT_EQ(s.Word(record + cs::record::kPools + 4), 0xB0000004u + record);
            // This word becomes -1, not 0, because StartLoad stores 0 here as a real kind.
            EXPECT_EQ(s.Word(record + cs::record::kLastKind), 0xFFFFFFFFu);
        }
    }
}

TEST_P(SceneryForms, ClearGlobalClearsOnlyTheCurrentRecord) {
    // Both globals hold the record, so a form that cleared the owner as well would differ from one
    // that did not.
    s.Put(cs::global::kCurrent, kRecord);
    s.Put(cs::global::kOwner, kRecord);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xABCDEF01u;
    ExpectSame(s, ctx, &sub_820F1480);
    ctx.fp_control = 0x9FC0u;
    ExpectSame(s, ctx, &sub_820F1480);
}

TEST_P(SceneryForms, ModelListInitChainsItsNodesAndLeavesTheModels) {
    for (uint32_t list : {kList, kTopList}) {
        SCOPED_TRACE(list);
        Fill(s, list, cs::model_list::kSize);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x0101010100000000ull | list;
        // The flush bits go with the top list, so one pass over the two lists covers both
        // floating-point settings.
        ctx.fp_control = list == kTopList ? 0x9FC0u : test_support::kDefaultFpControl;
        ExpectSame(s, ctx, &sub_820F1A20);
    }
}

// ModelAsset over area a and model m of a course whose areas are: an
// ordinary range, a single model, last below first, an open last, a range
// as wide as the sign bit allows, ids above the sign bit (zero-extended:
// only -1 is written as the 64-bit -1).
struct AssetCase {
    const char* name;
    // Area and model are passed in r4 and r5.
    uint32_t a, m;
    // These are the low 32 bits of the answer. 0xFFFFFFFF stands for a miss and is widened before
    // the comparison, so no row can expect that value as a real id.
    uint32_t expected;
};

// A hit is first + m, as long as it does not pass last: for 900 to 902, model 2 gives 902 and
// model 3 would give 903, a miss. With an open last the sum may wrap: 930 + 0xFFFFFFFF is 929.
// Model 0x80000000 over 0 to 0x7FFFFFFF misses only if the comparison is unsigned.
const AssetCase kAssets[] = {
    {"FirstModelOfAnArea", 0, 0, 900},
    {"LastModelOfAnArea", 0, 2, 902},
    {"PastTheLastModel", 0, 3, 0xFFFFFFFFu},
    {"TheOnlyModel", 1, 0, 910},
    {"PastTheOnlyModel", 1, 1, 0xFFFFFFFFu},
    {"LastBelowFirst", 2, 0, 0xFFFFFFFFu},
    {"OpenLastTakesAnyModel", 3, 0x10000, 930 + 0x10000},
    {"OpenLastWithAModelThatWraps", 3, 0xFFFFFFFFu, 929},
    {"ModelAboveTheSignBit", 4, 0x80000000u, 0xFFFFFFFFu},
    {"AnIdAboveTheSignBit", 5, 3, 0x80000003u},
    {"AreaPastTheRecords", 6, 0, 0xFFFFFFFFu},
    {"AreaAboveTheSignBit", 0x80000000u, 0, 0xFFFFFFFFu},
};

class ModelAssets : public ::testing::TestWithParam<std::tuple<AssetCase, ConstantSet>> {};

TEST_P(ModelAssets, BothFormsAnswerTheSameId) {
    const AssetCase& c = std::get<0>(GetParam());
    CourseSceneryImage s(std::get<1>(GetParam()));
    // Six records, so area 6 is the first index past the table.
    const uint32_t table = s.WriteCourse(2, {.areas = {{800, 900, 902},
                                                       {801, 910, 910},
                                                       {802, 921, 920},
                                                       {803, 930, 0xFFFFFFFFu},
                                                       {804, 0, 0x7FFFFFFFu},
                                                       {805, 0x80000000u, 0x80000010u}}});
    constexpr uint32_t kConfig = kRecord + cs::record::kConfig;
    s.Put(kConfig + cs::config::kResourceTable, table);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0x5555555500000000ull | kConfig;
    ctx.r4 = 0x6666666600000000ull | c.a;
    ctx.r5 = c.m;
    // Odd areas run with the flush bits set, even ones without.
    if (c.a & 1) ctx.fp_control = 0x9FC0u;
    ExpectSame(s, ctx, &sub_820F1530);
    ScopedSwitch on(FLAGS_native_course_scenery_storage_(), true);
    sub_820F1530(ctx, s.image.base());
    const uint64_t expected = c.expected == 0xFFFFFFFFu ? 0xFFFFFFFFFFFFFFFFull : c.expected;
    EXPECT_EQ(ctx.r3, expected);
}

INSTANTIATE_TEST_SUITE_P(BothSets, SceneryForms, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(Cases, ModelAssets,
                         ::testing::Combine(::testing::ValuesIn(kAssets),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)), native::CaseAndSetName());

}  // namespace QEL_TEST_UNIT
}  // namespace
