// A whole load in every mix of the forms: the set-up, the twelve callbacks in
// several orders and the getters afterwards leave the same guest memory
// whichever form each call takes, the switch flipped between two callbacks
// included. With native_heap off, or the thread keeping the game's heap,
// Params::Init runs translated while the callbacks and getters run natively.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_image.h"
#include "car_specs/records.h"
#include "guest/thread_switch.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace area_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

// Where the title's allocators, faked, put the record and the buffer.
constexpr uint32_t kFakeRecord = 0x45000000u;
constexpr uint32_t kFakeBuffer = 0x45100000u;
constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kOperatorNewArray = 0x825A6940u;

std::vector<uint32_t> Reversed() {
    std::vector<uint32_t> ids = IdOrder();
    return {ids.rbegin(), ids.rend()};
}

// The order a streaming thread may complete the reads in: the small part
// tables first, the specifications last.
std::vector<uint32_t> Shuffled() { return {83, 74, 79, 73, 82, 75, 81, 76, 80, 77, 78, 72}; }

// Each callback in the other form from the one before it.
std::vector<LoadStep> Alternating(const std::vector<uint32_t>& ids, bool first) {
    std::vector<LoadStep> steps;
    bool native = first;
    for (const uint32_t id : ids) {
        steps.push_back({id, native});
        native = !native;
    }
    return steps;
}

struct LoadCase {
    const char* name;
    bool init_native;
    std::vector<LoadStep> steps;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

std::vector<LoadCase> Cases() {
    return {
        {"AllNativeInIdOrder", true, Steps(IdOrder(), true)},
        {"AllNativeReversed", true, Steps(Reversed(), true)},
        {"AllNativeShuffled", true, Steps(Shuffled(), true)},
        {"SetUpNativeCallbacksTranslated", true, Steps(Shuffled(), false)},
        {"SetUpTranslatedCallbacksNative", false, Steps(Reversed(), true)},
        {"FlippedBetweenCallbacks", true, Alternating(Shuffled(), true)},
        {"FlippedTheOtherWay", false, Alternating(IdOrder(), false)},
        // The three swapping callbacks native between translated neighbours.
        {"OnlyTheSwapsNative", false,
         {{74, false}, {72, true}, {75, false}, {73, true}, {76, false}, {83, true}, {77, false},
          {78, false}, {79, false}, {80, false}, {81, false}, {82, false}}},
    };
}

const tables::Tables& Typical() {
    static const tables::Tables t = tables::Generate(tables::Typical());
    return t;
}

// With the native heap on, the set-up in either form takes its blocks from
// it: a fresh heap over each copy hands both forms the same addresses.
class LoadOnTheNativeHeap : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadOnTheNativeHeap, LeavesTheWordsOfAnAllTranslatedLoad) {
    const LoadCase& c = GetParam();
    const GuestImage image = IndexedImage(Typical());
    test_support::FreshHeap heap;
    const auto outcome = test_support::RunTwoForms(
        image, CallContext(),
        [&](PPCContext&, uint8_t* base) {
            heap.Over(base);
            RunLoad(base, Typical(), false, Steps(IdOrder(), false));
        },
        [&](PPCContext&, uint8_t* base) {
            heap.Over(base);
            RunLoad(base, Typical(), c.init_native, c.steps);
        },
        CallStackMask());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Mixes, LoadOnTheNativeHeap, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the native heap the set-up is the title's, whatever the switch:
// its allocators, faked, are called in both runs, and the callbacks and
// getters still take the form the switch gives them.
struct HeapCase {
    const char* name;
    bool heap;       // native_heap
    bool keep_heap;  // the thread's keep-the-game's-heap byte
};

void PrintTo(const HeapCase& c, std::ostream* os) { *os << c.name; }

class LoadOnTheTitlesHeap : public testing::TestWithParam<HeapCase> {};

TEST_P(LoadOnTheTitlesHeap, RunsTheSetUpTranslatedAndTheRestByTheSwitch) {
    const HeapCase& h = GetParam();
    const GuestImage image = IndexedImage(Typical());
    test_support::FreshHeap heap;  // over a copy only when the case keeps the native heap on
    ScopedSwitch heap_switch{HeapSwitch(), h.heap};
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFakeRecord; });
    fakes.BindBody(kOperatorNewArray, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFakeBuffer; });
    const uint8_t keep_before = guest::t_native_switch;
    if (h.keep_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    for (const LoadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const uint64_t news_before = fakes.CallCount(kOperatorNew);
        const uint64_t arrays_before = fakes.CallCount(kOperatorNewArray);
        const auto outcome = test_support::RunTwoForms(
            image, CallContext(),
            [&](PPCContext&, uint8_t* base) {
                if (h.heap) heap.Over(base);
                RunLoad(base, Typical(), false, Steps(IdOrder(), false));
            },
            [&](PPCContext&, uint8_t* base) {
                if (h.heap) heap.Over(base);
                RunLoad(base, Typical(), c.init_native, c.steps);
                EXPECT_EQ(guest::load_be<uint32_t>(base, car_specs::kParamsPointer), kFakeRecord);
            },
            CallStackMask());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(fakes.CallCount(kOperatorNew) - news_before, 2u);
        EXPECT_EQ(fakes.CallCount(kOperatorNewArray) - arrays_before, 2u);
    }
    guest::t_native_switch = keep_before;
}

INSTANTIATE_TEST_SUITE_P(Heaps, LoadOnTheTitlesHeap,
                         testing::Values(HeapCase{"NativeHeapOff", false, false},
                                         HeapCase{"ThreadKeepsTheGamesHeap", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace area_test
