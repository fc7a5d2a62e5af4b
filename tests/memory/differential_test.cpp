// The standard library's allocators natively and in the title's form leave the
// same guest words. The title's forms are fakes that do what its allocators do:
// pass the request on to the heap functions of the process heap, which the
// native heap serves. Each form runs on a fresh native heap over its own copy
// of the image, so both place their blocks alike.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kHeapHandle = 0x00B0B0B0;
constexpr uint32_t kHeapZero = memory::kHeapZeroMemory;

// Calls a heap function of the process heap as the title's allocators do.
void CallHeap(PPCFunc* function, PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t a, uint32_t b = 0) {
    ctx.r3 = guest::load_be<uint32_t>(base, memory::kProcessHeapHandle);
    ctx.r4 = flags;
    ctx.r5 = a;
    ctx.r6 = b;
    function(ctx, base);
}

struct DiffCase {
    const char* name;
    uint32_t address;
    PPCFunc* override_function;
    bool has_result;  // false: r3 is not the function's result
    uint64_t r3, r4;  // the arguments (prepare may replace them)
    // Runs on the fresh heap before the call (blocks the call works on).
    std::function<void(PPCContext&, uint8_t*)> prepare;
    // The title's form of the function.
    std::function<void(PPCContext&, uint8_t*)> title_form;
};

// A 20-byte block holding a pattern, with a neighbour that keeps it from growing in place.
uint32_t PatternBlock(uint8_t* base) {
    const uint32_t block = memory::Alloc(20, 0);
    for (uint32_t i = 0; i < 20; ++i) guest::store_be<uint8_t>(base, block + i, static_cast<uint8_t>(0x40 + i));
    memory::Alloc(16, 0);
    return block;
}

const DiffCase kCases[] = {
    {"GetProcessHeap", 0x8229B670, &sub_8229B670, true, 0, 0, nullptr,
     [](PPCContext& ctx, uint8_t* base) { ctx.r3 = guest::load_be<uint32_t>(base, memory::kProcessHeapHandle); }},
    {"Malloc", 0x825A9A90, &sub_825A9A90, true, 40, 0, nullptr,
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_82299D60, ctx, base, 0, static_cast<uint32_t>(ctx.r3)); }},
    {"Calloc", 0x825AC320, &sub_825AC320, true, 3, 5, nullptr,
     [](PPCContext& ctx, uint8_t* base) {
         CallHeap(&sub_82299D60, ctx, base, kHeapZero, static_cast<uint32_t>(ctx.r3 * ctx.r4));
     }},
    {"ReallocMovingABlock", 0x825AEBC8, &sub_825AEBC8, true, 0, 0,
     [](PPCContext& ctx, uint8_t* base) { ctx.r3 = PatternBlock(base), ctx.r4 = 100; },
     [](PPCContext& ctx, uint8_t* base) {
         CallHeap(&sub_8229A930, ctx, base, 0, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
     }},
    {"ReallocShrinking", 0x825AEBC8, &sub_825AEBC8, true, 0, 0,
     [](PPCContext& ctx, uint8_t* base) { ctx.r3 = PatternBlock(base), ctx.r4 = 3; },
     [](PPCContext& ctx, uint8_t* base) {
         CallHeap(&sub_8229A930, ctx, base, 0, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
     }},
    {"ReallocOfNothing", 0x825AEBC8, &sub_825AEBC8, true, 0, 24, nullptr,
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_82299D60, ctx, base, 0, static_cast<uint32_t>(ctx.r4)); }},
    {"Msize", 0x825AED30, &sub_825AED30, true, 0, 0, [](PPCContext& ctx, uint8_t* base) { ctx.r3 = PatternBlock(base); },
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_82298FF8, ctx, base, 0, static_cast<uint32_t>(ctx.r3)); }},
    {"Free", 0x825A9B58, &sub_825A9B58, false, 0, 0, [](PPCContext& ctx, uint8_t* base) { ctx.r3 = PatternBlock(base); },
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_8229A648, ctx, base, 0, static_cast<uint32_t>(ctx.r3)); }},
    {"XMemAllocZeroed", 0x822976F8, &sub_822976F8, true, 100, 0x40000000, nullptr,
     [](PPCContext& ctx, uint8_t* base) {
         CallHeap(&sub_82299D60, ctx, base, (ctx.r4 & 0x40000000) ? kHeapZero : 0, static_cast<uint32_t>(ctx.r3));
     }},
    {"OperatorNew", 0x825A6880, &sub_825A6880, true, 12, 0, nullptr,
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_82299D60, ctx, base, 0, static_cast<uint32_t>(ctx.r3)); }},
    {"OperatorDelete", 0x825A70E8, &sub_825A70E8, false, 0, 0,
     [](PPCContext& ctx, uint8_t* base) { ctx.r3 = PatternBlock(base); },
     [](PPCContext& ctx, uint8_t* base) { CallHeap(&sub_8229A648, ctx, base, 0, static_cast<uint32_t>(ctx.r3)); }},
};

const DiffCase* g_case = nullptr;

// The function both forms run: a fresh native heap over this copy, the case's
// blocks, then the override.
void OnFreshHeap(PPCContext& ctx, uint8_t* base) {
    memory::testing::ResetHeap();
    auto memory = kivo::memory::Memory::CreateOver(base);
    if (g_case->prepare) g_case->prepare(ctx, base);
    g_case->override_function(ctx, base);
    memory::testing::ResetHeap();
}

class AllocatorFormsTest : public testing::TestWithParam<DiffCase> {
protected:
    void TearDown() override { memory::testing::ResetHeap(); }
};

TEST_P(AllocatorFormsTest, LeaveTheSameWords) {
    const DiffCase& c = GetParam();
    test_support::GuestImage image;
    image.Write<uint32_t>(memory::kProcessHeapHandle, kHeapHandle);
    // Stale bytes where the range's first blocks will be, so zeroing shows.
    for (uint32_t i = 0; i < 0x200; ++i) image.Write<uint8_t>(0x00010000 + i, 0xA5);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(c.address, c.title_form);

    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    g_case = &c;
    auto outcome = test_support::RunBothForms(image, ctx, &OnFreshHeap, FLAGS_native_c_runtime_heap_storage_());
    g_case = nullptr;

    EXPECT_EQ(fakes.CallsTo(c.address).size(), 1u) << "the title's form ran once, with the switch off";
    for (const auto& difference : outcome.differences) {
        if (!c.has_result && difference.rfind("r3:", 0) == 0) continue;
        ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Allocators, AllocatorFormsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DiffCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
