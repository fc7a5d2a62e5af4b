// AddRef and Release in both forms (the translated bodies under the global
// lock, the lock-free natives) on the same headers: the counts, the parent's
// count, the destructions and r3, compared word for word.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refcount_fixture.h"
#include "support/differential.h"
#include "support/stand_in.h"

// Each row of the table describes one AddRef or Release on a resource whose parent field names a
// second one. The test writes both headers, lets RunBothForms report where the forms differ, then
// runs the native form alone on a clone and holds it to the row's numbers. The second run matters
// because two forms that were wrong in the same way would still agree with each other.
QEL_TEST_STAND_IN(822A6210)

namespace {
namespace QEL_TEST_UNIT {

using namespace refcount_test;

struct CountCase {
    const char* name;
    bool release;          // false: AddRef
    uint32_t common;
    uint32_t count;
    uint32_t parent_count;  // the parent at Resource(1), a texture
    uint32_t r3;            // expected
    uint32_t count_after;
    uint32_t parent_after;
    // Order counts: when a level takes its parent with it, the parent's entry comes first.
    std::vector<Destroyed> destroyed;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class RefcountFormsTest : public RefcountTest, public testing::WithParamInterface<CountCase> {};

TEST_P(RefcountFormsTest, BothFormsChangeTheSameCounts) {
    const CountCase& c = GetParam();
    // The parent field is filled for every row, even for headers that must ignore it, so a stray
    // parent change shows: the 0x40100003 row has to leave the parent at 7.
    WriteHeader(image_, Resource(0), c.common, c.count, Resource(1));
    WriteHeader(image_, Resource(1), kTexture, c.parent_count);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Resource(0);
    ctx.r13 = 0x7FFF0000u;  // the thread block, which mtmsrd copies bits of
    PPCFunc* function = c.release ? &EitherForm<&sub_822A67B0> : &EitherForm<&sub_822A6738>;

    const test_support::ScratchMask stack{{{test_support::kStackTop - test_support::kStackSize,
                                            test_support::kStackSize}}};
    auto outcome = test_support::RunBothForms(image_, ctx, function, native_form, stack);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;

    // The native form's own result, on a copy.
    test_support::GuestImage after = image_.Clone();
    // This run needs r3 and the headers as first written: the row that starts at 3 ends at 4 only
    // if no earlier call has moved the count.
    PPCContext native = ctx;
    native_form.set(true);
    function(native, after.base());
    native_form.set(false);
    EXPECT_EQ(static_cast<uint32_t>(native.r3), c.r3);
    EXPECT_EQ(Count(after, Resource(0)), c.count_after);
    EXPECT_EQ(Count(after, Resource(1)), c.parent_after);
    EXPECT_EQ(DestroyLog(after), c.destroyed);
}

// Expected beside every destroyed resource, parent or level alike.
constexpr uint32_t kDestroyReturn = 0x822A6818u;

// A parent's count moves only when a level goes from 0 to 1 or from 1 to 0. With level 1 and
// parent 1, a release takes the parent to 0, then the level, and logs two destructions. Releasing
// from 0 gives 0xFFFFFFFF, which is not 0, so nothing is destroyed.
const CountCase kCountCases[] = {
    {"add_ref_raises_the_count", false, kTexture, 3, 1, 4, 4, 1, {}},
    {"add_ref_of_a_level_from_0_adds_a_parent_reference", false, kTextureLevel, 0, 2, 1, 1, 3, {}},
    {"add_ref_of_a_level_from_1_leaves_the_parent", false, kTextureLevel, 1, 2, 2, 2, 2, {}},
    {"add_ref_of_a_surface_with_bit_31_that_holds_a_parent", false, kTextureLevel | 0x80000000u, 0, 5, 1, 1, 6, {}},
    {"add_ref_from_0_of_a_texture_with_bit_30_has_no_parent", false, 0x40100003u, 0, 7, 1, 1, 7, {}},
    {"add_ref_of_an_edram_surface_from_0_has_no_parent", false, kSurface, 0, 7, 1, 1, 7, {}},
    {"add_ref_wraps_at_the_top", false, kTexture, 0xFFFFFFFFu, 1, 0, 0, 1, {}},
    {"release_lowers_the_count", true, kTexture, 5, 1, 4, 4, 1, {}},
    {"release_of_the_last_reference_destroys", true, kTexture, 1, 1, 0, 0, 1, {{Resource(0), kDestroyReturn}}},
    {"release_of_a_level_releases_its_parent_once", true, kTextureLevel, 1, 2, 0, 0, 1,
     {{Resource(0), kDestroyReturn}}},
    {"release_of_a_level_holding_the_parents_last_reference_destroys_the_parent_first", true, kTextureLevel, 1, 1, 0,
     0, 0, {{Resource(1), kDestroyReturn}, {Resource(0), kDestroyReturn}}},
    {"release_of_a_level_not_at_0_leaves_the_parent", true, kTextureLevel, 2, 1, 1, 1, 1, {}},
    {"release_from_0_wraps_and_destroys_nothing", true, kTexture, 0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, {}},
    {"release_of_the_last_reference_of_kind_9", true, kKind9, 1, 1, 0, 0, 1, {{Resource(0), kDestroyReturn}}},
};

INSTANTIATE_TEST_SUITE_P(Headers, RefcountFormsTest, testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
