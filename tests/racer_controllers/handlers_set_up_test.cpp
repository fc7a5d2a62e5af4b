// RaceFlow::OnSetUp: the native takes the seven car inputs from the native
// heap layer and declines, leaving the table alone, when the layer does not
// serve the thread or refuses a block (those it had obtained given back in
// order); the translated function then builds the table through the title's
// operator new. With the stage copy hidden (--debug_hide) both forms of
// OnSetUp, OnState16, OnState22 and OnState23 test the type the guest stack
// holds where each handler's copy would have gone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/thread_switch.h"
#include "handlers_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

// The native heap layer's operator new and operator delete, seen by this
// suite (qel_interpose in CMakeLists.txt). While a script is set, the call
// numbered `refuse` (from 0) is refused and the table is noted as it stood
// then.
struct AllocatorScript {
    int refuse = -1;
    int calls = 0;
    std::vector<uint32_t> obtained;
    std::vector<uint32_t> deleted;
    std::array<uint32_t, race_data::car_input::kTableSlots> table_at_refusal{};
};
AllocatorScript* g_script = nullptr;

}  // namespace QEL_TEST_UNIT
}  // namespace

extern "C" std::optional<uint32_t> __real__ZN6memory3crt11OperatorNewEPhj(uint8_t* base, uint32_t size);
extern "C" std::optional<uint32_t> __wrap__ZN6memory3crt11OperatorNewEPhj(uint8_t* base, uint32_t size) {
    if (QEL_TEST_UNIT::g_script == nullptr) return __real__ZN6memory3crt11OperatorNewEPhj(base, size);
    if (QEL_TEST_UNIT::g_script->calls++ == QEL_TEST_UNIT::g_script->refuse) {
        for (uint32_t k = 0; k < QEL_TEST_UNIT::g_script->table_at_refusal.size(); ++k)
            QEL_TEST_UNIT::g_script->table_at_refusal[k] = guest::load_be<uint32_t>(base, race_data::kCarInputTable + 4 * k);
        return std::nullopt;
    }
    const std::optional<uint32_t> block = __real__ZN6memory3crt11OperatorNewEPhj(base, size);
    if (block) QEL_TEST_UNIT::g_script->obtained.push_back(*block);
    return block;
}

extern "C" bool __real__ZN6memory3crt14OperatorDeleteEj(uint32_t address);
extern "C" bool __wrap__ZN6memory3crt14OperatorDeleteEj(uint32_t address) {
    if (QEL_TEST_UNIT::g_script != nullptr) QEL_TEST_UNIT::g_script->deleted.push_back(address);
    return __real__ZN6memory3crt14OperatorDeleteEj(address);
}

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace rd = race_data;
namespace ci = race_data::car_input;
namespace mo = ::race_flow::module;

class ScriptedAllocator {
public:
    explicit ScriptedAllocator(int refuse) {
        script_.refuse = refuse;
        ::QEL_TEST_UNIT::g_script = &script_;
    }
    ~ScriptedAllocator() { ::QEL_TEST_UNIT::g_script = nullptr; }
    ScriptedAllocator(const ScriptedAllocator&) = delete;
    ScriptedAllocator& operator=(const ScriptedAllocator&) = delete;
    const ::QEL_TEST_UNIT::AllocatorScript* operator->() const { return &script_; }

private:
    ::QEL_TEST_UNIT::AllocatorScript script_;
};

constexpr uint32_t kTablePattern = 0x5A5A0000u;  // + slot

void FillTable(const GuestImage& image) {
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) image.Write<uint32_t>(rd::kCarInputTable + 4 * k, kTablePattern + k);
}

std::vector<uint32_t> Table(const GuestImage& image) {
    std::vector<uint32_t> table;
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) table.push_back(image.Read<uint32_t>(rd::kCarInputTable + 4 * k));
    return table;
}

std::vector<uint32_t> ArenaBlocks(const race::RaceArena& arena) {
    std::vector<uint32_t> blocks;
    for (const auto& allocation : arena.Allocations()) {
        EXPECT_EQ(allocation.size, ci::kSize);
        blocks.push_back(allocation.address);
    }
    return blocks;
}

// The sixth of the native's allocations refused: the five it obtained are
// given back in the order obtained, nothing was stored in the table, and the
// translated OnSetUp takes all seven from the title's operator new, then
// sets the held-start bit as ever.
TEST(OnSetUp, ARefusedSixthBlockGivesTheFiveBackAndLeavesTheTableToTheTranslatedForm) {
    const GuestImage image = tf::MakeRaceFlowImage({.origin = 1, .stage_type = 0});
    FillTable(image);
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    const ScriptedAllocator allocator(5);

    const PPCContext after = RunHandler(Handler::kOnSetUp, Form::kNative, image);

    EXPECT_EQ(allocator->calls, 6);
    ASSERT_EQ(allocator->obtained.size(), 5u);
    EXPECT_EQ(allocator->deleted, allocator->obtained);
    for (const uint32_t block : allocator->obtained) EXPECT_FALSE(memory::IsHeapBlock(block));
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) EXPECT_EQ(allocator->table_at_refusal[k], kTablePattern + k);
    const std::vector<uint32_t> blocks = ArenaBlocks(arena);
    EXPECT_EQ(blocks.size(), ci::kTableSlots);
    EXPECT_EQ(Table(image), blocks);
    EXPECT_EQ(image.Read<uint32_t>(tf::kModule + mo::kFlags), mo::kHeldStart);
    EXPECT_EQ(after.r3, 0u);
}

// The first block refused: nothing to give back.
TEST(OnSetUp, ARefusedFirstBlockGivesNothingBack) {
    const GuestImage image = tf::MakeRaceFlowImage({});
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    const ScriptedAllocator allocator(0);
    RunHandler(Handler::kOnSetUp, Form::kNative, image);
    EXPECT_EQ(allocator->calls, 1);
    EXPECT_TRUE(allocator->deleted.empty());
    EXPECT_EQ(Table(image), ArenaBlocks(arena));
}

struct UnservedCase {
    const char* name;
    bool native_heap;
    bool keeps_own_heap;
};

void PrintTo(const UnservedCase& c, std::ostream* os) { *os << c.name; }

class Unserved : public testing::TestWithParam<UnservedCase> {};

// Without the native heap layer for the thread the native asks it for
// nothing and the translated OnSetUp runs.
TEST_P(Unserved, TheTranslatedOnSetUpTakesTheTitlesBlocks) {
    const GuestImage image = tf::MakeRaceFlowImage({.origin = 6, .stage_type = 1});
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    test_support::ScopedSwitch native_heap(FLAGS_native_heap_storage_(), GetParam().native_heap);
    if (GetParam().keeps_own_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    const ScriptedAllocator allocator(-1);
    RunHandler(Handler::kOnSetUp, Form::kNative, image);
    guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap);
    EXPECT_EQ(allocator->calls, 0);
    const std::vector<uint32_t> blocks = ArenaBlocks(arena);
    EXPECT_EQ(blocks.size(), ci::kTableSlots);
    EXPECT_EQ(Table(image), blocks);
    EXPECT_EQ(image.Read<uint32_t>(tf::kModule + mo::kFlags), mo::kHeldStart);
}

INSTANTIATE_TEST_SUITE_P(Handlers, Unserved,
                         testing::Values(UnservedCase{"NativeHeapOff", false, false},
                                         UnservedCase{"TheThreadKeepsTheGamesOwnHeap", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --debug_hide for the length of a test, read again by the draw steps.
class HiddenStageCopy {
public:
    HiddenStageCopy() : hide_(FLAGS_debug_hide_storage_(), "820FFD88") { debug::ResetDrawStepsForTesting(); }
    ~HiddenStageCopy() { debug::ResetDrawStepsForTesting(); }

private:
    test_support::ScopedText hide_;
};

struct StaleCase {
    const char* name;
    uint32_t stage_type;  // the current stage's, which the hidden copy does not bring
    uint32_t stale;       // what the stack holds at the copy's first word
    bool held;            // the stale word is type 1
};

struct HiddenParam {
    Handler handler;
    StaleCase c;
};

void PrintTo(const HiddenParam& p, std::ostream* os) { *os << Info(p.handler).name << ": " << p.c.name; }

constexpr uint32_t kCar = 2;  // one AI car, entry flags 0

using Drives = std::vector<std::pair<uint32_t, uint32_t>>;  // {vehicle, hold}

// What the handler did with a held start, seen as in handlers_start_test.cpp:
// OnSetUp's bit; OnState16 holds the car or clears its input; OnState22
// holds it (AllByAi) or races it (its entry lacks 0x4000); OnState23 holds
// it (PlayersAndAi: its entry lacks 0x10) or races it.
void ExpectHeldStart(Handler handler, bool held, const GuestImage& image, const Drives& drives) {
    switch (handler) {
        case Handler::kOnSetUp:
            EXPECT_EQ(image.Read<uint32_t>(tf::kModule + mo::kFlags), held ? mo::kHeldStart : 0u);
            EXPECT_TRUE(drives.empty());
            break;
        case Handler::kOnState16:
            EXPECT_EQ(drives, (held ? Drives{{kCar, 1}} : Drives{}));
            break;
        default:
            EXPECT_EQ(drives, (Drives{{kCar, held ? 1u : 0u}}));
            break;
    }
}

class HiddenCopy : public testing::TestWithParam<HiddenParam> {};

// An online race, so the held start hangs on the copy's type; the copy's
// first word lies at the handler's own frame + 80.
TEST_P(HiddenCopy, BothFormsTestTheWordTheStackHolds) {
    const StaleCase& c = GetParam().c;
    const Handler handler = GetParam().handler;
    const HiddenStageCopy hidden;
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const GuestImage image =
            tf::MakeRaceFlowImage({.racers = {{.vehicle = kCar}}, .origin = 6, .stage_type = c.stage_type});
        const uint32_t copy = kEntryR1 - Info(handler).frame + ::race_flow::frame::kStageCopy;
        for (uint32_t at = kEntryR1 - 0x400; at < kEntryR1; at += 4) image.Write<uint32_t>(at, 0xDEAD0000u | at);
        image.Write<uint32_t>(copy, c.stale);
        test_support::FreshHeap heap(image);
        test_support::FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        RunHandler(handler, form, image);
        Drives drives;
        for (const auto& drive : ai.Drives()) drives.emplace_back(drive.vehicle, drive.hold);
        ExpectHeldStart(handler, c.held, image, drives);
        EXPECT_EQ(image.Read<uint32_t>(copy), c.stale);
        EXPECT_EQ(image.Read<uint32_t>(copy + 4), 0xDEAD0000u | (copy + 4));
    }
}

std::vector<HiddenParam> HiddenParams() {
    const StaleCase cases[] = {
        {"WhereAStaleType1HoldsTheStartOfAStageOfType0", 0, 1, true},
        {"WhereAStalePatternDoesNotHoldTheStartOfAStageOfType1", 1, 0x0BADF00Du, false},
    };
    std::vector<HiddenParam> params;
    for (const Handler handler : {Handler::kOnSetUp, Handler::kOnState16, Handler::kOnState22, Handler::kOnState23})
        for (const StaleCase& c : cases) params.push_back({handler, c});
    return params;
}

INSTANTIATE_TEST_SUITE_P(Handlers, HiddenCopy, testing::ValuesIn(HiddenParams()), [](const auto& info) {
    const std::string name = Info(info.param.handler).name;
    return name.substr(name.find("::") + 2) + info.param.c.name;
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
