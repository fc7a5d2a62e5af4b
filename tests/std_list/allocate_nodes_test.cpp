// PtrList::AllocateNodes in its two forms over the native heap: the override
// (native_input on) and the title's own form (native_input off), each run on
// its own copy of one image with the heap fresh for it.
#include <gtest/gtest.h>

#include <string>

#include "input/flags.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "std_list/list_fixture.h"
#include "std_list/ptr_list.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;

constexpr char kTooManyLine[] = "nodes do not fit in 32 bits; no nodes allocated";

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct CountCase {
    const char* name;
    uint64_t r3;           // the count as the caller's register holds it
    uint32_t bytes;        // what operator new is asked for
    uint32_t block;        // the size of the heap block it hands out
    bool served;           // the native heap hands out a block
    bool reaches_new;      // operator new is called at all
};

class AllocateNodesForms : public testing::TestWithParam<CountCase> {
protected:
    AllocateNodesForms() {
        // The native calls operator new by address, as the title's table holds it.
        image_.PlaceInLookupTable(std_list::kOperatorNew, &sub_825A6880);
        // The title's operator new beneath the native one, reached only for a
        // size the native heap will not serve: it refuses, as the title's
        // allocator does for a size that large.
        fakes_.BindBody(std_list::kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    }

    GuestImage image_;
    FakeCallees fakes_{image_};
    test_support::FreshHeap heap_{image_};
};

// r3 and every word either form wrote agree (the heap hands both the same
// blocks); the block is one of 12 x count bytes, or there is none.
TEST_P(AllocateNodesForms, AnswerTheSameNodes) {
    const CountCase& c = GetParam();
    const test_support::LogFileCapture log("qel_allocate_nodes");
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    ctx.lr = std_list_test::kCallerReturn;
    const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - 0x100, 0x100}}};

    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap_, image_, ctx, &sub_82099C08,
                                                                FLAGS_native_input_storage_(), frames);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;

    const auto nodes = static_cast<uint32_t>(outcome.native.r3);
    if (c.served) {
        ASSERT_NE(nodes, 0u);
        EXPECT_TRUE(memory::IsHeapBlock(nodes));
        EXPECT_EQ(memory::Size(nodes), c.block);
    } else {
        EXPECT_EQ(outcome.native.r3, 0u);
        EXPECT_EQ(outcome.translated.r3, 0u);
    }
    for (const PPCContext& after : {outcome.translated, outcome.native}) {
        EXPECT_EQ(after.lr, std_list_test::kCallerReturn);
        EXPECT_EQ(after.r1, ctx.r1);
    }

    // Only a size the native heap declines reaches the title's operator new:
    // once from each form, with the size the guest multiplied.
    const auto refused = fakes_.CallsTo(std_list::kOperatorNew);
    if (c.reaches_new && !c.served) {
        ASSERT_EQ(refused.size(), 2u);
        for (const auto& call : refused) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), c.bytes);
    } else {
        EXPECT_TRUE(refused.empty());
    }
    EXPECT_EQ(Occurrences(log.Text(), kTooManyLine), c.reaches_new ? 0u : 2u) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AllocateNodesForms,
    // operator new serves a request of 0 bytes with a block of 1.
    testing::Values(CountCase{"NoNodes", 0, 0, 1, true, true}, CountCase{"OneNode", 1, 12, 12, true, true},
                    CountCase{"ThreeNodes", 3, 36, 36, true, true},
                    CountCase{"ACountWithAnUpperHalfLeftOver", 0xDEADBEEF00000003ull, 36, 36, true, true},
                    CountCase{"TheLargestCountThatFitsAsksForAllButFourBytes", 0x15555555, 0xFFFFFFFCu, 0, false,
                              true},
                    CountCase{"OneMoreIsRefusedBeforeOperatorNew", 0x15555556, 0, 0, false, false},
                    CountCase{"TheLargestCountIsRefusedBeforeOperatorNew", 0xFFFFFFFF, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The title's form keeps its frame below the caller's stack pointer and puts
// lr back, here with the stack at the top of the window.
TEST(AllocateNodesFrame, TheTranslatedFormsFrameMayEndAtTheTopOfTheWindow) {
    GuestImage image;
    test_support::FreshHeap heap(image);
    image.PlaceInLookupTable(std_list::kOperatorNew, &sub_825A6880);
    PPCContext ctx = test_support::MakeContext(0xFFFFFFF0u);
    ctx.r3 = 2;
    ctx.lr = std_list_test::kCallerReturn;
    const test_support::ScratchMask frame{{{0xFFFFFF00u, 0xF0}}};

    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image, ctx, &sub_82099C08,
                                                                FLAGS_native_input_storage_(), frame);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(memory::Size(static_cast<uint32_t>(outcome.native.r3)), 24u);
    EXPECT_EQ(outcome.translated.lr, std_list_test::kCallerReturn);
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r1), 0xFFFFFFF0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
