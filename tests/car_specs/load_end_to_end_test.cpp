// The whole start-up load on generated tables: the set-up, the request and
// the archive's deliveries, with the switch off, on, and flipped between any
// two calls, in two delivery orders; and the tables as loaded against the
// records' byte maps.
#include <gtest/gtest.h>

#include <algorithm>

#include "car_specs/flags.h"
#include "load_tables.h"
#include "support/car_tables.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace load_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ct = test_support::car_tables;
using test_support::MakeContext;
using test_support::physics::ConstantSet;

// Runs a whole table load several times from one prepared guest image and checks the memory it
// leaves. Load makes one run on its own copy of that image: set-up, request, then one delivery per
// id in the order given, with the Switching value choosing the flag at each step. The fixture
// holds the starting image, the heap and the generated tables that the runs share. One test
// compares runs with a reference that had the flag off throughout; the other rebuilds the expected
// bytes from the table files and checks them against guest memory.
enum class Switching { kOff, kOn, kFlipped };

struct Loaded {
    GuestImage image;
    uint32_t record;
};

// The order is fixed: the request reads the record that the set-up allocates, and a delivery
// answers a queued request. Because start is only cloned, each run begins from the same words and
// the results can be compared address by address.
Loaded Load(const GuestImage& start, test_support::FreshHeap& heap, const ct::Tables& tables, Switching switching,
            const std::vector<uint32_t>& order) {
    Loaded out{start.Clone(), 0};
    heap.Over(out.image);
    test_support::FakeCallees fakes(out.image);
    ct::FakeArchive archive(fakes, ct::FakeArchive::Delivery::kOnDemand);
    archive.AddTables(tables);
    archive.SetPrepare([](PPCContext& ctx) { ctx.fp_control = test_support::kDefaultFpControl | 0x8040; });
    bool on = switching == Switching::kOn;
    auto next = [&] {
        const bool now = on;
        // The value from before the flip is returned. Under kFlipped the set-up and the request
        // share one switch value, off, and the deliveries then go on, off, on and so forth. In id
        // order 72 loads with the flag on and 83 with it off; in reverse order it is the other way
        // round, so the two orders together load each table under both settings.
        if (switching == Switching::kFlipped) on = !on;
        return now;
    };
    {
        test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), next());
        PPCContext ctx = MakeContext();
        ctx.lr = 0x82106700;
        sub_820C9960(ctx, out.image.base());
        sub_820CC2A8(ctx, out.image.base());
    }
    for (const uint32_t id : order) {
        test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), next());
        EXPECT_TRUE(archive.Deliver(out.image, id)) << id;
    }
    out.record = out.image.Read<uint32_t>(car_specs::kParamsPointer);
    return out;
}

bool Compared(uint32_t address) {
    // Leftover stack words may differ between the two forms without meaning anything, so the
    // 0x10000 bytes below the streaming stack's top are left out too; the top address itself is
    // not in that range.
    return OffStack(address) && !(address >= ct::kStreamingStackTop - 0x10000 && address < ct::kStreamingStackTop);
}

class EndToEnd : public testing::Test {
protected:
    // The members are built before this body runs, in declaration order: heap_ takes start_, so
    // start_ must stay declared above it, and tables_ must exist before its entries are written to
    // the index.
    EndToEnd() {
        test_support::physics::WriteTitleConstants(start_, ConstantSet::kScrambled);
        ct::WriteIndex(start_, tables_.Entries());
        // The callbacks the archive calls through their addresses.
        start_.PlaceInLookupTable(0x820CC248, &sub_820CC248);
        start_.PlaceInLookupTable(0x820CC0A8, &sub_820CC0A8);
        start_.PlaceInLookupTable(0x820CBD90, &sub_820CBD90);
        // This one callback serves the nine ids 74 to 82; 72, 73 and 83 each have their own above.
        start_.PlaceInLookupTable(0x820C9DF0, &sub_820C9DF0);
    }
    ct::Tables tables_ = ct::Generate(ct::Typical());
    GuestImage start_;
    test_support::FreshHeap heap_{start_};
};

TEST_F(EndToEnd, EverySwitchingAndOrderLeavesTheSameWords) {
    std::vector<uint32_t> in_order(12), reversed(12);
    // For k = 0 this puts 72 at in_order[0] and reversed[11], so reversed runs from 83 down to 72.
    for (uint32_t k = 0; k < 12; ++k) in_order[k] = reversed[11 - k] = 72 + k;
    const Loaded reference = Load(start_, heap_, tables_, Switching::kOff, in_order);
    // Without this check and the next, two loads that both stopped early could agree word for word
    // and pass.
    ASSERT_NE(reference.record, 0u);
    EXPECT_EQ(reference.image.Read<uint32_t>(reference.record), 0u);
    for (const auto& order : {in_order, reversed}) {
        for (const Switching switching : {Switching::kOff, Switching::kOn, Switching::kFlipped}) {
            const Loaded loaded = Load(start_, heap_, tables_, switching, order);
            const auto changed = test_support::ChangedAddresses(reference.image, loaded.image, 8, Compared);
            // The message is evaluated only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(changed.empty()) << "switching " << static_cast<int>(switching) << ", order from "
                                         << order[0] << ": first at 0x" << std::hex << changed.front();
        }
    }
}

// The loaded tables as the records' byte maps give them: 72, 73 and 83
// swapped, the part tables as stored.
TEST_F(EndToEnd, TheLoadedTablesFollowTheRecordsByteMaps) {
    std::vector<uint32_t> order(12);
    for (uint32_t k = 0; k < 12; ++k) order[k] = 72 + k;
    const Loaded loaded = Load(start_, heap_, tables_, Switching::kFlipped, order);
    const GuestImage& image = loaded.image;
    const uint32_t k30 = test_support::physics::TitleWordValue(0x82000A30, ConstantSet::kScrambled);
    const uint32_t k34 = test_support::physics::TitleWordValue(0x82000A34, ConstantSet::kScrambled);
    auto bytes = [&](uint32_t address, size_t n) {
        std::vector<uint8_t> out(n);
        for (size_t i = 0; i < n; ++i) out[i] = image.Read<uint8_t>(address + static_cast<uint32_t>(i));
        return out;
    };
    const uint32_t buffer = image.Read<uint32_t>(loaded.record + 4);
    for (uint32_t id = 72; id <= 83; ++id) {
        const auto& file = tables_.File(id);
        const uint32_t at = buffer + tables_.OffsetOf(id);
        EXPECT_EQ(image.Read<uint32_t>(loaded.record + car_specs::tables::AddressWord(id)), at) << id;
        std::vector<uint8_t> expected;
        if (id == 72) {
            // Whole records only: a file of 16864 bytes gives s = 0 and 8432, and an empty file
            // gives no pass at all. The loops for 73 and 83 work the same way.
            for (size_t s = 0; s + 8432 <= file.size(); s += 8432) {
                const auto one = ct::SwappedCarSpec(std::span(file).subspan(s, 8432), k30, k34);
                expected.insert(expected.end(), one.begin(), one.end());
            }
        } else if (id == 73) {
            for (size_t w = 0; w + 48 <= file.size(); w += 48) {
                const auto one = ct::LoadedWheel(std::span(file).subspan(w, 48));
                expected.insert(expected.end(), one.begin(), one.end());
            }
        } else if (id == 83) {
            for (size_t r = 0; r + 40 <= file.size(); r += 40) {
                const auto one = ct::Swapped(std::span(file).subspan(r, 40), ct::Record83Fields());
                expected.insert(expected.end(), one.begin(), one.end());
            }
        } else {
            expected = file;
        }
        // Reading exactly expected.size() bytes keeps the std::mismatch below inside both ranges;
        // an empty table compares equal.
        const auto got = bytes(at, expected.size());
        const auto mismatch = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_TRUE(mismatch.first == got.end())
            << "table " << id << " differs at byte " << (mismatch.first - got.begin());
    }
    // Wheels 0, 0, 1, 1, 1, 4 in the file.
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 60), 6u);
    // The word at 64 + 4 * (n + 1) holds the index of the first wheel numbered n. The first 1 in
    // the list is at index 2, so slot 2 holds 2, and the 4 is at index 5, so slot 5 holds 5.
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 64 + 4 * 1), 0u);
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 64 + 4 * 2), 2u);
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 64 + 4 * 5), 5u);
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 464), 6u);
    EXPECT_EQ(image.Read<uint32_t>(loaded.record + 56), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace load_test
