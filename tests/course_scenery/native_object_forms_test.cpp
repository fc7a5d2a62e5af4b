// The pool objects' adapters against their translated functions: every
// word of guest memory, r3, the flush bits and the callee-saved registers
// alike for each flag word an object can hold, with an object whose last
// word ends at 2^32, argument registers with garbage in their upper halves,
// and half the cases entered with the flush bits set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "guest/fp_mode.h"
#include "native_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using test_support::RunBothForms;
namespace cs = ::course_scenery;
namespace po = cs::pool_object;

constexpr uint32_t kObject = kRecords + 0x100u;
constexpr uint32_t kTopObject = 0xFFFFFFD8u;  // its expiry word ends at 2^32
constexpr uint32_t kLengthWord = kRecords + 0x80u;
constexpr uint64_t kHigh = 0xA5A5A5A500000000ull;  // garbage the adapters must not read
constexpr uint32_t kFlushEntering = 0x9FC0u;

struct Call {
    const char* name;
    PPCFunc* function;
    uint64_t r4 = 0;
};

const std::vector<Call>& FlagCalls() {
    static const std::vector<Call> calls = {
        {"InUse", &sub_820FB8E0},
        {"IsLoaded", &sub_820FB8F0},
        {"SetVisibleOff", &sub_820FB938, 0},
        {"SetVisibleOn", &sub_820FB938, 1},
        {"SetVisibleOnlyHighHalf", &sub_820FB938, kHigh},
        {"SetVisibleNegative", &sub_820FB938, kHigh | 0x80000000u},
        {"SetExpiringOff", &sub_820FB968, 0},
        {"SetExpiringOn", &sub_820FB968, 1},
        {"SetExpiringOnlyHighHalf", &sub_820FB968, kHigh},
        {"ClearLoadFlags", &sub_820FB998},
        {"MarkLoaded", &sub_820FB9A8},
        {"Reset", &sub_820FB9D8},
    };
    return calls;
}

// Flag words: free, in use, loaded without in use, loaded, visible,
// expiring, both shown (only a hostile word), every bit, every low bit.
const uint32_t kFlagWords[] = {0x00, 0x01, 0x08, 0x09, 0x19, 0x29, 0x39, 0x0F, 0x3F, 0xFFFFFFFFu, 0x2D, 0x16};

struct FlagCase {
    size_t call;
    uint32_t flags;
    uint32_t object;
};

std::vector<FlagCase> FlagCases() {
    std::vector<FlagCase> out;
    for (size_t c = 0; c < FlagCalls().size(); ++c)
        for (uint32_t flags : kFlagWords)
            for (uint32_t object : {kObject, kTopObject}) out.push_back({c, flags, object});
    return out;
}

class FlagWordForms : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagWordForms, BothFormsLeaveTheSameWords) {
    const FlagCase& c = GetParam();
    const Call& call = FlagCalls()[c.call];
    CourseSceneryImage s;
    s.Put(c.object + po::kFlags, c.flags);
    s.Put(c.object + po::kExpiry, 17);
    s.Put(c.object + po::kUsed, 0x140);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kHigh | c.object;
    ctx.r4 = call.r4;
    const bool flush = (c.flags & 1) != 0;
    if (flush) ctx.fp_control = kFlushEntering;
    const auto outcome = RunBothForms(s.image, ctx, call.function, FLAGS_native_course_scenery_storage_());
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    if (flush) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits); }
}

std::string FlagCaseName(const ::testing::TestParamInfo<FlagCase>& info) {
    const FlagCase& c = info.param;
    return std::string(FlagCalls()[c.call].name) + "_Flags" + std::to_string(c.flags) +
           (c.object == kTopObject ? "_AtTheTop" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryFlagWord, FlagWordForms, ::testing::ValuesIn(FlagCases()), FlagCaseName);

// The calls with more words than the flags: AllocData's rounding and its
// wrap, the three keys' length words, the constructor's sums and the
// object's address, each as a row of registers.
struct WordCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, r4, r5, r6;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // written before the call
    bool flush;
};

class WordForms : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordForms, BothFormsLeaveTheSameWords) {
    const WordCase& c = GetParam();
    CourseSceneryImage s;
    for (const auto& [at, value] : c.words) s.Put(at, value);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    ctx.r6 = c.r6;
    if (c.flush) ctx.fp_control = kFlushEntering;
    const auto outcome = RunBothForms(s.image, ctx, c.function, FLAGS_native_course_scenery_storage_());
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    if (c.flush) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits); }
}

constexpr uint32_t kArea = kObject + po::kDataArea;
constexpr uint32_t kPools = kRecords + 0x400u;
constexpr uint32_t kBlock = kRecords + 0x800u;

const WordCase kWordCases[] = {
    {"AllocDataOfNothing", &sub_820FB8B8, kArea, 0, 0, 0, {{kArea, 0x5000}, {kArea + 8, 0x80}}, false},
    {"AllocDataOfOneByte", &sub_820FB8B8, kHigh | kArea, kHigh | 1, 0, 0, {{kArea, 0x5000}, {kArea + 8, 0x80}}, true},
    {"AllocDataOfAWholeUnit", &sub_820FB8B8, kArea, 64, 0, 0, {{kArea, 0x5000}, {kArea + 8, 0x40}}, false},
    {"AllocDataOneByteOverAUnit", &sub_820FB8B8, kArea, 65, 0, 0, {{kArea, 0x5000}, {kArea + 8, 0}}, true},
    {"AllocDataWhoseRoundingWraps", &sub_820FB8B8, kArea, 0xFFFFFFC1u, 0, 0, {{kArea, 0x5000}, {kArea + 8, 0x40}},
     false},
    {"AllocDataWhoseUseWraps", &sub_820FB8B8, kArea, 0x100, 0, 0, {{kArea, 0xFFFFFF00u}, {kArea + 8, 0xFFFFFFC0u}},
     false},
    {"AllocDataAtTheTop", &sub_820FB8B8, 0xFFFFFFF4u, 3, 0, 0, {{0xFFFFFFF4u, 0x5000}, {0xFFFFFFFCu, 0x40}}, true},
    {"BaseKey", &sub_820FB9F0, kHigh | kObject, kHigh | kLengthWord, 0, 0, {{kLengthWord, 0x77}}, false},
    {"AreaLightsKey", &sub_820F1C20, kObject, kLengthWord, 0, 0, {{kLengthWord, 0x77}}, true},
    {"AreaModelKey", &sub_820F1CD8, kObject, kLengthWord, 0, 0, {{kLengthWord, 0x77}}, false},
    {"AreaModelKeyOfAnObjectAtTheTop", &sub_820F1CD8, 0xFFFFFFB0u, 0xFFFFFFFCu, 0, 0, {}, true},
    {"ConstructObject", &sub_820FBB20, kObject, 64, 128, 5, {{kObject + po::kPrevious, 0x1234}}, false},
    {"ConstructObjectWithGarbageHighHalves", &sub_820FBB20, kHigh | kObject, kHigh | 64, kHigh | 0x1C0, kHigh | 9,
     {}, true},
    {"ConstructObjectAtTheTopWhoseDataWraps", &sub_820FBB20, kTopObject, 0x40, 0x80, 0, {}, false},
    {"ObjectOfPoolOne", &sub_820FC0E8, kPools, 1, 3, 0,
     {{kPools + 4, kBlock}, {kBlock + 24 + 4, 64}, {kBlock + 24 + 8, 192}, {kBlock + 24 + 12, 0x5000}}, true},
    {"ObjectWhoseAddressWraps", &sub_820FC0E8, kHigh | kPools, kHigh | 1, kHigh | 0x00100000u, 0,
     {{kPools + 4, kBlock}, {kBlock + 24 + 4, 0x1000}, {kBlock + 24 + 8, 0x1000}, {kBlock + 24 + 12, 0x5000}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, WordForms, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
