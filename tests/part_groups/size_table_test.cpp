// The type-A groups' size table: SizeTable::Fill and SizeTable::Placement
// against a host model written from the table's description, for every size
// 12..23 and ratios and values over ordinary numbers, zeros, denormals,
// infinities and NaNs, on both title-word sets; the words the two never
// write; sizes outside 12..23 writing nothing, with one error line; and a
// table ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "part_groups/part_groups_fixture.h"
#include "size_table_range.h"
#include "support/edge_values.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
namespace k = test_support::physics;

inline constexpr uint32_t kFill = 0x820E6F28u;
inline constexpr uint32_t kPlacement = 0x820E7010u;
inline constexpr uint32_t kEntries = 12;
inline constexpr uint32_t kEntry = 24;
inline constexpr uint32_t kTableBytes = kEntries * kEntry;

// The title's words the two read.
inline constexpr uint32_t c222C = 0x8200222Cu, c21E8 = 0x820021E8u, c2D0C = 0x82002D0Cu, c1BE4 = 0x82001BE4u;
inline constexpr uint32_t c2A0C = 0x82002A0Cu, c2A88 = 0x82002A88u, c6630 = 0x82006630u, c257C = 0x8200257Cu;
inline constexpr uint32_t c29D8 = 0x820029D8u, c34 = 0x82000A34u, d6628 = 0x82006628u;

// The processor's NaN: of NaN operands the first, quieted; an invalid
// operation on numbers gives the positive default NaN.
bool IsNaN(float x) { return x != x; }
float Quiet(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) | 0x00400000u); }
float Guest(float result, float a, float b) {
    if (IsNaN(a)) return Quiet(a);
    if (IsNaN(b)) return Quiet(b);
    if (IsNaN(result)) return std::bit_cast<float>(0x7FC00000u);
    return result;
}
float Mul(float a, float b) { return Guest(a * b, a, b); }
float Sub(float a, float b) { return Guest(a - b, a, b); }
float Div(float a, float b) { return Guest(a / b, a, b); }
// a * c + b rounded once.
float Fused(float a, float c, float b) {
    if (IsNaN(a)) return Quiet(a);
    if (IsNaN(b)) return Quiet(b);
    if (IsNaN(c)) return Quiet(c);
    return Guest(std::fma(a, c, b), a, b);
}
// A single times a double, the product rounded to double, then to single.
float MulDouble(float a, double d) {
    if (IsNaN(a)) return Quiet(a);
    const double p = static_cast<double>(a) * d;
    return static_cast<float>(p);
}

// f1 as a caller's lfs leaves it: a signalling NaN kept signalling (the
// host's float-to-double conversion would quiet it).
double AsRegister(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    if (!IsNaN(v)) return static_cast<double>(v);
    return std::bit_cast<double>(uint64_t{bits >> 31} << 63 | uint64_t{0x7FF} << 52 | uint64_t{bits & 0x7FFFFFu} << 29);
}

struct Entry {
    uint32_t ratio, value, scaled, size_term, total;
};

// The table as Fill leaves it for size n, ratio R and value V.
std::vector<Entry> ModelFill(const PartGroupsScene& s, int32_t n, float r, float v) {
    auto K = [&](uint32_t a) { return s.TitleFloat(a); };
    const float a = Mul(Mul(K(c222C), v), r);
    const float bn = Mul(static_cast<float>(n), K(c2D0C));
    const float c = Fused(a, K(c21E8), bn);
    std::vector<Entry> table(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) {
        Entry& e = table[i];
        e.ratio = std::bit_cast<uint32_t>(r);
        if (static_cast<int32_t>(i) + 12 == n) {
            e = {e.ratio, std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(bn),
                 std::bit_cast<uint32_t>(c)};
            continue;
        }
        const float d = Mul(static_cast<float>(i + 12), K(c2D0C));
        const float g = Mul(Sub(c, d), K(c1BE4));
        e.total = std::bit_cast<uint32_t>(c);
        e.size_term = std::bit_cast<uint32_t>(d);
        e.scaled = std::bit_cast<uint32_t>(g);
        e.value = std::bit_cast<uint32_t>(Mul(Div(g, r), K(c2A0C)));
    }
    return table;
}

struct Placed {
    uint32_t out[4], x, y;
};
Placed ModelPlacement(const PartGroupsScene& s, int32_t n, const Entry& e) {
    auto K = [&](uint32_t a) { return s.TitleFloat(a); };
    const double d = std::bit_cast<double>(uint64_t{s.Word(d6628)} << 32 | s.Word(d6628 + 4));
    const float x = Mul(K(c2A88), static_cast<float>(n - 12));
    const float ratio_off = Sub(std::bit_cast<float>(e.ratio), K(c6630));
    const float scaled_off = Sub(std::bit_cast<float>(e.scaled), K(c257C));
    const float y = Mul(K(c29D8), Mul(K(c1BE4), ratio_off));
    return {{std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(MulDouble(ratio_off, d)),
             std::bit_cast<uint32_t>(MulDouble(scaled_off, d)), std::bit_cast<uint32_t>(K(c34))},
            std::bit_cast<uint32_t>(x),
            std::bit_cast<uint32_t>(y)};
}

// Where a case's table, ratio word and outputs lie, and the pattern around.
inline constexpr uint32_t kTable = 0x4C000010u;
inline constexpr uint32_t kRatioAt = 0x4C000400u;
inline constexpr uint32_t kOut = 0x4C000500u;  // four floats, then x, then y
inline constexpr uint32_t kPattern = 0xDB000000u;

class SizeTable : public ::testing::TestWithParam<ConstantSet> {
protected:
    SizeTable() : s_({.constants = GetParam(), .records = 1, .objects = 1}) {}

    // The 0x1000 bytes from kTable - 16 filled with a pattern of their own.
    void Pattern(uint32_t from = kTable - 16, uint32_t bytes = 0x1000) const {
        for (uint32_t o = 0; o < bytes; o += 4) s_.Put(from + o, kPattern + o);
    }
    PPCContext Fill(uint32_t table, int32_t n, uint32_t ratio_at, float v) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = table;
        ctx.r4 = static_cast<uint32_t>(n);
        ctx.r5 = ratio_at;
        ctx.f1 = AsRegister(v);
        ctx.lr = 0x82100004u;
        cs::FunctionTableEntry(kFill)(ctx, s_.scene.image.base());
        return ctx;
    }
    void Placement(int32_t n, uint32_t table, uint32_t out) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = static_cast<uint32_t>(n);
        ctx.r4 = table;
        ctx.r5 = out;
        ctx.r6 = out + 16;
        ctx.r7 = out + 20;
        ctx.lr = 0x82100004u;
        cs::FunctionTableEntry(kPlacement)(ctx, s_.scene.image.base());
    }
    // Empty when the table at `table` holds `want` and every entry's last
    // word its pattern.
    std::string TableDiffers(uint32_t table, const std::vector<Entry>& want, uint32_t pattern_base) const {
        for (uint32_t i = 0; i < kEntries; ++i) {
            const uint32_t at = table + kEntry * i;
            const uint32_t got[] = {s_.Word(at), s_.Word(at + 4), s_.Word(at + 8), s_.Word(at + 12),
                                    s_.Word(at + 16)};
            const uint32_t exp[] = {want[i].ratio, want[i].value, want[i].scaled, want[i].size_term, want[i].total};
            for (uint32_t f = 0; f < 5; ++f)
                if (got[f] != exp[f])
                    return fmt::format("entry {} +{}: {:08X}, want {:08X}", i, 4 * f, got[f], exp[f]);
            if (s_.Word(at + 20) != pattern_base + (at + 20 - (kTable - 16)))
                return fmt::format("entry {} +20 written", i);
        }
        return "";
    }

    PartGroupsScene s_;
};

// The ratios and values of the cases: ordinary numbers and the edges.
std::vector<uint32_t> CaseFloats() {
    std::vector<uint32_t> bits = {0x3F400000u /*0.75*/, 0x40200000u /*2.5*/, 0xBFA00000u /*-1.25*/};
    for (const auto& e : test_support::kEdgeFloats) bits.push_back(e.bits);
    return bits;
}

TEST_P(SizeTable, FillAndPlacementMatchTheModelForEverySizeRatioAndValue) {
    const std::vector<uint32_t> floats = CaseFloats();
    int failures = 0;
    for (int32_t n = 12; n <= 23 && failures < 5; ++n)
        for (uint32_t r : floats)
            for (uint32_t v : floats) {
                Pattern();
                s_.Put(kRatioAt, r);
                Fill(kTable, n, kRatioAt, std::bit_cast<float>(v));
                const std::vector<Entry> want =
                    ModelFill(s_, n, std::bit_cast<float>(r), std::bit_cast<float>(v));
                const std::string fill = TableDiffers(kTable, want, kPattern);
                Placement(n, kTable, kOut);
                const Placed placed = ModelPlacement(s_, n, want[static_cast<uint32_t>(n - 12)]);
                std::string place;
                const uint32_t got[] = {s_.Word(kOut), s_.Word(kOut + 4), s_.Word(kOut + 8), s_.Word(kOut + 12),
                                        s_.Word(kOut + 16), s_.Word(kOut + 20)};
                const uint32_t exp[] = {placed.out[0], placed.out[1], placed.out[2], placed.out[3], placed.x,
                                        placed.y};
                for (uint32_t f = 0; f < 6 && place.empty(); ++f)
                    if (got[f] != exp[f]) place = fmt::format("out +{}: {:08X}, want {:08X}", 4 * f, got[f], exp[f]);
                if (!fill.empty() || !place.empty()) {
                    ADD_FAILURE() << "n " << n << ", R " << std::hex << r << ", V " << v << ": " << fill << " " << place;
                    ++failures;
                }
            }
}

TEST_P(SizeTable, TheSelectedEntryKeepsVAndEveryEntryHasTheSameTotal) {
    // A meaning check on ordinary numbers: the solved values give back the
    // same total at their own sizes.
    Pattern();
    const float v = 0.375f;
    s_.scene.image.Write<float>(kRatioAt, 1.5f);
    Fill(kTable, 17, kRatioAt, v);
    EXPECT_EQ(s_.scene.image.Read<float>(kTable + kEntry * 5 + 4), v);
    const uint32_t total = s_.Word(kTable + 16);
    for (uint32_t i = 0; i < kEntries; ++i) {
        EXPECT_EQ(s_.Word(kTable + kEntry * i + 16), total) << i;
        EXPECT_EQ(s_.scene.image.Read<float>(kTable + kEntry * i), 1.5f) << i;
    }
    // The pattern before and after the table is left.
    EXPECT_EQ(s_.Word(kTable - 4), kPattern + 12);
    EXPECT_EQ(s_.Word(kTable + kTableBytes), kPattern + 16 + kTableBytes);
}

TEST_P(SizeTable, TheRatioIsReadAgainForEveryEntry) {
    // The ratio word inside the table's first entry: Fill's store into entry
    // 0 is the same word, so every later entry takes it as it stands.
    Pattern();
    const uint32_t ratio_in_table = kTable;  // entry 0's +0
    s_.scene.image.Write<float>(ratio_in_table, 2.0f);
    Fill(kTable, 20, ratio_in_table, 0.5f);
    for (uint32_t i = 0; i < kEntries; ++i) EXPECT_EQ(s_.scene.image.Read<float>(kTable + kEntry * i), 2.0f) << i;
}

// Sizes outside 12..23: nothing written by either, one error line in all.
class SizeOutOfRange : public ::testing::TestWithParam<int32_t> {};

TEST_P(SizeOutOfRange, WritesNothingAndLogsOneLine) {
    PartGroupsScene s({.constants = ConstantSet::kScrambled, .records = 1, .objects = 1});
    const uint32_t from = kTable - 0x800;
    for (uint32_t o = 0; o < 0x2000; o += 4) s.Put(from + o, kPattern + o);
    s.scene.image.Write<float>(kRatioAt + 0x1000, 1.5f);
    const test_support::GuestImage before = s.scene.image.Clone();
    size_table_range::ResetForTesting();
    test_support::LogFileCapture log;
    for (int round = 0; round < 3; ++round) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kTable;
        ctx.r4 = static_cast<uint32_t>(GetParam());
        ctx.r5 = kRatioAt + 0x1000;
        ctx.f1 = 0.25;
        cs::FunctionTableEntry(kFill)(ctx, s.scene.image.base());
        PPCContext place = test_support::MakeContext();
        place.r3 = static_cast<uint32_t>(GetParam());
        place.r4 = kTable;
        place.r5 = kOut;
        place.r6 = kOut + 16;
        place.r7 = kOut + 20;
        cs::FunctionTableEntry(kPlacement)(place, s.scene.image.base());
    }
    for (uint32_t o = 0; o < 0x2000; o += 4) ASSERT_EQ(s.Word(from + o), before.Read<uint32_t>(from + o)) << o;
    for (uint32_t o = 0; o < 24; o += 4) EXPECT_EQ(s.Word(kOut + o), before.Read<uint32_t>(kOut + o)) << o;
    const std::string text = log.Text();
    const std::string line = fmt::format("SizeTable::Fill: size {} is outside 12..23", GetParam());
    EXPECT_NE(text.find(line), std::string::npos) << text;
    size_t lines = 0;
    for (size_t at = text.find("is outside 12..23"); at != std::string::npos; at = text.find("is outside 12..23", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeOutOfRange, ::testing::Values(11, 24, -1, 0x7FFFFFFF, INT32_MIN),
                         [](const auto& info) {
                             const int32_t n = info.param;
                             return n < 0 ? "Minus" + std::to_string(-static_cast<int64_t>(n))
                                          : "Size" + std::to_string(n);
                         });

TEST_P(SizeTable, ATableEndingAtTheTopOfTheWindow) {
    const uint32_t table = 0u - kTableBytes;  // its last entry ends at 2^32
    const uint32_t ratio_at = 0xFFFFFE00u - 0x100u;
    s_.scene.image.Write<float>(ratio_at, 0.75f);
    for (uint32_t o = 0; o < kTableBytes; o += 4) s_.Put(table + o, kPattern + o);
    Fill(table, 23, ratio_at, 1.25f);
    const std::vector<Entry> want = ModelFill(s_, 23, 0.75f, 1.25f);
    for (uint32_t i = 0; i < kEntries; ++i) {
        EXPECT_EQ(s_.Word(table + kEntry * i + 16), want[i].total) << i;
        EXPECT_EQ(s_.Word(table + kEntry * i + 4), want[i].value) << i;
        EXPECT_EQ(s_.Word(table + kEntry * i + 20), kPattern + kEntry * i + 20) << i;
    }
    // The placement from the last entry, its outputs in the table's first
    // entry (read before: only the last entry is read).
    const uint32_t out = table;
    Placement(23, table, out);
    const Placed placed = ModelPlacement(s_, 23, want[11]);
    EXPECT_EQ(s_.Word(out + 4), placed.out[1]);
    EXPECT_EQ(s_.Word(out + 8), placed.out[2]);
    EXPECT_EQ(s_.Word(out + 20), placed.y);
    EXPECT_EQ(s_.Word(out + 16), placed.x);
}

INSTANTIATE_TEST_SUITE_P(Sets, SizeTable, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
