// The pools' adapters (Acquire, Find, Load) against their translated
// functions on pools laid out by hand: guest memory, r3 (-1 as the 64-bit
// -1), the flush bits and the stack words the translated functions leave
// where they call the object's class (the back chain and the length word of
// SetKey's and KeyEquals's frames, Load's frame); the rest below r1 is
// scratch. Then what the native layer calls and does not call.
#include <gtest/gtest.h>

#include <functional>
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
using namespace test_support::course_scenery::native;
using test_support::ScopedSwitch;
namespace po = cs::pool_object;
namespace sw = cs::stack_words;

constexpr uint32_t kKeyA = kKeys, kKeyB = kKeys + 0x10, kKeyC = kKeys + 0x20, kKeyMissing = kKeys + 0x30;
// A key whose four bytes straddle two regions of the address map.
constexpr uint32_t kStraddlingKey = 0x3FFFFFFEu;
// Pools whose block ends at 2^32.
constexpr uint32_t kTopPools = kRecords + 0x200u;
constexpr uint32_t kTopBlock = 0xFFFFF800u;  // the 2,048 bytes of Shapes()

// The pools every case starts from: area models, area lights, keyless base
// objects, the test's own class; three objects each, 64-byte headers and
// 128-byte data.
std::vector<PoolShape> Shapes() {
    return {{3, 64, 128, kAreaModelClass},
            {3, 128, 64, kAreaLightsClass},
            {3, 64, 64, kBaseClass},
            {3, 64, 64, kCustomClass}};
}

struct PoolWorld {
    explicit PoolWorld(ConstantSet set, uint32_t pools = kPools, uint32_t block = kBlock)
        : s(set), pools(pools) {
        BindClasses(s);
        LayOutPools(s.image, pools, block, Shapes());
        const uint8_t keys[][4] = {{'A', 'r', 'e', 'a'}, {0x80, 0x00, 0xFF, 0x01}, {1, 2, 3, 4}, {9, 9, 9, 9}};
        for (int k = 0; k < 4; ++k) s.image.WriteBytes(kKeys + 0x10 * k, keys[k]);
        s.image.WriteBytes(kStraddlingKey, keys[1]);
    }
    // One call through the override as it stands.
    PPCContext Call(PPCFunc* f, uint32_t i, uint32_t third) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = pools;
        ctx.r4 = i;
        ctx.r5 = third;
        f(ctx, s.image.base());
        return ctx;
    }
    CourseSceneryImage s;
    uint32_t pools;
};

// A case: steps run translated to reach its state, then the call compared.
struct PoolCase {
    const char* name;
    std::vector<std::tuple<PPCFunc*, uint32_t, uint32_t>> before;  // (function, i, key or j)
    PPCFunc* function;
    uint32_t i;
    uint32_t third;
    std::vector<uint32_t> stack_words;  // offsets below r1 compared
    bool at_top = false;
};

const std::vector<uint32_t> kKeyWords = {sw::kAcquireKey.stack, sw::kAcquireKey.length_word};
const std::vector<uint32_t> kLoadWords = {sw::kLoadObject.stack};
PPCFunc* const kAcquire = &sub_820FBF08;
PPCFunc* const kFind = &sub_820FBE80;
PPCFunc* const kLoad = &sub_820FBFD0;

const PoolCase kCases[] = {
    {"AcquireTheFirstAreaModel", {}, kAcquire, 0, kKeyA, kKeyWords},
    {"AcquireTheThirdAreaLights", {{kAcquire, 1, kKeyA}, {kAcquire, 1, kKeyB}}, kAcquire, 1, kKeyC, kKeyWords},
    {"AcquireFromAFullPool", {{kAcquire, 0, kKeyA}, {kAcquire, 0, kKeyB}, {kAcquire, 0, kKeyC}}, kAcquire, 0,
     kKeyMissing, kKeyWords},
    {"AcquireAKeylessObject", {{kAcquire, 2, kKeyA}}, kAcquire, 2, kKeyB, kKeyWords},
    {"AcquireThroughTheClassKey", {{kAcquire, 3, kKeyA}}, kAcquire, 3, kKeyC, kKeyWords},
    {"AcquireAStraddlingKey", {}, kAcquire, 0, kStraddlingKey, kKeyWords},
    {"AcquireAStraddlingKeyThroughTheClassKey", {}, kAcquire, 3, kStraddlingKey, kKeyWords},
    {"FindTheMiddleAreaModel", {{kAcquire, 0, kKeyA}, {kAcquire, 0, kKeyB}, {kAcquire, 0, kKeyC}}, kFind, 0, kKeyB,
     kKeyWords},
    {"FindNoAreaLights", {{kAcquire, 1, kKeyA}, {kAcquire, 1, kKeyB}}, kFind, 1, kKeyMissing, kKeyWords},
    {"FindInAnEmptyPool", {}, kFind, 0, kKeyA, kKeyWords},
    {"FindAnyKeyInAKeylessPool", {{kAcquire, 2, kKeyA}, {kAcquire, 2, kKeyB}}, kFind, 2, kKeyMissing, kKeyWords},
    {"FindThroughTheClassKey", {{kAcquire, 3, kKeyA}, {kAcquire, 3, kKeyC}}, kFind, 3, kKeyA, kKeyWords},
    {"LoadTheSecondObject", {{kAcquire, 0, kKeyA}}, kLoad, 0, 1, kLoadWords},
    {"LoadAnObjectOfTheLastPool", {}, kLoad, 3, 2, kLoadWords},
    {"AcquireAtTheTop", {{kAcquire, 0, kKeyA}}, kAcquire, 0, kKeyB, kKeyWords, true},
    {"FindAtTheTop", {{kAcquire, 1, kKeyA}, {kAcquire, 1, kKeyB}, {kAcquire, 1, kKeyC}}, kFind, 1, kKeyA,
     kKeyWords, true},
    {"LoadAtTheTop", {}, kLoad, 3, 2, kLoadWords, true},
    // The last object of the block, whose words end at 2^32, keyed from the
    // block's last four bytes.
    {"AcquireTheLastObjectAtTheTopFromAKeyEndingThere", {{kAcquire, 3, kKeyA}, {kAcquire, 3, kKeyB}}, kAcquire, 3,
     0xFFFFFFFCu, kKeyWords, true},
    {"FindTheLastObjectAtTheTopByAKeyEndingThere",
     {{kAcquire, 3, kKeyA}, {kAcquire, 3, kKeyB}, {kAcquire, 3, 0xFFFFFFFCu}}, kFind, 3, 0xFFFFFFFCu, kKeyWords,
     true},
};

struct FormsCase {
    PoolCase pool;
    ConstantSet set;
    bool flush;
};

class PoolForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(PoolForms, BothFormsLeaveTheSameWords) {
    const PoolCase& c = GetParam().pool;
    PoolWorld w(GetParam().set, c.at_top ? kTopPools : kPools, c.at_top ? kTopBlock : kBlock);
    {
        ScopedSwitch off(FLAGS_native_course_scenery_storage_(), false);
        for (const auto& [f, i, third] : c.before) w.Call(f, i, third);
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xFFFF000000000000ull | w.pools;
    ctx.r4 = 0x1234567800000000ull | c.i;
    ctx.r5 = c.third;
    if (GetParam().flush) ctx.fp_control = 0x9FC0u;
    const auto outcome = test_support::RunBothForms(w.s.image, ctx, c.function,
                                                    FLAGS_native_course_scenery_storage_(),
                                                    StackExcept(test_support::MakeContext().r1, c.stack_words));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    if (GetParam().flush) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits); }
}

std::vector<FormsCase> FormsCases() {
    std::vector<FormsCase> out;
    bool flush = false;
    for (const PoolCase& c : kCases) {
        for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) out.push_back({c, set, flush});
        flush = !flush;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolForms, ::testing::ValuesIn(FormsCases()),
                         [](const ::testing::TestParamInfo<FormsCase>& info) {
                             return std::string(info.param.pool.name) +
                                    (info.param.set == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// A miss leaves the 64-bit -1 in r3 in both forms.
TEST(PoolMisses, LeaveMinusOneInTheWholeRegister) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        PoolWorld w(ConstantSet::kScrambled);
        ScopedSwitch form(FLAGS_native_course_scenery_storage_(), native);
        EXPECT_EQ(w.Call(kFind, 0, kKeyA).r3, 0xFFFFFFFFFFFFFFFFull);
        for (uint32_t key : {kKeyA, kKeyB, kKeyC}) w.Call(kAcquire, 0, key);
        EXPECT_EQ(w.Call(kAcquire, 0, kKeyMissing).r3, 0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(w.Call(kFind, 0, kKeyMissing).r3, 0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(w.Call(kFind, 0, kKeyB).r3, 1u);
    }
}

class NativeCalls : public ::testing::TestWithParam<ConstantSet> {
protected:
    NativeCalls() : w(GetParam()) {}
    PoolWorld w;
    ScopedSwitch on{FLAGS_native_course_scenery_storage_(), true};
};

// An area model's key is the title's AreaModel::Key: its four bytes are
// copied without a call of title code, the key function's nor memcpy's.
TEST_P(NativeCalls, AcquireCopiesAnAreaModelKeyWithoutCallingBack) {
    w.s.Fake(cs::fn::kMemcpy);
    EXPECT_EQ(w.Call(kAcquire, 0, kKeyA).r3, 0u);
    const uint32_t object = ObjectAt(w.s.image, kPools, 0, 0);
    EXPECT_EQ(w.s.Word(object + cs::keys::kAreaModelKey), w.s.Word(kKeyA));
    EXPECT_TRUE(w.s.log.Calls().empty());
    EXPECT_TRUE(CustomKeyEntries().empty());
    // The length word of SetKey's frame holds the key's length.
    const uint32_t r1 = test_support::MakeContext().r1;
    EXPECT_EQ(w.s.Word(r1 - sw::kAcquireKey.length_word), 4u);
    EXPECT_EQ(w.s.Word(r1 - sw::kAcquireKey.stack), r1 - sw::kAcquireKey.back_chain);
}

// Another class's key is called through the layer's trampoline as SetKey
// calls it: on SetKey's frame, r1 - 224, whose back chain is r1 - 112, with
// the length word at r1 - 144 zeroed first; and KeyEquals the same for Find.
TEST_P(NativeCalls, TheClassKeyIsCalledOnSetKeysAndKeyEqualsFrames) {
    const uint32_t r1 = test_support::MakeContext().r1;
    w.s.Put(r1 - sw::kAcquireKey.length_word, 0xDEADBEEFu);
    EXPECT_EQ(w.Call(kAcquire, 3, kKeyC).r3, 0u);
    w.s.Put(r1 - sw::kFindKey.length_word, 0xDEADBEEFu);
    EXPECT_EQ(w.Call(kFind, 3, kKeyC).r3, 0u);
    ASSERT_EQ(CustomKeyEntries().size(), 2u);
    const uint32_t returns[] = {sw::kAcquireKey.return_address, sw::kFindKey.return_address};
    for (int n = 0; n < 2; ++n) {
        const KeyEntry& e = CustomKeyEntries()[n];
        EXPECT_EQ(e.r1, r1 - 224);
        EXPECT_EQ(e.back_chain, r1 - 112);
        EXPECT_EQ(e.length_address, r1 - 144);
        EXPECT_EQ(e.length_at_entry, 0u);
        EXPECT_EQ(e.lr, returns[n]);
    }
    const uint32_t object = ObjectAt(w.s.image, kPools, 3, 0);
    EXPECT_EQ(w.s.Word(object + kCustomKeyOffset), w.s.Word(kKeyC));
}

// A key the direct copy declines (its bytes straddle two regions) goes
// through the title's memcpy, on SetKey's frame, returning into SetKey.
TEST_P(NativeCalls, AStraddlingKeyIsCopiedByTheTitlesMemcpy) {
    const uint32_t r1 = test_support::MakeContext().r1;
    uint32_t back_chain = 0;
    w.s.Fake(cs::fn::kMemcpy, [&](PPCContext& ctx, uint8_t* base) {
        back_chain = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1));
        for (uint32_t n = 0; n < static_cast<uint32_t>(ctx.r5); ++n)
            base[static_cast<uint32_t>(ctx.r3 + n)] = base[static_cast<uint32_t>(ctx.r4 + n)];
    });
    EXPECT_EQ(w.Call(kAcquire, 0, kStraddlingKey).r3, 0u);
    const auto calls = w.s.log.CallsTo(cs::fn::kMemcpy);
    ASSERT_EQ(calls.size(), 1u);
    const uint32_t object = ObjectAt(w.s.image, kPools, 0, 0);
    EXPECT_EQ(calls[0].r[0], object + cs::keys::kAreaModelKey);
    EXPECT_EQ(calls[0].r[1], kStraddlingKey);
    EXPECT_EQ(calls[0].r[2], 4u);
    EXPECT_EQ(calls[0].lr, sw::kAcquireMemcpy.return_address);
    EXPECT_EQ(calls[0].r1, r1 - 224);
    EXPECT_EQ(back_chain, r1 - 112);
    EXPECT_EQ(w.s.Word(object + cs::keys::kAreaModelKey), 0x8000FF01u);
}

// Load calls the object's slot 1 on its frame, r1 - 96, back chain r1.
TEST_P(NativeCalls, LoadCallsTheClassLoadOnItsFrame) {
    const uint32_t r1 = test_support::MakeContext().r1;
    const PPCContext after = w.Call(kLoad, 1, 2);
    const uint32_t object = ObjectAt(w.s.image, kPools, 1, 2);
    EXPECT_EQ(static_cast<uint32_t>(after.r3), object);
    const auto calls = w.s.log.CallsTo(kTestLoad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r[0], object);
    EXPECT_EQ(calls[0].r1, r1 - 96);
    EXPECT_EQ(calls[0].lr, sw::kLoadObject.return_address);
    EXPECT_EQ(w.s.Word(r1 - 96), r1);
    EXPECT_EQ(w.s.Word(object + po::kFlags) & po::kLoaded, po::kLoaded);
}

INSTANTIATE_TEST_SUITE_P(BothSets, NativeCalls, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
