// Both forms leave every guest byte, r3, f1 and the flush bits alike: over a
// whole load, and call by call over delivered (still little-endian) tables.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/differential.h"
#include "tables_fixture.h"

namespace data_tables_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace data_tables;

TEST(BothFormsTest, AWholeLoadLeavesTheSameGuestMemory) {
    TablesWorld world;
    EXPECT_SAME_FORMS(world.image, world.ctx, &CreateAndLoad, FLAGS_native_data_tables_storage_());
}

TEST(BothFormsTest, AWholeLoadOfTablesWithoutEndEntriesLeavesTheSameGuestMemory) {
    TablesWorld world;
    // Every table cut before its end entry.
    for (uint32_t id : {kTable20Id, kTable40Id, kShippedTable56Ids[0], kShippedTable56Ids[7]}) {
        std::vector<uint8_t>& bytes = world.archive[id];
        bytes.resize(bytes.size() - 12);
    }
    EXPECT_SAME_FORMS(world.image, world.ctx, &CreateAndLoad, FLAGS_native_data_tables_storage_());
}

TEST(BothFormsTest, AWholeLoadWithAnEmptyTwentyByteTableLeavesTheSameGuestMemory) {
    TablesWorld world;
    world.archive[kTable20Id] = std::vector<uint8_t>();  // no bytes at all: both tables at one address
    EXPECT_SAME_FORMS(world.image, world.ctx, &CreateAndLoad, FLAGS_native_data_tables_storage_());
    EXPECT_EQ(world.Field(kTable20), world.Field(kTable40));
}

// Guest addresses of the delivered tables and the object in the call cases.
constexpr uint32_t kTable20At = test_support::kScratch + 0x2000;
constexpr uint32_t kTable40At = kTable20At + 100;
constexpr uint32_t kTable56At = test_support::kScratch + 0x3000;
constexpr uint32_t kItemsAt = test_support::kScratch + 0x8000;

struct CallCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, r4, r5, r6;
    uint32_t fp_control = test_support::kDefaultFpControl;
    uint32_t table20 = kTable20At;  // where the object places the 20-byte table
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

const CallCase kCallCases[] = {
    {"SwapWord", &sub_820C97D8, kTable20At + 8, 0, 0, 0},
    {"SwapWordAcrossTheTop", &sub_820C97D8, 0xFFFFFFFD, 0, 0, 0},
    {"Entry20Swap", &sub_82111AE0, kTable20At, 0, 0, 0},
    {"Entry56Swap", &sub_82111B30, kTable56At, 0, 0, 0},
    {"Entry40Swap", &sub_821128E0, kTable40At, 0, 0, 0},
    {"OnItemsLoaded", &sub_821170D8, 1, kItemsAt, 3008 * 400, 0},  // r6 set per case below
    {"OnLoaded84", &sub_821170C0, 2, 0, 40, 0},
    {"On56Loaded", &sub_821170F0, 3, kTable56At, 2 * 56, kTable56At},
    {"On20Loaded", &sub_82116FF0, 4, kTable20At, 100, kTable20At},
    {"On40Loaded", &sub_82117058, 5, kTable40At, 120, kTable40At},
    {"On40LoadedCutShort", &sub_82117058, 5, kTable40At, 70, kTable40At},
    {"On20LoadedWithFlushModeSet", &sub_82116FF0, 4, kTable20At, 100, kTable20At, 0x9FC0},
    {"On56LoadedNearTheTop", &sub_821170F0, 3, 0xFFFFFF00, 0x1000, 0xFFFFFF00},
    {"IsLoading", &sub_82117158, 0, 0, 0, 0},
    {"Item", &sub_82117178, 399, 0, 0, 0},
    {"RecordsItem", &sub_82116DA8, 0xDEADBEEF, 17, 0, 0},
    {"Entry56", &sub_82117190, 6, 9, 0, 0},
    {"Entry20", &sub_82117210, 3, 0, 0, 0},
    {"Entry40", &sub_82117228, 0xFFFFFFFF, 0, 0, 0},
    {"Find20Match", &sub_821171B0, 9, 10, 0, 0},
    {"Find20Miss", &sub_821171B0, 9, 11, 0, 0, 0x9FC0},
    // An empty 20-byte table at the 40-byte table's second entry, whose words
    // +0 and +8 are the keys.
    {"Find20OverAnEmptyTable", &sub_821171B0, 0x40000102, 0x40000100, 0, 0, test_support::kDefaultFpControl,
     kTable40At + 40},
};

class CallBothFormsTest : public testing::TestWithParam<CallCase> {
protected:
    CallBothFormsTest() {
        // Twenty() and Forty() already swapped (as read after their load),
        // a 56-byte table still as delivered, and an object that names them.
        const uint32_t object = world_.PlaceObject();
        for (uint32_t w = 0; w < Twenty().size(); ++w) world_.image.Write<uint32_t>(kTable20At + 4 * w, Twenty()[w]);
        for (uint32_t w = 0; w < Forty().size(); ++w) world_.image.Write<uint32_t>(kTable40At + 4 * w, Forty()[w]);
        std::vector<uint32_t> fifty_six = EntryWords(14, 0x560000);
        const std::vector<uint32_t> end = EntryWords(14, 0x5E0000, true, kEntry56EndWord);
        fifty_six.insert(fifty_six.end(), end.begin(), end.end());
        world_.image.WriteBytes(kTable56At, LittleEndian(fifty_six));
        world_.image.WriteBytes(0xFFFFFF00, LittleEndian(EntryWords(64, 0x0F000000)));
        world_.image.Write<uint32_t>(object + kPending, 9);
        world_.image.Write<uint32_t>(object + kItems, kItemsAt);
        world_.image.Write<uint32_t>(object + kTable20, kTable20At);
        world_.image.Write<uint32_t>(object + kTable40, kTable40At);
        for (uint32_t t = 0; t < kTable56Count; ++t) world_.image.Write<uint32_t>(object + kTables56 + 4 * t, kTable56At + 0x100 * t);
        object_ = object;
    }

    TablesWorld world_;
    uint32_t object_ = 0;
};

TEST_P(CallBothFormsTest, LeavesTheSameWordsAndR3) {
    const CallCase& c = GetParam();
    PPCContext ctx = world_.ctx;
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    ctx.r6 = c.function == &sub_821170D8 ? object_ : c.r6;
    ctx.fp_control = c.fp_control;
    world_.image.Write<uint32_t>(object_ + kTable20, c.table20);
    if (c.table20 != kTable20At) world_.image.Write<uint32_t>(object_ + kTable40, c.table20);
    EXPECT_SAME_FORMS(world_.image, ctx, c.function, FLAGS_native_data_tables_storage_());
}

INSTANTIATE_TEST_SUITE_P(Calls, CallBothFormsTest, testing::ValuesIn(kCallCases),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_tables_test
