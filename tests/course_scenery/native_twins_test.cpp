// The natives that have no adapter (SetKey, KeyEquals, IsVisible,
// IsExpiring, ObjectPools::Pool, ObjectPools::Release: reached only from
// other natives), each through an adapter of the test against its
// translated function called directly: the same guest words, r3 and the
// stack words of their frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "course_scenery/calls.h"
#include "course_scenery/pools.h"
#include "guest/register_words.h"
#include "native_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
using guest::Low;
namespace po = cs::pool_object;

using Form = std::function<void(PPCContext&, uint8_t*)>;

// The test's adapters: registers in, the native's result into r3.
template <class Native>
Form WithCalls(Native native) {
    // The native is captured by value because the returned Form outlives this call. The env is a
    // local of the lambda and calls is made from its address, so neither may be kept once the
    // native has returned.
    return [native](PPCContext& ctx, uint8_t* base) {
        const guest::GuestEnv env{&ctx, base};
        const cs::Calls calls = cs::MakeCalls(&env);
        ctx.r3 = native(base, calls, Low(ctx.r1), Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    };
}

// An empty stack_words list, as for IsVisible, IsExpiring and Pool, suits a native that is handed
// no r1 and so has no frame words to compare.
struct Twin {
    const char* name;
    PPCFunc* translated;
    Form native;
    std::vector<uint32_t> stack_words;  // compared, below r1
};

// n indexes the table directly, so the rows must stay in the order of the enum below and n must be
// one of its constants. The static is built on the first call and shared by reference afterwards.
const Twin& TwinOf(int n) {
    static const Twin twins[] = {
        {"SetKey", &__imp__sub_820FBA00,
         WithCalls([](uint8_t* base, const cs::Calls& calls, uint32_t r1, uint32_t a, uint32_t b, uint32_t) {
             return cs::SetKey(base, calls, r1, a, b);
         }),
         {112, 112 - cs::frames::kLengthWord}},
        {"KeyEquals", &__imp__sub_820FBA60,
         WithCalls([](uint8_t* base, const cs::Calls& calls, uint32_t r1, uint32_t a, uint32_t b, uint32_t) {
             return cs::KeyEquals(base, calls, r1, a, b);
         }),
         {112, 112 - cs::frames::kLengthWord}},
        {"IsVisible", &__imp__sub_820FB908,
         [](PPCContext& ctx, uint8_t* base) { ctx.r3 = cs::IsVisible(base, Low(ctx.r3)); }, {}},
        {"IsExpiring", &__imp__sub_820FB920,
         [](PPCContext& ctx, uint8_t* base) { ctx.r3 = cs::IsExpiring(base, Low(ctx.r3)); }, {}},
        {"Pool", &__imp__sub_820FBB10,
         [](PPCContext& ctx, uint8_t* base) { ctx.r3 = cs::Pool(base, Low(ctx.r3), Low(ctx.r4)); }, {}},
        {"Release", &__imp__sub_820FC038,
         WithCalls([](uint8_t* base, const cs::Calls& calls, uint32_t r1, uint32_t a, uint32_t b, uint32_t c) {
             return cs::Release(base, calls, r1, a, b, c);
         }),
         {112}},
    };
    return twins[n];
}
enum { kSetKey, kKeyEquals, kIsVisible, kIsExpiring, kPool, kRelease };

// Registers left out of a case's initialiser are zero, and an empty prepare leaves the pools as
// they were laid out.
struct TwinCase {
    const char* name;
    int twin;
    std::function<void(CourseSceneryImage&)> prepare;  // after the pools are laid out
    uint64_t r3, r4, r5;
};

// These addresses must be kept in step with the LayOutPools call in the test. Obj(1, 2) is kBlock
// + 128 + 576 + 2 x 192 = kBlock + 1088, where a stride is header plus data.
uint32_t Obj(uint32_t i, uint32_t j) {
    // The objects of Shapes() below: strides 192, 192, 128.
    const uint32_t first[] = {kBlock + 128, kBlock + 128 + 3 * 192, kBlock + 128 + 6 * 192};
    const uint32_t stride[] = {192, 192, 128};
    return first[i] + stride[i] * j;
}

// Three acquisitions in pool i through the translated Acquire.
std::function<void(CourseSceneryImage&)> Acquired(uint32_t i) {
    // Each acquisition moves the free head to the head of the in-use list, so objects 0, 1 and 2
    // get the three keys in turn and the list then reads 2, 1, 0. That is why the release cases
    // call 1 the middle, 2 the head and 0 the tail.
    return [i](CourseSceneryImage& s) {
        for (uint32_t key : {kKeys, kKeys + 4, kKeys + 8}) s.Run(cs::fn::kAcquire, kPools, i, key);
    };
}

// Some operands sit on edges. 0x3FFFFFFE puts a four-byte key across 0x40000000. 0xFFFFFFDC + 32
// puts the flags at 0xFFFFFFFC, the last aligned word below 2^32. With 24-byte descriptors,
// 0x0AAAAAAB x 24 is 2^32 + 8, so the offset wraps to 8.
const TwinCase kCases[] = {
    {"SetKeyOfAnAreaModel", kSetKey, {}, Obj(0, 1), kKeys},
    {"SetKeyOfAKeylessObject", kSetKey, {}, Obj(2, 0), kKeys},
    {"SetKeyThroughTheClassKey", kSetKey, {}, Obj(1, 2), kKeys + 4},
    {"SetKeyFromAStraddlingSource", kSetKey, {}, Obj(0, 0), 0x3FFFFFFEu},
    {"KeyEqualsOfTheSameBytes", kKeyEquals, Acquired(0), Obj(0, 1), kKeys + 4},
    {"KeyEqualsOfOtherBytes", kKeyEquals, Acquired(0), Obj(0, 1), kKeys + 8},
    {"KeyEqualsOfOneByteApart", kKeyEquals, Acquired(0), Obj(0, 2), kKeys + 0x41},
    {"KeyEqualsOfAnEmptyKey", kKeyEquals, {}, Obj(2, 1), kKeys + 8},
    {"KeyEqualsThroughTheClassKey", kKeyEquals, Acquired(1), Obj(1, 0), kKeys},
    {"IsVisibleOfAVisibleObject", kIsVisible, [](CourseSceneryImage& s) { s.Put(Obj(0, 0) + 32, 0x19); },
     Obj(0, 0)},
    {"IsVisibleOfAnExpiringObject", kIsVisible, [](CourseSceneryImage& s) { s.Put(Obj(0, 0) + 32, 0x29); },
     Obj(0, 0)},
    {"IsVisibleWithoutInUse", kIsVisible, [](CourseSceneryImage& s) { s.Put(Obj(0, 0) + 32, 0x18); }, Obj(0, 0)},
    {"IsExpiringOfAnExpiringObject", kIsExpiring, [](CourseSceneryImage& s) { s.Put(Obj(0, 0) + 32, 0x2B); },
     Obj(0, 0)},
    {"IsExpiringOfAVisibleObject", kIsExpiring, [](CourseSceneryImage& s) { s.Put(Obj(0, 0) + 32, 0x19); },
     Obj(0, 0)},
    {"IsExpiringAtTheTop", kIsExpiring, [](CourseSceneryImage& s) { s.Put(0xFFFFFFFCu, 0x29); }, 0xFFFFFFDCu},
    {"PoolTwo", kPool, {}, kPools, 2},
    {"PoolWhoseAddressWraps", kPool, {}, kPools, 0x0AAAAAABu},
    {"ReleaseTheMiddleAreaModel", kRelease, Acquired(0), kPools, 0, 1},
    {"ReleaseTheHeadThroughTheClassReset", kRelease, Acquired(1), kPools, 1, 2},
    {"ReleaseTheTail", kRelease, Acquired(2), kPools, 2, 0},
};

class Twins : public ::testing::TestWithParam<std::tuple<TwinCase, ConstantSet>> {};

TEST_P(Twins, NativeAndTranslatedLeaveTheSameWords) {
    const TwinCase& c = std::get<0>(GetParam());
    const Twin& twin = TwinOf(c.twin);
    CourseSceneryImage s(std::get<1>(GetParam()));
    BindClasses(s);
    // Area models, then the test's own class, then keyless objects.
    LayOutPools(s.image, kPools, kBlock, {{3, 64, 128, kAreaModelClass}, {3, 64, 128, kCustomClass},
                                          {3, 64, 64, kBaseClass}});
    // Twelve distinct bytes, so the keys at +0, +4 and +8 all differ from one another.
    const uint8_t keys[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};
    s.image.WriteBytes(kKeys, keys);
    s.image.WriteBytes(kKeys + 0x40, keys);
    s.image.WriteBytes(0x3FFFFFFEu, keys);
    // This must follow the key bytes, since Acquired copies keys out of them. The test is needed
    // because calling an empty std::function throws.
    if (c.prepare) c.prepare(s);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    const auto outcome = test_support::RunTwoForms(
        s.image, ctx, [&](PPCContext& x, uint8_t* base) { twin.translated(x, base); }, twin.native,
        StackExcept(ctx.r1, twin.stack_words));
    // One non-fatal failure per difference, so a single run lists them all.
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

// The product of 20 cases and 2 constant sets, 40 tests.
INSTANTIATE_TEST_SUITE_P(Cases, Twins,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)), CaseAndSetName());

}  // namespace QEL_TEST_UNIT
}  // namespace
