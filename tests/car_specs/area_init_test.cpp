// Params::Init's override: native only with the native heap serving the
// thread and a process heap made; otherwise, and when the native declines,
// the translated set-up runs on the title's allocators. Either way r3 is left
// holding the index-table address of resource 83.
#include <gtest/gtest.h>

#include <string>

#include "area_image.h"
#include "car_specs/records.h"
#include "guest/thread_switch.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace area_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

constexpr uint32_t kFakeRecord = 0x45000000u;
constexpr uint32_t kFakeBuffer = 0x45100000u;
constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kOperatorNewArray = 0x825A6940u;

const tables::Tables& Typical() {
    static const tables::Tables t = tables::Generate(tables::Typical());
    return t;
}

TEST(ParamsInitRow, LeavesR3AtTheIndexTableOfResource83InBothForms) {
    const GuestImage image = IndexedImage(Typical());
    test_support::FreshHeap heap;
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | 0x1234u;
    const auto outcome =
        test_support::RunBothFormsOnFreshHeaps(heap, image, ctx, &sub_820C9960, Switch(), CallStackMask());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, tables::kIndexArea1);
    EXPECT_EQ(outcome.translated.r3, tables::kIndexArea1);
}

struct InitCase {
    const char* name;
    bool heap;             // native_heap
    bool keep_heap;        // the thread's keep-the-game's-heap byte
    bool process_heap;     // the title's process heap made
    bool native;           // the native set-up runs
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class ParamsInitPath : public testing::TestWithParam<InitCase> {};

// The title's allocators are faked: the translated set-up reaches them, the
// native one takes its blocks from the native heap.
TEST_P(ParamsInitPath, TakesTheFormItsConditionsGive) {
    const InitCase& c = GetParam();
    const GuestImage image = IndexedImage(Typical());
    test_support::FreshHeap heap;
    heap.Over(image);
    if (!c.process_heap) image.Write<uint32_t>(memory::kProcessHeapHandle, 0);
    ScopedSwitch on{Switch(), true};
    ScopedSwitch heap_switch{HeapSwitch(), c.heap};
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFakeRecord; });
    fakes.BindBody(kOperatorNewArray, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFakeBuffer; });
    const uint8_t keep_before = guest::t_native_switch;
    if (c.keep_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | 0x1234u;
    sub_820C9960(ctx, image.base());
    guest::t_native_switch = keep_before;

    EXPECT_EQ(ctx.r3, tables::kIndexArea1);
    EXPECT_EQ(fakes.CallCount(kOperatorNew), c.native ? 0u : 1u);
    EXPECT_EQ(fakes.CallCount(kOperatorNewArray), c.native ? 0u : 1u);
    const uint32_t params = image.Read<uint32_t>(car_specs::kParamsPointer);
    const uint32_t buffer = image.Read<uint32_t>(params + car_specs::params::kBuffer);
    if (c.native) {
        EXPECT_NE(params, kFakeRecord);
        EXPECT_NE(buffer, kFakeBuffer);
    } else {
        EXPECT_EQ(params, kFakeRecord);
        EXPECT_EQ(buffer, kFakeBuffer);
    }
    // The record as the set-up leaves it, in either form.
    EXPECT_EQ(image.Read<uint32_t>(params + car_specs::params::kPending), 12u);
    for (uint32_t id = tables::kFirstId; id <= tables::kLastId; ++id)
        EXPECT_EQ(image.Read<uint32_t>(params + car_specs::tables::AddressWord(id)), buffer + Typical().OffsetOf(id))
            << "table " << id;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ParamsInitPath,
    testing::Values(InitCase{"NativeOnTheNativeHeap", true, false, true, true},
                    InitCase{"TranslatedWithTheNativeHeapOff", false, false, true, false},
                    InitCase{"TranslatedWhileTheThreadKeepsTheGamesHeap", true, true, true, false},
                    InitCase{"DeclinedBeforeTheTitleMadeItsHeap", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace area_test
