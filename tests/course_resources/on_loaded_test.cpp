// The block's completion against hostile packed resources: the table's
// count and each of the three offsets set in turn to 0, 1, size - 1, size,
// 0x7FFFFFFF and 0xFFFFFFFF, on an image whose bytes around the block and
// the buffer are canaries. Each resource is refused (one line, no piece
// marked, no build) or built from pieces inside the read, as a host model of
// the check says, and no byte outside the model record changes. Also a read
// shorter than its table and a read of fewer than four bytes. Both
// title-word sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "course_resources/course_world.h"
#include "game_data/orphan_reads.h"
#include "support/log_file_capture.h"
#include "support/packed_table.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_world;
using test_support::PackedMutation;

constexpr uint32_t kBlock = 0x49000000u;
constexpr uint32_t kTable = 0x49100000u;
constexpr uint32_t kSpan = 0x3000;  // canary bytes each side of both
constexpr uint8_t kCanary = 0xC5;

test_support::PackedTable ThreePieces() {
    test_support::PackedTable table;
    table.AddWords({0x01020304u, 0x05060708u});
    table.AddWords({0x090A0B0Cu});
    table.AddWords({0x0D0E0F10u, 0x11121314u, 0x15161718u});
    return table;
}

// The check written from the rule: the header fits the read, and each of the
// three pieces starts inside it.
struct Verdict {
    bool built;
    uint32_t offsets[3];
};
Verdict Model(const std::vector<uint8_t>& bytes, uint32_t size) {
    Verdict v{false, {}};
    if (size < 4) return v;
    const uint64_t count = test_support::LittleWord(bytes, 0);
    if (4 + 4 * count > size || count < 3) return v;
    for (uint32_t i = 0; i < 3; ++i) {
        v.offsets[i] = test_support::LittleWord(bytes, 4 + 4 * i);
        if (v.offsets[i] >= size) return v;
    }
    v.built = true;
    return v;
}

class Hostile : public testing::TestWithParam<std::tuple<ConstantSet, PackedMutation>> {
protected:
    void TearDown() override { game_data::orphan_reads::Clear(); }

    // The block as the acquisition leaves it (its request queued for
    // resource 23008 into the table's buffer), canaries all round.
    void Place(World& w, const std::vector<uint8_t>& bytes, uint32_t size) {
        for (uint32_t at : {kBlock - kSpan, kTable - kSpan})
            w.image.WriteBytes(at, std::vector<uint8_t>(2 * kSpan + 0x2000, kCanary));
        w.image.WriteBytes(kTable, bytes);
        w.Put(kBlock + crb::kCount, 1);
        w.PutRequest(kBlock + crb::kRequest,
                     {lr::kVtableWord, cr::kFirstResource, 0x40, 2, kTable, size, 1, fn::kOnLoaded, kBlock});
        for (uint32_t at : crb::kPieceRequests) w.PutRequest(kBlock + crb::kModel + at, NewRequest());
        w.Put(kBlock + crb::kModel + shared_model::kSelectedValue, 0x66);
        w.Put(kBlock + crb::kBuilt, 0);
    }
    static std::vector<uint8_t> Around(const World& w, uint32_t at) {
        const uint8_t* p = w.image.base() + (at - kSpan);
        return {p, p + 2 * kSpan + 0x2000};
    }
    void Check(ConstantSet set, const std::vector<uint8_t>& bytes, uint32_t size, const std::string& name) {
        SCOPED_TRACE(name);
        World w{set};
        test_support::LogFileCapture log;
        Place(w, bytes, size);
        const std::vector<uint8_t> block_before = Around(w, kBlock), table_before = Around(w, kTable);
        w.Fake(fn::kSetLoaded, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820F0BF0(ctx, base); });
        w.Run(&__imp__sub_820F0820, 0x40, kTable, size, kBlock);
        const Verdict want = Model(bytes, size);
        const std::string text = log.Text();
        if (want.built) {
            ASSERT_EQ(w.builds.size(), 1u);
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(w.builds[0].requests[i].buffer, kTable + want.offsets[i]) << i;
            EXPECT_EQ(w.Word(kBlock + crb::kBuilt), 1u);
            EXPECT_EQ(text.find("course resources:"), std::string::npos) << text;
        } else {
            EXPECT_TRUE(w.builds.empty());
            EXPECT_TRUE(w.LogOf(fn::kSetLoaded).empty());
            EXPECT_TRUE(w.LogOf(fn::kSetEntryValues).empty());
            EXPECT_EQ(w.Word(kBlock + crb::kBuilt), 0u);
            const std::string line = "course resources: resource 23008 refused";
            const size_t first = text.find(line);
            EXPECT_NE(first, std::string::npos) << text;
            EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "one line: " << text;
        }
        // Nothing outside the model record changes (the buffer not at all).
        EXPECT_EQ(Around(w, kTable), table_before);
        const std::vector<uint8_t> block_after = Around(w, kBlock);
        for (uint32_t k = 0; k < block_after.size(); ++k) {
            const uint32_t at = kBlock - kSpan + k;
            if (at >= kBlock + crb::kModel && at < kBlock + crb::kSize) continue;
            ASSERT_EQ(block_after[k], block_before[k]) << "byte at " << std::hex << at;
        }
    }
};

TEST_P(Hostile, IsRefusedOrBuiltInsideTheRead) {
    const auto& [set, mutation] = GetParam();
    const test_support::PackedTable table = ThreePieces();
    Check(set, test_support::Mutated(table.Bytes(), mutation), table.Size(), mutation.name);
}

INSTANTIATE_TEST_SUITE_P(Mutations, Hostile,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(test_support::HostileMutations(ThreePieces().Size(), 3))),
                         [](const auto& info) {
                             std::string name = std::get<1>(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name +
                                    (std::get<0>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

class Reads : public Hostile {};

TEST_P(Reads, ShorterThanTheirTableAreRefused) {
    const test_support::PackedTable table = ThreePieces();
    const std::vector<uint8_t> bytes = table.Bytes();
    const ConstantSet set = std::get<0>(GetParam());
    // The whole table builds; a read that ends inside the last piece still
    // holds every piece's start; one that ends before it, or before the
    // offsets, or before the count, does not.
    for (uint32_t size : {table.Size(), table.OffsetOf(2) + 1, table.OffsetOf(2), 15u, 4u, 3u, 0u})
        Check(set, bytes, size, "size " + std::to_string(size));
}

INSTANTIATE_TEST_SUITE_P(Sets, Reads,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Values(PackedMutation{})));

}  // namespace QEL_TEST_UNIT
}  // namespace
