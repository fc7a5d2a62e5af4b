// The lit draws' fixture: a scene record with its pass words, three camera
// passes (special, main, current) with views no copy or identity would give,
// a lit model record with six models, a model parts slot-16 set, a draw
// block, and recording fakes for the course lights (filling the light words
// a case chooses and three light matrices), Model::RecordSimple (the engine
// words and the 64 bytes at r4 and r5 as each record saw them) and the parts
// draw. The host model of the passes is written from the title's behaviour;
// its products are the title's own Matrix::Multiply run on a copy of the
// image, so that it checks the chain and not the arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace lit_passes_test {

using test_support::physics::ConstantSet;
using Matrix = std::array<uint32_t, 16>;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline constexpr uint32_t kSceneGlobal = 0x826C2E44u;
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kPassSize = 592;
inline constexpr uint32_t kEngine0 = 0x8296B8F8u, kEngine1 = 0x8296B8FCu;
inline constexpr uint32_t kOneWord = 0x82000A30u;

inline constexpr uint32_t kForObject = 0x820C9170u;
inline constexpr uint32_t kRecordSimple = 0x82596D48u;
inline constexpr uint32_t kDrawParts = 0x820E6820u;

inline constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
inline constexpr uint32_t kRecord = test_support::kScratch + 0x10000u;  // PoolB6, 9,808 bytes
inline constexpr uint32_t kBlock = test_support::kScratch + 0x30000u;   // CarDrawBlock, 736 bytes
inline constexpr uint32_t kSet = test_support::kScratch + 0x40000u;     // the slot-16 set, 4 parts
inline constexpr uint32_t kModelBase = test_support::kScratch + 0x50000u;
inline constexpr uint32_t kSlot16Model = test_support::kScratch + 0x60000u;
inline constexpr uint32_t kSlot16Part3Model = test_support::kScratch + 0x61000u;
inline constexpr uint32_t kSlot16Node0 = 17, kSlot16Node3 = 0x8000002Bu;

inline constexpr uint32_t kSpecialPass = 3, kMainPass = 5, kCurrentPass = 7;
inline constexpr uint32_t kEngine0Before = 0x0E0E1111u, kEngine1Before = 0x0E0E2222u;
inline constexpr uint32_t kSlotCanary = 0xC0C0C0C0u;
// The state values: special, main, lit 0, 1, 2.
inline constexpr uint32_t kStates[5] = {0x5E000004u, 0x5E000010u, 0x5E000020u, 0x5E000040u, 0x5E000080u};
// Switch bits the passes do not test, set in every case.
inline constexpr uint32_t kOtherSwitches = 0x0400010Au;
// Non-zero light words: the sign bit alone, a one, a word of the upper half.
inline constexpr uint32_t kLightWords[3] = {0x80000000u, 1u, 0x00010000u};

inline constexpr uint32_t Pass(uint32_t n) { return kPasses + kPassSize * n; }

// The six model words of the lit model record and the part counts behind
// them: m1 is 0 (and guest 412 holds a count, which the draw must not take),
// m2 has no parts, m3 a negative count.
inline constexpr uint32_t kModelWords[6] = {kModelBase, 0, kModelBase + 0x1000u, kModelBase + 0x2000u,
                                            kModelBase + 0x3000u, kModelBase + 0x4000u};
inline constexpr int32_t kPartCounts[6] = {2, 0, 0, -1, 1, 3};

enum class Form { kLitModel, kSlot16 };
enum PassKind : unsigned { kSpecialKind, kMainKind, kLit0Kind };  // lit pass k: kLit0Kind + k

struct Case {
    uint32_t switches;   // the five pass bits (with kOtherSwitches)
    bool special_on;     // the special pass's enabled word
    bool main_on;        // the main pass's enabled word
    unsigned lights;     // bit k: light word k non-zero
};

struct Recorded {
    PPCContext ctx;  // as the fake received it
    uint32_t engine0, engine1;
    Matrix view, world;
};

struct Expected {
    uint32_t model, node, variant;
    unsigned pass;
};

class LitWorld {
public:
    explicit LitWorld(ConstantSet set);

    // The lit model record's model and scene words, the slot-16 set's part
    // words and the draw block's world matrix, written at `at`.
    void WriteRecord(uint32_t at) const;
    void WriteSet(uint32_t at) const;
    void WriteBlock(uint32_t at);

    // Writes a case's pass words and light words; clears the records.
    void Apply(const Case& c);
    // Runs the form's draw from a caller's stack pointer, on `at` (the
    // record or the set) and `block`.
    PPCContext Run(Form form, uint32_t sp = test_support::kStackTop - 0x100, uint32_t at = 0,
                   uint32_t block = kBlock);

    // The records the title makes for the case, in order.
    std::vector<Expected> Expect(Form form, const Case& c) const;
    // Checks the records made against the case's, bit for bit.
    void CheckRecords(Form form, const Case& c) const;

    // The matrices of the host model: the draw's W, light k's matrix, the
    // lit world matrix W x light k, the passes' views. W and the lit world
    // matrices are kept once made: a test that moves or changes the draw
    // block calls Forget.
    Matrix W(Form form) const;
    Matrix LightMatrix(unsigned k) const;
    Matrix Lit(Form form, unsigned k) const;
    Matrix View(unsigned pass_kind) const;
    Matrix WordsAt(uint32_t address) const;
    void Forget();

    ConstantSet set;
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    std::vector<Recorded> records;
    std::vector<uint32_t> light_block_at_entry;  // the block's words as ForObject found them
    unsigned lights = 7;       // the light words ForObject writes (bit k)
    uint32_t block_at = kBlock;

private:
    mutable std::optional<Matrix> w_[2];
    mutable std::optional<Matrix> lit_[2][3];
};

// The title's first x second, run by the translated Matrix::Multiply on a
// copy of the image; with `into_first` the product is written over the
// first factor, as Multiply(W, W, B + 16) does.
Matrix TitleProduct(const test_support::GuestImage& image, const Matrix& first, const Matrix& second,
                    bool into_first);

}  // namespace lit_passes_test
