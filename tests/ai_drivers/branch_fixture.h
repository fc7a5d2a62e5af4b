// What the branch choice suites share: an AI image with the driver table and
// the driver of slot kSlot, its parameter record and car when a case asks for
// them, a route of numbered branches, and the two forms of each function run
// on copies of one image. The translated forms run with native_ai_drivers
// off (so that a translated caller reaches the translated callee through its
// override) and every other switch on; the native forms stand in for their
// adapters or native callers: the flush bits cleared, the registers' low
// words in, r3 written back as the translated function leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

extern "C" {
void __imp__sub_8213D378(PPCContext& __restrict ctx, uint8_t* base);  // AiPath::BranchMasksFor
void __imp__sub_8213C908(PPCContext& __restrict ctx, uint8_t* base);  // AiPath::NormalizeByBranch
void __imp__sub_8213B428(PPCContext& __restrict ctx, uint8_t* base);  // AiPath::NormalizeByLane
void sub_8213D378(PPCContext& __restrict ctx, uint8_t* base);
void sub_8213C908(PPCContext& __restrict ctx, uint8_t* base);
void sub_8213B428(PPCContext& __restrict ctx, uint8_t* base);
}

namespace branch_test {

using Form = std::function<void(PPCContext&, uint8_t*)>;
using test_support::ai::AiImage;
using test_support::ai::CarValues;
using test_support::ai::ParamsValues;
using test_support::ai::RaceDataValues;
using test_support::ai::RacerValues;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;               // flush-to-zero and denormals-are-zero set
inline constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;  // upper halves the functions do not read
inline constexpr uint32_t kSlot = 1;                             // the driver's slot
inline constexpr uint32_t kParamsItem = 2;                       // its parameter record's item
// Scratch words for arguments passed by address, and for fixture records.
inline constexpr uint32_t kWords = test_support::kScratch + 0x100u;
inline constexpr uint32_t kRecords = test_support::kScratch + 0x1000u;

// The mask list of mask kind k in the title's data, and preferred section list i.
constexpr uint32_t MaskList(uint32_t k) { return 0x82008970u + 16u * k; }
constexpr uint32_t PreferredList(uint32_t i) { return 0x82008A08u + 64u * i; }
// The r3 the lists' addresses leave: sign-extended (bit 31 set).
constexpr uint64_t Extended(uint32_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(address)));
}

// The translated function run with native_ai_drivers off.
Form Translated(void (*function)(PPCContext& __restrict, uint8_t*));
// The same through the guest function (its override with the switch as the
// caller sets it).
Form Through(void (*function)(PPCContext& __restrict, uint8_t*), bool native);

// The kept frame words of a translated function whose frame lies at depth 0.
test_support::ScratchMask Frames(std::initializer_list<test_support::physics::GuestFrame> frames);
// A frame of `size` saving `saved` registers, at `depth`.
test_support::physics::GuestFrame Frame(uint32_t size, uint32_t saved, uint32_t depth = 0);

class BranchImage {
public:
    explicit BranchImage(ConstantSet set = ConstantSet::kScrambled);

    AiImage& ai() { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t Driver() const { return driver_; }
    uint32_t Path() const;  // the driver's path block
    // The parameter record, bound to the driver; ParamsOff unbinds it.
    uint32_t Params(const ParamsValues& values);
    // The driver's car in slot kSlot (or `slot`), bound to the driver when it is kSlot.
    uint32_t Car(const CarValues& values, uint32_t slot = kSlot);
    // The race data with these set-up flags, key and race mode.
    void RaceData(uint32_t flags, int32_t key = 0, int32_t mode = 0) const;
    // A route of `sections` sections of 2 slices in a row; section i has
    // branch id i (so a car on section i stands on branch id i).
    void NumberedRoute(int sections) const;
    // Writes the 32-bit words `words` from `address`.
    void Words(uint32_t address, std::initializer_list<uint32_t> words) const;

    PPCContext Entry() const;  // r1 = kEntryR1, all else zero, the flush bits set

    test_support::DifferentialOutcome Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                              const test_support::ScratchMask& mask) const;
    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunOne(const PPCContext& ctx, const Form& form) const;

private:
    AiImage ai_;
    uint32_t driver_ = 0;
};

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace branch_test
