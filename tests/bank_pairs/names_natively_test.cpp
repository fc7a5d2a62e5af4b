// The pairs' names built and released by the title's string natives (the
// test binds no body there): they serve short names in place and long ones
// from the native heap without declining, and the pair's name comparison
// reads what they build.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "records/bank_pairs.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"

namespace bank_pairs_test {
namespace {

namespace bp = bank_pairs;

uint32_t Call(PPCFunc* function, const test_support::GuestImage& image, uint32_t r3, uint32_t r4, uint32_t r5 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    function(ctx, image.base());
    return static_cast<uint32_t>(ctx.r3);
}

TEST(PairNames, TheStringNativesBuildTheNamesThePairComparesAndReleaseThem) {
    test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    const uint32_t pair = test_support::kScratch + 0x1000;
    const uint32_t texts = test_support::kScratch + 0x2000;
    for (const std::string name : {"menu", "abcdefghijk", "abcdefghijklmno", "a_bank_name_of_thirty_letters_"}) {
        image.WriteText(texts, name);
        image.WriteText(texts + 0x100, name + "x");
        Call(&sub_825931D0, image, pair + bp::pair::kName, texts);
        EXPECT_EQ(image.Read<uint32_t>(pair + bp::pair::kName + bp::string::kLength), name.size()) << name;
        EXPECT_EQ(Call(&sub_82117D00, image, pair, texts), 1u) << name;
        EXPECT_EQ(Call(&sub_82117D00, image, pair, texts + 0x100), 0u) << name;
        Call(&sub_82091328, image, pair + bp::pair::kName, 1, 0);
        EXPECT_EQ(image.Read<uint32_t>(pair + bp::pair::kName + bp::string::kLength), 0u) << name;
        EXPECT_EQ(image.Read<uint32_t>(pair + bp::pair::kName + bp::string::kCapacity), 15u) << name;
    }
}

}  // namespace
}  // namespace bank_pairs_test
