// CarOverlays::BindModel and CarOverlays::Reset against host models of their
// rules: the candidates gathered kind 2, then 1, then 3, the first whose
// matrix equals the body matrix bound, the first kind-2 model otherwise;
// a scene with more models than the list holds leaving the frame's saved
// words alone; the reset's children in order and its words.
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/differential.h"
#include "support/title_constants.h"
#include "tick_fixture.h"

namespace car_overlays_tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace tk = ::car_overlays::tick;
namespace k = ::test_support::physics;

class Binding : public TickTest {
protected:
    // Every candidate's matrix a pattern of its own; the listed ones the
    // body's matrix, `spoiled` ones but for their last byte.
    void WriteMatrices(uint32_t count, const std::set<uint32_t>& matching, const std::set<uint32_t>& spoiled = {}) {
        const uint32_t body = oi::Body(kOwnView) + ov::rigid_body::kMatrix;
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t m = Candidate(n) + co::kModelMatrix;
            for (uint32_t w = 0; w < co::kMatrixBytes; w += 4) {
                const bool same = matching.count(n) != 0 || spoiled.count(n) != 0;
                SetWord(m + w, same ? Word(body + w) : 0xC0DE0000u + 0x100u * n + w);
            }
            if (spoiled.count(n) != 0) image_.Write<uint8_t>(m + 63, static_cast<uint8_t>(image_.Read<uint8_t>(m + 63) ^ 1));
        }
    }
    std::vector<uint32_t> Range(uint32_t first, uint32_t count) {
        std::vector<uint32_t> r;
        for (uint32_t n = 0; n < count; ++n) r.push_back(Candidate(first + n));
        return r;
    }
    std::vector<Seen> FindCalls() const {
        std::vector<Seen> out;
        for (const Seen& s : Calls()) {
            if (s.address == tk::fn::kFindModel) out.push_back({s.address, s.r3, s.r4, 0});
        }
        return out;
    }
};

struct BindCase {
    const char* name;
    uint32_t kind2, kind1, kind3;  // candidates of each kind, numbered in that order
    std::set<uint32_t> matching, spoiled;
    uint32_t bound;  // the candidate number bound, or kNone / kZero
};
constexpr uint32_t kFallback = 1000, kZero = 1001;

TEST_P(Binding, BindsTheFirstCandidateWhoseMatrixIsTheBodysAndResets) {
    const BindCase cases[] = {
        {"a kind-1 model", 2, 1, 1, {2}, {}, 2},
        {"the first in list order", 2, 1, 1, {3, 1}, {}, 1},
        {"a kind-3 model", 2, 1, 1, {3}, {}, 3},
        {"none: the first kind-2 model", 2, 1, 1, {}, {}, kFallback},
        {"one differing byte is no match", 2, 1, 1, {}, {2}, kFallback},
        {"none and no kind-2 model: 0", 0, 2, 1, {}, {}, kZero},
        {"an empty scene: 0", 0, 0, 0, {}, {}, kZero},
    };
    const uint32_t view = oi::View(kOwnView);
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        models_[2] = Range(0, c.kind2);
        models_[1] = Range(c.kind2, c.kind1);
        models_[3] = Range(c.kind2 + c.kind1, c.kind3);
        WriteMatrices(c.kind2 + c.kind1 + c.kind3, c.matching, c.spoiled);
        SetWord(view + ov::view::kModel, 0xDEAD0000u);

        std::vector<Seen> expected;
        for (const uint32_t kind : {2u, 1u, 3u}) {
            for (uint32_t n = 0; n <= models_[kind].size(); ++n) expected.push_back({tk::fn::kFindModel, kind, n, 0});
        }
        const bool found = c.bound != kFallback && c.bound != kZero;
        if (!found) expected.push_back({tk::fn::kFindModel, 2, 0, 0});

        ClearCalls();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        for (int r = 26; r <= 31; ++r) ctx.gpr(r) = 0xA0A0A0A000000000ull + static_cast<uint64_t>(r);
        ctx.lr = 0x82F00200u;
        PPCContext entry = ctx;
        __imp__sub_821253F0(ctx, image_.base());

        EXPECT_EQ(FindCalls(), expected);
        const uint32_t want = c.bound == kFallback ? (c.kind2 > 0 ? Candidate(0) : 0u) : c.bound == kZero ? 0u : Candidate(c.bound);
        EXPECT_EQ(Word(view + ov::view::kModel), want);
        // Then the object's reset: every child's slot 3, last.
        std::vector<uint32_t> resets;
        for (const Seen& s : Calls()) {
            if (s.address == kChildReset) resets.push_back(s.r3);
        }
        std::vector<uint32_t> order;
        for (const uint32_t word : PartOrder()) order.push_back(ChildBlock(word));
        EXPECT_EQ(resets, order);
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ(Calls().back().address, kChildReset);
        for (int r = 26; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), entry.gpr(r)) << "r" << r;
        EXPECT_EQ(ctx.r1, entry.r1);
        EXPECT_EQ(ctx.lr, entry.lr);
    }
}

// Sixty claimed kind-1 models: 49 are appended, the list keeps its zero, the
// words after it (the saved registers) keep what the prologue stored, and
// kind 3 is not asked for. The 49th is still compared; the 50th never is.
TEST_P(Binding, SixtyKindOneModelsLeaveTheFrameWordsPastTheListUntouched) {
    struct Row {
        uint32_t matching;
        uint32_t bound;
    };
    for (const Row row : {Row{48, Candidate(48)}, Row{49, 0u}, Row{59, 0u}}) {
        SCOPED_TRACE(row.matching);
        models_[2] = {};
        models_[1] = Range(0, 60);
        models_[3] = {Candidate(60)};
        WriteMatrices(61, {row.matching});
        ClearCalls();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        for (int r = 26; r <= 31; ++r) ctx.gpr(r) = 0xB0B0B0B000000000ull + 0x0101010101ull * static_cast<uint64_t>(r);
        ctx.lr = 0x82F00300u;
        PPCContext entry = ctx;
        const uint32_t top = static_cast<uint32_t>(entry.r1);
        __imp__sub_821253F0(ctx, image_.base());

        std::vector<Seen> expected = {{tk::fn::kFindModel, 2, 0, 0}};
        for (uint32_t n = 0; n < 50; ++n) expected.push_back({tk::fn::kFindModel, 1, n, 0});
        if (row.bound == 0) expected.push_back({tk::fn::kFindModel, 2, 0, 0});
        EXPECT_EQ(FindCalls(), expected);
        EXPECT_EQ(Word(oi::View(kOwnView) + ov::view::kModel), row.bound);

        // The frame: the list's 50 words below the six saved registers.
        const uint32_t list = top - tk::frames::kBind + tk::frames::kBindList;
        for (uint32_t n = 0; n < 49; ++n) EXPECT_EQ(Word(list + 4 * n), Candidate(n)) << n;
        EXPECT_EQ(Word(list + 4 * 49), 0u) << "the terminating zero";
        for (int r = 31; r >= 26; --r) {
            const uint32_t at = top - 16 - 8 * static_cast<uint32_t>(31 - r);
            EXPECT_EQ(image_.Read<uint64_t>(at), entry.gpr(r)) << "saved r" << r;
        }
        EXPECT_EQ(Word(top - 8), 0x82F00300u) << "the saved link register";
        for (int r = 26; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), entry.gpr(r)) << "r" << r;
        EXPECT_EQ(ctx.r1, entry.r1);
    }
}

class Reset : public TickTest {};

// Every child's slot 3 in the children's order from inside the reset; then the
// 72 step-state words 0, +788 6 and the third position (ZERO, ZERO, ZERO,
// ONE): no other byte of the image changes.
TEST_P(Reset, ResetsEveryChildThenItsWords) {
    const test_support::GuestImage before = image_.Clone();
    ClearCalls();
    Run(__imp__sub_82123880);
    std::vector<Seen> expected;
    for (const uint32_t word : PartOrder()) expected.push_back({kChildReset, ChildBlock(word), 0, 0});
    std::vector<Seen> got;
    for (const Seen& s : Calls()) {
        got.push_back({s.address, s.r3, 0, 0});
        EXPECT_TRUE(tk::Inside(s.lr, tk::kResetRange));
    }
    EXPECT_EQ(got, expected);

    for (uint32_t w = 432; w < 720; w += 4) EXPECT_EQ(Word(kObject + w), 0u) << "+" << w;
    EXPECT_EQ(Word(kObject + 788), 6u);
    EXPECT_EQ(Word(kObject + 768), K(k::kZeroWord));
    EXPECT_EQ(Word(kObject + 772), K(k::kZeroWord));
    EXPECT_EQ(Word(kObject + 776), K(k::kZeroWord));
    EXPECT_EQ(Word(kObject + 780), K(k::kOneWord));
    const auto changed = test_support::ChangedAddresses(before, image_, 4096, [](uint32_t a) {
        return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
    });
    for (const uint32_t a : changed) {
        const uint32_t off = a - kObject;
        EXPECT_TRUE((off >= 432 && off < 720) || (off >= 768 && off < 792)) << std::hex << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Binding, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(Sets, Reset, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_tick_test
