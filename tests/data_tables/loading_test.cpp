// Creating the data tables and loading their twelve resources, in each form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tables_fixture.h"

namespace data_tables_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace data_tables;

// Each test gets its own world, whose fake archive serves a request before the request returns.
// Once CreateAndLoad is back, the load is finished and no waiting is needed.
class LoadingTest : public testing::TestWithParam<bool> {
protected:
    FormSwitch form_{GetParam()};
    TablesWorld world_;

    // Copies raw guest bytes with no change of byte order, so the result can be compared directly
    // with what the archive stores.
    std::vector<uint8_t> Bytes(uint32_t address, size_t size) const {
        std::vector<uint8_t> out(size);
        std::memcpy(out.data(), world_.base() + address, size);
        return out;
    }
    // The words of a table as the guest reads them (big-endian).
    std::vector<uint32_t> Words(uint32_t address, size_t count) const {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < count; ++i) out.push_back(world_.Word(address + 4 * static_cast<uint32_t>(i)));
        return out;
    }
    // Decodes the stored little-endian bytes into values. After the swap the guest must read these
    // same values as big-endian words, so the result compares directly with Words().
    std::vector<uint32_t> Shipped56(uint32_t t) const {
        const std::vector<uint8_t>& bytes = world_.archive.at(kShippedTable56Ids[t]);
        std::vector<uint32_t> words(bytes.size() / 4);
        for (size_t i = 0; i < words.size(); ++i) std::memcpy(&words[i], &bytes[4 * i], 4);  // host is little-endian
        return words;
    }
};

TEST_P(LoadingTest, EveryResourceArrivesInItsPlaceInOneBlock) {
    world_.CreateAndLoad();

    // Creation sets the count to twelve, and each of the twelve callbacks takes one off.
    EXPECT_EQ(world_.Field(kPending), 0u);
    EXPECT_EQ(world_.Field(kItemCount), kLoadedItemCount);
    EXPECT_EQ(world_.Call(&sub_82117158), 0u) << "IsLoading";
    // Each request's answer overwrites the one before it, so the ticket of resource 96 remains: 2
    // * 96 + 1 = 193.
    EXPECT_EQ(world_.Field(kTicket), TicketFor(kTable40Id)) << "the last request's ticket";

    // Back to back in the block: 94, 84, the eight tables, 95, 96.
    uint32_t at = world_.Field(kBlock);
    EXPECT_NE(at, 0u);
    // Checks one field against the running address, then moves that address on by the resource's
    // stored size. Calls must therefore follow the order of the block, and a gap or padding
    // between two resources would fail the next check.
    auto expect_at = [&](uint32_t field, uint32_t id) {
        EXPECT_EQ(world_.Field(field), at) << "resource " << id;
        at += static_cast<uint32_t>(world_.archive.at(id).size());
    };
    expect_at(kItems, kItemsId);
    expect_at(kResource84, kResource84Id);
    for (uint32_t t = 0; t < kTable56Count; ++t) expect_at(kTables56 + 4 * t, kShippedTable56Ids[t]);
    expect_at(kTable20, kTable20Id);
    expect_at(kTable40, kTable40Id);
}

// Untouched resources are compared as raw bytes and swapped tables as guest words; one kind of
// comparison for both would not show which resources were swapped.
TEST_P(LoadingTest, TablesBecomeBigEndianWhileItemsAndResource84StayAsStored) {
    world_.CreateAndLoad();

    EXPECT_EQ(Bytes(world_.Field(kItems), kLoadedItemCount * kItemSize), world_.archive.at(kItemsId));
    EXPECT_EQ(Bytes(world_.Field(kResource84), 40), world_.archive.at(kResource84Id));
    for (uint32_t t = 0; t < kTable56Count; ++t) {
        const std::vector<uint32_t> shipped = Shipped56(t);
        EXPECT_EQ(Words(world_.Field(kTables56 + 4 * t), shipped.size()), shipped) << "56-byte table " << t;
    }
    EXPECT_EQ(Words(world_.Field(kTable20), Twenty().size()), Twenty());
    EXPECT_EQ(Words(world_.Field(kTable40), Forty().size()), Forty());
}

TEST_P(LoadingTest, RequestsTwelveResourcesWithTheirCallbacksAndUserWords) {
    world_.CreateAndLoad();
    const uint32_t object = world_.Object();

    struct Expected {
        uint32_t id, field, callback;
        bool user_is_object;
    };
    // The order of this list is the order of the requests, since entry i is compared with call i.
    // The first two callbacks get the object as user word; the table callbacks get their own
    // destination.
    std::vector<Expected> expected = {{kItemsId, kItems, kOnItemsLoaded, true},
                                      {kResource84Id, kResource84, kOnLoaded84, true}};
    for (uint32_t t = 0; t < kTable56Count; ++t)
        expected.push_back({kShippedTable56Ids[t], kTables56 + 4 * t, kOn56Loaded, false});
    expected.push_back({kTable20Id, kTable20, kOn20Loaded, false});
    expected.push_back({kTable40Id, kTable40, kOn40Loaded, false});

    const auto calls = world_.fakes.CallsTo(kResourceById);
    // Has to be an ASSERT: the loop below indexes the expected list by call number, and a surplus
    // call would read past its end.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        const PPCContext& c = calls[i].at_entry;
        // Read after the load, so this also requires that the object's field still names the
        // address the request was given.
        const uint32_t destination = world_.Field(expected[i].field);
        SCOPED_TRACE(testing::Message() << "request " << i << ", resource " << expected[i].id);
        // Guest registers are 64 bits wide, and only the low word holds the argument.
        EXPECT_EQ(static_cast<uint32_t>(c.r3), expected[i].id);
        EXPECT_EQ(static_cast<uint32_t>(c.r4), destination);
        EXPECT_EQ(static_cast<uint32_t>(c.r5), expected[i].callback);
        EXPECT_EQ(static_cast<uint32_t>(c.r6), expected[i].user_is_object ? object : destination);
        EXPECT_EQ(static_cast<uint32_t>(c.r7), 0u) << "loose-file offset";
        EXPECT_EQ(static_cast<uint32_t>(c.r8), 0u) << "size";
    }
}

TEST_P(LoadingTest, AResourceThatNeverArrivesKeepsTheTablesLoading) {
    // Table 3 is resource 45. Its bytes are still copied in, but its callback does not run, so
    // eleven of twelve arrivals are counted and 1 remains.
    world_.never_arrive = {kShippedTable56Ids[3]};
    world_.CreateAndLoad();

    EXPECT_EQ(world_.Field(kPending), 1u);
    EXPECT_EQ(world_.Call(&sub_82117158), 1u) << "IsLoading";
}

INSTANTIATE_TEST_SUITE_P(Forms, LoadingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

// Creation and destruction have no native form.
class CreationTest : public testing::Test {
protected:
    // With no FormSwitch here, the native flag stays as the process has it.
    TablesWorld world_;
};

// Only creation runs, so no callback has lowered the pending count or set the item count. The
// total covers every archive entry; its eight 56-byte tables alone take (2 + 3 + ... + 9) * 56 =
// 2464 bytes, end entries included.
TEST_F(CreationTest, TheBlockHoldsExactlyTheResourcesTotal) {
    sub_82116DB0(world_.ctx, world_.base());
    uint64_t total = 0;
    for (const auto& [id, bytes] : world_.archive) total += bytes.size();

    const auto news = world_.fakes.CallsTo(kOperatorNew);
    ASSERT_EQ(news.size(), 2u) << "the object, then the block";
    EXPECT_EQ(static_cast<uint32_t>(news[0].at_entry.r3), kObjectSize);
    EXPECT_EQ(static_cast<uint64_t>(static_cast<uint32_t>(news[1].at_entry.r3)), total) << "the archive cuts reads to the resource size";
    EXPECT_EQ(world_.Field(kPending), kResourceCount);
    EXPECT_EQ(world_.Field(kItemCount), 0u);
    // Two passes over twelve resources make 24 size queries: the first adds up the block, the
    // second gives each resource its address.
    EXPECT_EQ(world_.fakes.CallsTo(kResourceSize).size(), 2 * kResourceCount) << "measured, then placed";
}

TEST_F(CreationTest, DestroyFreesTheBlockThenTheObjectAndKeepsThePointerWord) {
    sub_82116DB0(world_.ctx, world_.base());
    // Both addresses are taken before the destroy call, while the object is still valid to read.
    // The block must be freed first because its address is held in the object.
    const uint32_t object = world_.Object();
    const uint32_t block = world_.Field(kBlock);
    sub_82116FB0(world_.ctx, world_.base());

    const auto deletes = world_.fakes.CallsTo(kOperatorDelete);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(deletes[0].at_entry.r3), block);
    EXPECT_EQ(static_cast<uint32_t>(deletes[1].at_entry.r3), object);
    // The pointer word still holds the freed object's address afterwards, so a non-zero word does
    // not prove that the tables exist.
    EXPECT_EQ(world_.Object(), object);
}

// Neither creation nor PlaceObject has run, so there is no object and no block to free.
TEST_F(CreationTest, DestroyWithoutTablesFreesNothing) {
    sub_82116FB0(world_.ctx, world_.base());
    EXPECT_TRUE(world_.fakes.CallsTo(kOperatorDelete).empty());
}

using CreationDeathTest = CreationTest;

TEST_F(CreationDeathTest, ATotalOfZeroStopsInsteadOfMeasuringForever) {
    for (const auto& [id, bytes] : world_.archive) world_.size_override[id] = 0;
    // googletest runs the statement in a child process, which dies there, and matches the text
    // against its error output; the world in this process is unchanged.
    EXPECT_DEATH(sub_82116DB0(world_.ctx, world_.base()),
                 "DataTables::Create stops: the twelve resources measure 0 bytes; no block can be placed");
}

TEST_F(CreationDeathTest, SizesBeyondOneGuestBlockStopWithoutWrapping) {
    // Twelve sizes whose 32-bit sum wraps to a small number.
    for (const auto& [id, bytes] : world_.archive) world_.size_override[id] = 0x40000000;
    // Eleven sizes of 0x40000000 and this one add up to 0x2C0001000, the 11811164160 of the
    // message. The low 32 bits alone are 0xC0001000, so the sum has to be kept in a wider type.
    world_.size_override[kTable40Id] = 0x00001000;
    EXPECT_DEATH(sub_82116DB0(world_.ctx, world_.base()),
                 "DataTables::Create stops: the twelve resources measure 11811164160 bytes, more than one guest "
                 "block can hold");
}

TEST_F(CreationDeathTest, ARefusedBlockStops) {
    // The 64-byte object stays below this limit and is granted; the block, with more than 2464
    // bytes of tables, is the first allocation refused.
    world_.refuse_from = 1024;
    EXPECT_DEATH(sub_82116DB0(world_.ctx, world_.base()), "DataTables::Create stops: operator new refused a block of");
}

TEST_F(CreationDeathTest, ARefusedObjectStops) {
    // Every non-empty allocation is refused, so creation stops at its first one, the object.
    world_.refuse_from = 1;
    EXPECT_DEATH(sub_82116DB0(world_.ctx, world_.base()),
                 "DataTables::Create stops: operator new refused the 64-byte object");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_tables_test
