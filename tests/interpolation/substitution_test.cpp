// Substituting matrices in guest memory while the title draws and putting
// them back afterwards, and the draw state's small entry points.
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/window_access.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;
using Words = std::array<uint32_t, 16>;

// The two are equal as floats but not as bits, so a float comparison would take one for the other.
constexpr uint32_t kPositiveZero = 0x00000000u, kNegativeZero = 0x80000000u;
// A quiet NaN is unequal even to itself, and a signalling one can turn quiet when it is handled as
// a float. That is why these tests hold and compare matrices as words.
constexpr uint32_t kQuietNaN = 0x7FC00000u, kSignallingNaN = 0x7F800001u;

Words Pattern(uint32_t first) {
    Words w;
    for (uint32_t k = 0; k < 16; ++k) w[k] = std::bit_cast<uint32_t>(static_cast<float>(first + k));
    return w;
}

// Casting keeps the sign of a zero and the bits of a quiet NaN. The signalling NaN of the cases is
// placed only in the memory before the substitution, so it does not pass through a Matrix here.
Matrix AsMatrix(const Words& w) {
    Matrix m;
    for (int k = 0; k < 16; ++k) m[k] = std::bit_cast<float>(w[k]);
    return m;
}

void WriteWords(const GuestImage& image, uint32_t address, const Words& w) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(address + 4 * k, w[k]);
}

Words ReadWords(const GuestImage& image, uint32_t address) {
    Words w;
    for (uint32_t k = 0; k < 16; ++k) w[k] = image.Read<uint32_t>(address + 4 * k);
    return w;
}

struct RestoreCase {
    std::string name;
    Words before;       // guest memory before the substitution
    Words substitute;   // what is written
    int touchedWord;    // the word the title writes afterwards, -1 for none
    uint32_t touchedTo;
    bool restored;
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

Words WithWord(Words w, int k, uint32_t value) {
    w[k] = value;
    return w;
}

// The two zero cases fail if equal floats are taken for untouched words, and the quiet NaN case
// fails if a NaN is taken for a change because it is unequal to itself. Comparing bits satisfies
// all of them.
const RestoreCase kRestoreCases[] = {
    {"AnUntouchedSubstituteIsPutBack", Pattern(1), Pattern(100), -1, 0, true},
    {"AMatrixTheTitleOverwroteIsLeftAlone", Pattern(1), Pattern(100), 9, 0x3F800000u, false},
    {"ASubstituteHoldingANaNIsPutBack", Pattern(1), WithWord(Pattern(100), 4, kQuietNaN), -1, 0, true},
    {"ANegativeZeroWrittenOverAPositiveOneIsLeftAlone", Pattern(1), WithWord(Pattern(100), 0, kPositiveZero), 0,
     kNegativeZero, false},
    {"APositiveZeroWrittenOverANegativeOneIsLeftAlone", Pattern(1), WithWord(Pattern(100), 7, kNegativeZero), 7,
     kPositiveZero, false},
    {"ASignallingNaNSavedComesBackBitForBit", WithWord(Pattern(1), 3, kSignallingNaN), Pattern(100), -1, 0, true},
};

class Restore : public testing::TestWithParam<RestoreCase> {
protected:
    GuestImage image_;
};

TEST_P(Restore, PutsBackOnlyWhatStillHoldsTheSubstitutedWords) {
    const RestoreCase& c = GetParam();
    WriteWords(image_, kScratch, c.before);
    std::vector<DrawState::Saved> saved;
    DrawState::Replace(image_.base(), saved, kScratch, AsMatrix(c.substitute));
    ASSERT_EQ(ReadWords(image_, kScratch), c.substitute);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].saved, c.before);
    // What memory has to hold if nothing is put back: the substitute with the title's word over
    // it. One changed word is enough for all 16 to be left alone.
    Words title = c.substitute;
    if (c.touchedWord >= 0) {
        image_.Write<uint32_t>(kScratch + 4 * c.touchedWord, c.touchedTo);
        title[c.touchedWord] = c.touchedTo;
    }
    DrawState::Restore(image_.base(), saved);
    EXPECT_EQ(ReadWords(image_, kScratch), c.restored ? c.before : title);
    // The list is emptied in both outcomes, so a matrix that was left alone is not tried again
    // later.
    EXPECT_TRUE(saved.empty());
}

// The test framework accepts only letters, digits and underscores in these names, and they must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Substitutions, Restore, testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return info.param.name; });

TEST(RestoreOrder, NewestFirstSoATwiceSubstitutedAddressGetsItsFirstValueBack) {
    GuestImage image;
    const uint32_t a = kScratch, b = kScratch + 0x100, c = kScratch + 0x200;
    WriteWords(image, a, Pattern(1));
    WriteWords(image, b, Pattern(50));
    WriteWords(image, c, Pattern(70));
    std::vector<DrawState::Saved> saved;
    DrawState::Replace(image.base(), saved, a, AsMatrix(Pattern(200)));
    DrawState::Replace(image.base(), saved, b, AsMatrix(Pattern(300)));
    DrawState::Replace(image.base(), saved, a, AsMatrix(Pattern(400)));
    DrawState::Replace(image.base(), saved, c, AsMatrix(Pattern(500)));
    image.Write<uint32_t>(c + 60, 0);  // the title writes over c's substitute
    // Address a went from 1 to 200 to 400, so its two entries saved 1 and then 200. Newest first,
    // the later entry finds 400 and puts back 200, and the earlier one then finds its own 200 and
    // puts back 1. Oldest first, the entry holding 1 would find 400, take it for the title's write
    // and skip it, leaving 200 in place.
    DrawState::Restore(image.base(), saved);
    EXPECT_EQ(ReadWords(image, a), Pattern(1));
    EXPECT_EQ(ReadWords(image, b), Pattern(50));
    EXPECT_EQ(ReadWords(image, c), WithWord(Pattern(500), 15, 0));
}

TEST(RestoreOrder, AMatrixAtTheTopOfGuestMemoryWrapsToItsBottom) {
    // Aligned, two words at the top; and unaligned, its second word straddling
    // the top of the window.
    for (const uint32_t top : {0xFFFFFFF8u, 0xFFFFFFFAu}) {
        SCOPED_TRACE(top);
        GuestImage image;
        // The 32-bit sum wraps by itself: from 0xFFFFFFF8 word 2 lands on address 0. From
        // 0xFFFFFFFA word 1 starts at 0xFFFFFFFE and has two bytes on either side of the top,
        // which the wrapped load and store have to split.
        auto word = [&](uint32_t k) { return guest::LoadWrapped<uint32_t>(image.base(), top + 4 * k); };
        for (uint32_t k = 0; k < 16; ++k) guest::StoreWrapped<uint32_t>(image.base(), top + 4 * k, Pattern(1)[k]);
        std::vector<DrawState::Saved> saved;
        DrawState::Replace(image.base(), saved, top, AsMatrix(Pattern(9)));
        for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(word(k), Pattern(9)[k]) << k;
        EXPECT_EQ(saved.at(0).saved, Pattern(1)) << "the words read across the top";
        DrawState::Restore(image.base(), saved);
        for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(word(k), Pattern(1)[k]) << k;
    }
}

// --- Entry points --------------------------------------------------------

TEST(BlendStateEntryPoints, TheAmountIsOneWheneverInterpolationIsOff) {
    DrawState& state = DrawState::Get();
    // The draw state is shared by the whole process, so the amount is put back at the end; the
    // checks between are EXPECTs, which do not leave the test early.
    const float before = state.blendAmount;
    state.blendAmount = 0.375f;
    {
        ScopedSwitch off(FLAGS_interpolate_draw_state_storage_(), false);
        EXPECT_EQ(BlendState_Amount(), 1.0f);
    }
    {
        ScopedSwitch on(FLAGS_interpolate_draw_state_storage_(), true);
        EXPECT_EQ(BlendState_Amount(), 0.375f);
    }
    state.blendAmount = before;
}

TEST(BlendStateEntryPoints, ClearingTheLivePoseKeepsTheLastMatrix) {
    Matrix pose;
    for (int k = 0; k < 16; ++k) pose[k] = 0.5f * static_cast<float>(k);
    BlendState_SetLivePose(pose.data());
    EXPECT_TRUE(TheLivePose().livePoseSet);
    EXPECT_EQ(TheLivePose().livePose, pose);
    BlendState_SetLivePose(nullptr);
    EXPECT_FALSE(TheLivePose().livePoseSet);
    // The matrix stays readable after the clear, so livePoseSet alone tells whether it is in
    // force.
    EXPECT_EQ(TheLivePose().livePose, pose);
}

TEST(BlendStateEntryPoints, ALogicPassStartEmptiesTheLogicOutputsInPlace) {
    DrawState& state = DrawState::Get();
    for (uint32_t k = 0; k < 40; ++k) state.logicOutputs[kScratch + 64 * k].planIndex = static_cast<int32_t>(k);
    state.logicLivePoses.push_back(Matrix{});
    // Cleared first, so that the true expected below can only come from the call.
    state.logicOutputsChanged = false;
    const std::size_t slots = state.logicOutputs.SlotCount();
    BlendState_OnLogicPassStart();
    EXPECT_TRUE(state.logicOutputs.Empty());
    // The slots survive the emptying, so a pass that fills the table to the same size again needs
    // no new ones.
    EXPECT_EQ(state.logicOutputs.SlotCount(), slots);
    EXPECT_EQ(state.logicOutputs.Find(kScratch), nullptr);
    EXPECT_TRUE(state.logicLivePoses.empty());
    EXPECT_TRUE(state.logicOutputsChanged);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
