// The search over light sets as the area lights build them from a read: a
// set kept by the build's check is searched; a set that fails the check
// (its offsets, a group table's groups or a group's lights past the read,
// or a group table where a set belongs) leaves the object's +80 at 0, and
// the search then finds no lights and writes nothing but its own frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "course_lights/light_world.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/course_scenery.h"
#include "support/differential.h"
#include "support/packed_table.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;
namespace cl = course_lights;
namespace po = course_scenery::pool_object;
using test_support::PackedTable;
using test_support::physics::TitleWordValue;

constexpr uint32_t kOnLoaded = 0x820F1C30u;  // AreaLights::OnLoaded
constexpr uint32_t kRead = 0x48200000u;      // the object's data area

void PutLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
}
void PutBe(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
}

class AreaLightSets : public ::testing::TestWithParam<ConstantSet> {
protected:
    LightWorld w{GetParam()};
    uint32_t Object() const { return w.layout.objects; }

    // The read (a packed table whose entry 0 is `set`) completed into the
    // object's data area.
    void Complete(const std::vector<uint8_t>& set) {
        PackedTable read;
        read.Add(set);
        w.image.WriteBytes(kRead, read.Bytes());
        w.image.Write<uint32_t>(Object() + po::kData, kRead);
        w.image.Write<uint32_t>(Object() + cl::kObjectLights, 0);  // as the load leaves it
        w.image.Write<uint32_t>(Object() + po::kFlags, po::kInUse | po::kPending);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x55;
        ctx.r4 = kRead;
        ctx.r5 = read.Size();
        ctx.r6 = Object();
        ctx.lr = 0x82100004u;
        __imp__sub_820F1C30(ctx, w.image.base());
        set_at_ = kRead + read.OffsetOf(0);
    }
    uint32_t set_at_ = 0;
};

TEST_P(AreaLightSets, OnlyASetInsideItsReadIsSearched) {
    const Light a = At(1, 0, 0), b = At(2, 0, 0);
    const LightSet set{{GroupTable{{{b, a}, {b}}}, GroupTable{{{a}}}}};
    const std::vector<uint8_t> good = SetBytes(set);
    // Offsets within the set's bytes: the second table's offset word, the
    // first table's group count, its first and second groups' light counts.
    const uint32_t second_offset = 8;
    const uint32_t first_table = good[4] | good[5] << 8 | good[6] << 16 | good[7] << 24;
    const uint32_t first_count = first_table + cl::group_table::kCount;
    const uint32_t second_group_count = first_table + cl::group_table::kLights + 2 * cl::light::kSize +
                                        cl::group_table::kGroupCount;
    struct Case {
        std::string name;
        std::vector<uint8_t> set;
        bool kept;
    };
    auto mutated = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    std::vector<uint8_t> group_table_only(good.begin() + first_table, good.end());
    const std::vector<Case> cases = {
        {"the set as built", good, true},
        {"a set count past the read", mutated([](auto& s) { PutLe(s, 0, 0x7FFFFFFFu); }), false},
        {"an entry offset past the read", mutated([&](auto& s) { PutLe(s, second_offset, 0xFFFFFFF0u); }), false},
        {"a group count past the read", mutated([&](auto& s) { PutBe(s, first_table, 9); }), false},
        {"a first group's lights past the read", mutated([&](auto& s) { PutBe(s, first_count, 0x01000000u); }),
         false},
        {"a later group's lights past the read",
         mutated([&](auto& s) { PutBe(s, second_group_count, 0xFFFFFFFFu); }), false},
        {"a group table where the set belongs", group_table_only, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Build({LightSet{}});  // one entry, its object at Object()
        Complete(c.set);
        ASSERT_EQ(w.image.Read<uint32_t>(Object() + cl::kObjectLights), c.kept ? set_at_ : 0u);
        PPCContext ctx = w.Entry(Query{});
        const test_support::GuestImage before = w.image.Clone();
        __imp__sub_820F4128(ctx, w.image.base());
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outside = test_support::ChangedAddresses(before, w.image, 8, [&](uint32_t at) {
            return (at >= r1 || at < r1 - cl::nearest_frame::kSize) &&
                   !(at >= w.layout.output && at < w.layout.output + 2 * cl::result::kSize);
        });
        EXPECT_TRUE(outside.empty()) << std::hex << outside.front();
        if (!c.kept) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
            EXPECT_TRUE(w.OutputUntouchedFrom(0));
            continue;
        }
        // Two passes of {b, a} and one of {a}: a and b, each merged again.
        const uint32_t one = TitleWordValue(cl::result::kOneWord, GetParam());
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 2u);
        EXPECT_EQ(w.Record(0), ResultOf(a, one));
        EXPECT_EQ(w.Record(1), ResultOf(b, one));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, AreaLightSets, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
