// The accessors, in each form: addresses from the object's fields and the
// one search, on an object placed with distinct table addresses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tables_fixture.h"

namespace data_tables_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace data_tables;

// Far-apart bases let a wrong answer show which field it came from; an accessor that read the
// wrong one lands in a different 0x4N000000 range.
constexpr uint32_t kItemsAt = 0x41000010;
constexpr uint32_t kTable20At = 0x42000020;
constexpr uint32_t kTable40At = kTable20At + 100;  // right after Twenty()'s five entries
// The extra 8 * t makes the low halves differ as well as the high ones: table 7 sits at
// 0x43070038, not 0x43070000.
constexpr uint32_t Table56At(uint32_t t) { return 0x43000000 + 0x10000 * t + 8 * t; }

class AccessorWorld {
public:
    // Only the 20-byte table gets contents, since the search reads its entries. The other tables
    // are just addresses in the object's fields, which is enough for cases that compare the
    // computed address and never look behind it.
    AccessorWorld() {
        const uint32_t object = world.PlaceObject();
        world.image.Write<uint32_t>(object + kItems, kItemsAt);
        world.image.Write<uint32_t>(object + kTable20, kTable20At);
        world.image.Write<uint32_t>(object + kTable40, kTable40At);
        for (uint32_t t = 0; t < kTable56Count; ++t) world.image.Write<uint32_t>(object + kTables56 + 4 * t, Table56At(t));
        for (uint32_t w = 0; w < Twenty().size(); ++w) world.image.Write<uint32_t>(kTable20At + 4 * w, Twenty()[w]);
    }
    TablesWorld world;
};

struct AddressCase {
    const char* name;
    PPCFunc* accessor;
    uint64_t r3, r4;
    uint32_t expected;
};

// gtest finds this by argument-dependent lookup and prints the case name on failure instead of the
// struct's raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// The index is scaled by the entry size and the sum kept to 32 bits. In the wrapping case
// 0x00200000 * 3008 is 0x178000000; adding 0x41000010 and dropping the carry leaves 0xB9000010.
const AddressCase kAddressCases[] = {
    {"ItemZero", &sub_82117178, 0, 0, kItemsAt},
    {"ItemLast", &sub_82117178, 399, 0, kItemsAt + 399 * 3008},
    {"ItemWrapsModulo2To32", &sub_82117178, 0x00200000, 0, static_cast<uint32_t>(kItemsAt + 0x00200000ull * 3008)},
    {"ItemIgnoresTheUpperHalfOfR3", &sub_82117178, 0xFFFFFFFF00000002ull, 0, kItemsAt + 2 * 3008},
    {"RecordsItemIgnoresR3", &sub_82116DA8, 0xDEADBEEF, 5, kItemsAt + 5 * 3008},
    {"Entry56FirstTable", &sub_82117190, 0, 0, Table56At(0)},
    {"Entry56LastTable", &sub_82117190, 7, 3, Table56At(7) + 3 * 56},
    {"Entry20", &sub_82117210, 4, 0, kTable20At + 4 * 20},
    {"Entry40", &sub_82117228, 2, 0, kTable40At + 2 * 40},
};

class AddressTest : public testing::TestWithParam<std::tuple<bool, AddressCase>> {
protected:
    // Declared before world_, so the form is chosen before the world is built and outlives it.
    FormSwitch form_{std::get<0>(GetParam())};
    AccessorWorld world_;
};

TEST_P(AddressTest, AnswersTheAddressZeroExtended) {
    const AddressCase& c = std::get<1>(GetParam());
    // The whole 64-bit r3 is compared. The wrapped address 0xB9000010 has its top bit set, so a
    // sign-extended answer would fail here.
    EXPECT_EQ(world_.world.Call(c.accessor, c.r3, c.r4), static_cast<uint64_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Accessors, AddressTest, testing::Combine(testing::Values(false, true), testing::ValuesIn(kAddressCases)),
                         [](const testing::TestParamInfo<std::tuple<bool, AddressCase>>& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) ? "_Native" : "_Translated");
                         });

struct FindCase {
    const char* name;
    int32_t a, b;  // item (+8), code (+0)
    // Signed and 64 bits wide so that a miss, -1, becomes all ones when cast for the comparison
    // with r3.
    int64_t expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// Item 7 with code 10 is entry 0, so asking for item 10 with code 7 must miss. The last case
// searches for the end entry's own words, which must end the walk rather than match.
const FindCase kFindCases[] = {
    {"FirstEntry", 7, 10, 0},
    {"SecondEntry", 7, 11, 1},
    {"ItemMatchesButCodeDiffersSkipsToALaterEntry", 9, 10, 3},
    {"NoEntryAnswersMinusOne", 7, 12, -1},
    {"KeysAreNotSwapped", 10, 7, -1},
    {"TheEndEntryIsNotCompared", 0x7E000002, -1, -1},
};

class FindTest : public testing::TestWithParam<std::tuple<bool, FindCase>> {
protected:
    FormSwitch form_{std::get<0>(GetParam())};
    AccessorWorld world_;
};

TEST_P(FindTest, AnswersTheFirstMatchSignExtended) {
    const FindCase& c = std::get<1>(GetParam());
    // The keys go through uint32_t so that a negative one reaches the register zero-extended: -1
    // is passed as 0x00000000FFFFFFFF, while the answer -1 comes back as 64 set bits.
    EXPECT_EQ(world_.world.Call(&sub_821171B0, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)),
              static_cast<uint64_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Find20, FindTest, testing::Combine(testing::Values(false, true), testing::ValuesIn(kFindCases)),
                         [](const testing::TestParamInfo<std::tuple<bool, FindCase>>& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) ? "_Native" : "_Translated");
                         });

class AccessorTest : public testing::TestWithParam<bool> {
protected:
    FormSwitch form_{GetParam()};
    AccessorWorld world_;
    // Must stay after world_, because members are initialized in declaration order and this one
    // binds to a part of it.
    TablesWorld& w_ = world_.world;
};

TEST_P(AccessorTest, IsLoadingWhileAnyLoadIsPending) {
    // A count of 12 still answers 1, and 0x80000000 guards against a signed "greater than zero"
    // test. The all-ones r3 shows that the argument plays no part.
    for (const auto& [pending, loading] : {std::pair{12u, 1u}, {1u, 1u}, {0x80000000u, 1u}, {0u, 0u}}) {
        w_.image.Write<uint32_t>(w_.Object() + kPending, pending);
        EXPECT_EQ(w_.Call(&sub_82117158, 0xFFFFFFFFFFFFFFFFull), loading) << "pending " << pending;
    }
}

TEST_P(AccessorTest, FindOnATableOfItsEndEntryOnlyAnswersMinusOne) {
    // The end entry's +8 word is 7, the item searched for, so comparing it before checking for the
    // end could answer 0.
    for (uint32_t w = 0; w < 5; ++w) w_.image.Write<uint32_t>(kTable20At + 4 * w, w == 0 ? kEndMark : 7);
    EXPECT_EQ(w_.Call(&sub_821171B0, 7, 0xFFFFFFFF), 0xFFFFFFFFFFFFFFFFull);
}

TEST_P(AccessorTest, FindWithoutAnEndEntryStopsAtTheFortyByteTable) {
    // Five entries that match nothing and no end entry before the 40-byte table.
    for (uint32_t w = 0; w < 25; ++w) w_.image.Write<uint32_t>(kTable20At + 4 * w, 3);
    // Read as a 20-byte entry, this would be index 5, one past the five that fit in the 100 bytes
    // between the tables.
    w_.image.Write<uint32_t>(kTable40At + 8, 99);  // would match (99, 3) if the walk ran on
    w_.image.Write<uint32_t>(kTable40At, 3);
    LogCapture log;
    EXPECT_EQ(w_.Call(&sub_821171B0, 99, 3), 0xFFFFFFFFFFFFFFFFull);
}

TEST_P(AccessorTest, FindOverAnEmptyTableAnswersMinusOneWithoutReadingTheFortyByteTable) {
    // An empty 20-byte resource places both tables at one address; the
    // 40-byte table's first entry would match (99, 3) read as a 20-byte one.
    w_.image.Write<uint32_t>(w_.Object() + kTable20, kTable40At);
    w_.image.Write<uint32_t>(kTable40At, 3);
    w_.image.Write<uint32_t>(kTable40At + 8, 99);
    LogCapture log;
    // An answer of 0 would mean that an entry was read before the bound was checked.
    EXPECT_EQ(w_.Call(&sub_821171B0, 99, 3), 0xFFFFFFFFFFFFFFFFull);
}

INSTANTIATE_TEST_SUITE_P(Forms, AccessorTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_tables_test
