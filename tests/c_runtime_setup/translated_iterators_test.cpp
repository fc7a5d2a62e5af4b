// The vector iterators' translated bodies against their overrides: the
// element calls in order with the registers and frame each sees, every byte
// of guest memory above the caller's stack pointer, r3 and the registers a
// callee keeps, on copies of one image.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/setup_functions.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::DifferentialOutcome;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScratchMask;

constexpr uint32_t kR1 = 0x7000F000;
constexpr uint32_t kRoutine = 0x82345678;  // an element routine with no native form
// Each call of the recording routine takes the next number from this word and
// writes it, with its r4, into its element: the memory then shows the order.
constexpr uint32_t kCallCounter = 0x40000F00;

struct SeenCall {
    uint32_t element;  // r3
    uint64_t lr;
    uint64_t r1;
    uint32_t back_chain;  // the word at r1
    bool operator==(const SeenCall&) const = default;
};

struct IteratorCase {
    const char* name;
    uint32_t array;
    uint32_t size;
    uint64_t count;  // r5, upper half included
    uint32_t routine;
};

enum class Iterator { kConstruct, kDestruct };

class TranslatedIteratorTest : public testing::TestWithParam<IteratorCase> {
public:
    void SetUp() override {
        test_support::physics::WriteTitleWord(image_, test_support::physics::kOneWord,
                                              test_support::physics::ConstantSet::kScrambled);
        image_.Write<uint32_t>(kCallCounter, 0x100);
        fakes_.Bind(kRoutine, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t element = static_cast<uint32_t>(ctx.r3);
            seen_[base].push_back({element, ctx.lr, ctx.r1,
                                   guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1))});
            const uint32_t number = guest::load_be<uint32_t>(base, kCallCounter);
            guest::store_be<uint32_t>(base, kCallCounter, number + 1);
            guest::store_be<uint8_t>(base, element, static_cast<uint8_t>(number));
            guest::store_be<uint8_t>(base, element + 1, static_cast<uint8_t>(ctx.r4));
            // What any callee may leave in the volatile registers.
            ctx.r3 = 0x5EED0000u + number;
            ctx.r4 = 0xC10BBE4;
            ctx.r11 = 0xDEAD;
        });
        // Marker bytes wherever a case's elements fall, so that a write shows.
        for (uint32_t at : {0x40001000u, 0x40003000u, 0xFFFFFC00u, 0x00000000u}) {
            for (uint32_t i = 0; i < 0x400; ++i) image_.Write<uint8_t>(at + i, static_cast<uint8_t>(0xA5 ^ i));
        }
    }
    void TearDown() override { FLAGS_native_c_runtime_storage_().set(true); }

    DifferentialOutcome Run(Iterator which) {
        const IteratorCase& c = GetParam();
        PPCContext ctx = test_support::MakeContext(kR1);
        ctx.r3 = c.array;
        ctx.r4 = 0xFFFFFFFF00000000ull | c.size;
        ctx.r5 = c.count;
        ctx.r6 = 0xABCD000000000000ull | c.routine;
        ctx.lr = 0x82111110;
        ctx.r28 = 0x2828;
        ctx.r29 = 0x2929;
        ctx.r30 = 0x3030;
        ctx.r31 = 0x3131;
        // Below the caller's stack pointer is the iterator's own: the
        // translated body keeps its registers there, the override does not.
        const ScratchMask dead_stack{{{kR1 - 128, 128}}};
        return test_support::RunBothForms(image_, ctx, which == Iterator::kConstruct ? sub_820911A8 : sub_820900C0,
                                          FLAGS_native_c_runtime_storage_(), dead_stack);
    }

    // The element calls of the switch-off run and of the switch-on run.
    std::vector<std::vector<SeenCall>> RunsSeen() const {
        std::vector<std::vector<SeenCall>> runs;
        for (const auto& [base, calls] : seen_) runs.push_back(calls);
        return runs;
    }

    GuestImage image_;
    FakeCallees fakes_{image_};
    std::map<uint8_t*, std::vector<SeenCall>> seen_;
};

void ExpectSameCalls(const std::vector<std::vector<SeenCall>>& runs, uint32_t count, uint32_t first,
                     int32_t step, uint64_t return_address) {
    const size_t expected = static_cast<int32_t>(count) > 0 ? count : 0;
    size_t run_count = 0;
    for (const auto& calls : runs) {
        ++run_count;
        ASSERT_EQ(calls.size(), expected);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].element, static_cast<uint32_t>(first + step * static_cast<int64_t>(i))) << i;
            EXPECT_EQ(calls[i].lr, return_address) << i;
            EXPECT_EQ(calls[i].r1, kR1 - 128) << i;
            EXPECT_EQ(calls[i].back_chain, kR1) << i;
        }
    }
    EXPECT_EQ(run_count, expected == 0 ? 0u : 2u);
}

TEST_P(TranslatedIteratorTest, ConstructionMatchesTheOverride) {
    const IteratorCase& c = GetParam();
    const DifferentialOutcome outcome = Run(Iterator::kConstruct);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    ExpectSameCalls(RunsSeen(), static_cast<uint32_t>(c.count), c.array, static_cast<int32_t>(c.size), 0x820911D4);
}

TEST_P(TranslatedIteratorTest, DestructionMatchesTheOverride) {
    const IteratorCase& c = GetParam();
    const DifferentialOutcome outcome = Run(Iterator::kDestruct);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const uint32_t count = static_cast<uint32_t>(c.count);
    ExpectSameCalls(RunsSeen(), count, c.array + c.size * count - c.size, -static_cast<int32_t>(c.size), 0x820900F4);
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, TranslatedIteratorTest,
    testing::Values(IteratorCase{"NoElements", 0x40001000, 64, 0, kRoutine},
                    IteratorCase{"OneElement", 0x40001000, 64, 1, kRoutine},
                    IteratorCase{"ThreeElementsOf64Bytes", 0x40001000, 64, 3, kRoutine},
                    IteratorCase{"ManyOddSizedElementsAtAnOddAddress", 0x40003001, 7, 90, kRoutine},
                    IteratorCase{"ACountNegativeAsASignedWord", 0x40001000, 64, 0x80000000u, kRoutine},
                    IteratorCase{"ACountOfMinusOne", 0x40001000, 64, 0xFFFFFFFFu, kRoutine},
                    IteratorCase{"ACountWithAnUpperHalf", 0x40001000, 16, 0x0000000100000002ull, kRoutine},
                    IteratorCase{"AnArrayEndingAtTheTopOfTheWindow", 0xFFFFFF00u, 64, 4, kRoutine},
                    IteratorCase{"AnArrayRunningPastTheTopIntoPageZero", 0xFFFFFFC0u, 32, 4, kRoutine}),
    [](const auto& info) { return std::string(info.param.name); });

// The constructors and the destructor the override runs without a guest call:
// the translated body calls their guest functions, which leave the same
// memory. The override leaves r3 at the array, the translated body at what
// the last element call left; the iterators return nothing, so only r3 may
// differ, and only when more than one element is visited.
struct KnownRoutineCase {
    const char* name;
    Iterator iterator;
    uint32_t routine;
    uint32_t array;
    uint32_t count;
};

class KnownRoutineTest : public testing::TestWithParam<KnownRoutineCase> {
public:
    void SetUp() override {
        // The test image has no function table: the translated body's
        // indirect calls reach the real functions through these bindings.
        fakes_.Bind(c_runtime::kSetWsToOneConstructor, [](PPCContext& ctx, uint8_t* base) { sub_8209B038(ctx, base); });
        fakes_.Bind(c_runtime::kParticleConstructor, [](PPCContext& ctx, uint8_t* base) { sub_8212B3D0(ctx, base); });
        fakes_.Bind(c_runtime::kEmptyDestructor, [](PPCContext& ctx, uint8_t* base) { sub_82106540(ctx, base); });
    }
    void TearDown() override { FLAGS_native_c_runtime_storage_().set(true); }
    GuestImage image_;
    FakeCallees fakes_{image_};
};

TEST_P(KnownRoutineTest, TheTranslatedBodyLeavesTheSameMemory) {
    const KnownRoutineCase& c = GetParam();
    test_support::physics::WriteTitleWord(image_, test_support::physics::kOneWord,
                                          test_support::physics::ConstantSet::kScrambled);
    for (uint32_t i = 0; i < 64 * c.count; ++i) image_.Write<uint8_t>(c.array + i, static_cast<uint8_t>(0x5A ^ i));
    PPCContext ctx = test_support::MakeContext(kR1);
    ctx.r3 = c.array;
    ctx.r4 = 64;
    ctx.r5 = c.count;
    ctx.r6 = c.routine;
    ctx.lr = 0x82111110;
    const ScratchMask dead_stack{{{kR1 - 256, 256}}};
    const DifferentialOutcome outcome =
        test_support::RunBothForms(image_, ctx, c.iterator == Iterator::kConstruct ? sub_820911A8 : sub_820900C0,
                                   FLAGS_native_c_runtime_storage_(), dead_stack);
    for (const auto& difference : outcome.differences) {
        if (c.count > 1 && difference.rfind("r3", 0) == 0) continue;
        ADD_FAILURE() << difference;
    }
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.array);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, KnownRoutineTest,
    testing::Values(KnownRoutineCase{"TheMatrixConstructor", Iterator::kConstruct, c_runtime::kSetWsToOneConstructor,
                                     0x40001000, 3},
                    KnownRoutineCase{"TheMatrixConstructorOnOneElementAtTheTop", Iterator::kConstruct,
                                     c_runtime::kSetWsToOneConstructor, 0xFFFFFFC0u, 1},
                    KnownRoutineCase{"TheParticleConstructor", Iterator::kConstruct, c_runtime::kParticleConstructor,
                                     0x40001000, 4},
                    KnownRoutineCase{"TheEmptyDestructor", Iterator::kDestruct, c_runtime::kEmptyDestructor,
                                     0x40001000, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
