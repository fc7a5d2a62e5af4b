// The handlers' overrides: RaceFlow::OnEnd's native frees the table through
// the native heap layer and hands a table it refuses to the translated
// CarInputs::Destroy; the adapters of the handlers that reach the pads clear
// the flush bits before their natives.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "handlers_fixture.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/race_image.h"
#include "track_collision/flags.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace rd = race_data;
namespace ci = race_data::car_input;

std::string Name(const testing::TestParamInfo<Handler>& info) {
    std::string name = Info(info.param).name;
    return name.substr(name.find("::") + 2);
}

void TableOfHeapBlocks(uint8_t* base) {
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        guest::store_be<uint32_t>(base, rd::kCarInputTable + 4 * k, memory::crt::OperatorNew(base, ci::kSize).value());
}

struct EndCase {
    const char* name;
    bool native;
    bool foreign_block;  // slot 3 names a block of the title's heap
    bool title_frees;    // the title's free takes all seven
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class OnEnd : public testing::TestWithParam<EndCase> {};

TEST_P(OnEnd, FreesTheTableThroughTheLayerOrTheTitlesFree) {
    const EndCase& c = GetParam();
    const GuestImage image = tf::MakeRaceFlowImage({});
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    TableOfHeapBlocks(image.base());
    if (c.foreign_block) image.Write<uint32_t>(rd::kCarInputTable + 4 * 3, race::kArenaBase);
    std::vector<uint32_t> table;
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) table.push_back(image.Read<uint32_t>(rd::kCarInputTable + 4 * k));

    const PPCContext after = RunHandler(Handler::kOnEnd, c.native ? Form::kNative : Form::kTranslated, image);

    EXPECT_EQ(arena.Frees(), c.title_frees ? table : std::vector<uint32_t>{});
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        if (table[k] != race::kArenaBase) {
            EXPECT_EQ(memory::IsHeapBlock(table[k]), c.title_frees) << "slot " << k;
        }
    if (!c.title_frees) {
        EXPECT_EQ(after.r3, table[6]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, OnEnd,
    testing::Values(EndCase{"TheNativeFreesBlocksOfTheLayerItself", true, false, false},
                    EndCase{"TheTranslatedFormFreesThemThroughTheTitlesFree", false, false, true},
                    EndCase{"AForeignBlockLeavesAllSevenToTheTitlesFree", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class PadHandlerFlushBits : public testing::TestWithParam<Handler> {};

// The adapters of the handlers that reach the pads turn flush mode off
// before their natives, also where nothing beneath would: no racers, and
// the racer count read without its override's clear (native_collision_world
// off). How the other adapters leave the bits is compared with the
// translated handlers in handlers_forms_test.cpp.
TEST_P(PadHandlerFlushBits, TheAdapterClearsThemWhereNoCalleeWould) {
    const GuestImage image = tf::MakeRaceFlowImage({});
    test_support::ScopedSwitch collision(FLAGS_native_collision_world_storage_(), false);
    PPCContext ctx = HandlerContext();
    ctx.fp_control = test_support::kDefaultFpControl | guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    const PPCContext after = RunHandler(GetParam(), Form::kNative, image, ctx);
    const uint32_t host = _mm_getcsr();
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(after.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(host & guest::kFlushBits, 0u);
}

std::vector<Handler> ClearingFirst() {
    std::vector<Handler> handlers;
    for (const Handler handler : {Handler::kOnSetUp, Handler::kOnEnd, Handler::kOnHold, Handler::kOnState7,
                                  Handler::kOnState16, Handler::kOnState22, Handler::kOnState23, Handler::kOnState34})
        if (Info(handler).clears_flush_bits) handlers.push_back(handler);
    return handlers;
}

INSTANTIATE_TEST_SUITE_P(Handlers, PadHandlerFlushBits, testing::ValuesIn(ClearingFirst()), Name);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
