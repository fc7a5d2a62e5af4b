// What the target speed suites share: an AI image with the driver table, the
// car of slot kSlot, a route record that holds only the route step, and the
// driver's path entries and corners (each corner with a profile of its own);
// each function run in its translated form (the switch off) and its native
// form (on, the flush bits cleared as the native drive leaves them) on copies
// of one image, compared word for word with the stack below r1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"

namespace speed_test {

using test_support::ai::AiImage;
using test_support::ai::CornerProfile;
using test_support::physics::ConstantSet;

enum class Fn {
    kUpdateSpeed,
    kUpdateTargetSpeed,
    kLimitForCorner,
    kLimitByCurve,
    kLimitSpeedBlend,
    kLimitSpeed,
    kCornerFactor,
    kSpeedOverDistance,
};
std::string Name(Fn fn);

inline constexpr uint32_t kSlot = 3;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;
inline constexpr uint32_t kRoute = 0x44200000u;     // the route record: only its step (+8) is read
inline constexpr uint32_t kProfiles = 0x44210000u;  // corner k's profile at + 0x400 k
inline constexpr uint32_t kArgs = 0x44300000u;      // words a test passes by address: + 4 k

// One path entry's limits and bounds (lateral offsets). The bounds lie
// unevenly about the car's lateral offset 0.25 (at path index 0, 3.5 below
// it and 4.25 above), so that a room taken from the wrong side shows.
struct Limits {
    float low_limit = -3.0f, high_limit = 3.5f, low_bound = -3.25f, high_bound = 4.5f;
};

class SpeedImage {
public:
    explicit SpeedImage(ConstantSet set = ConstantSet::kScrambled);

    const test_support::GuestImage& image() const { return ai_.image(); }
    float K(uint32_t address) const { return image().Read<float>(address); }
    uint32_t Driver() const { return ai_.Driver(kSlot); }
    uint32_t Vehicle() const { return AiImage::Vehicle(kSlot); }

    // A driver field at its offset.
    void Set(uint32_t offset, float value) const { image().Write<float>(Driver() + offset, value); }
    void SetWord(uint32_t offset, uint32_t value) const { image().Write<uint32_t>(Driver() + offset, value); }
    void SetHalf(uint32_t offset, int16_t value) const { image().Write<int16_t>(Driver() + offset, value); }
    float Get(const test_support::GuestImage& image, uint32_t offset) const {
        return image.Read<float>(Driver() + offset);
    }

    // The path: `count` entries from ring slot `head`, the steering aiming at
    // `target`; entry i gets `limits` shifted by i / 8, so each differs.
    void SetPath(int16_t count, int16_t head = 77, int16_t target = 2, Limits limits = {}) const;
    uint32_t EntryAt(int32_t i) const;  // the guest address of path index i (i >= 0)
    void SetEntry(int32_t i, Limits limits) const;

    // Corner k: its profile (written at kProfiles + 0x400 k), start index and
    // turn sign; the corner count becomes k + 1.
    uint32_t SetCorner(uint32_t k, const CornerProfile& profile, int16_t start, float turn = 0.5f) const;
    uint32_t Corner(uint32_t k) const;
    uint32_t Profile(uint32_t k) const { return kProfiles + 0x400u * k; }

    // Argument word k (at kArgs + 4k).
    static constexpr uint32_t Arg(uint32_t k) { return kArgs + 4 * k; }
    void SetArg(uint32_t k, float value) const { image().Write<float>(Arg(k), value); }
    void SetArgInt(uint32_t k, int32_t value) const { image().Write<int32_t>(Arg(k), value); }

    // r3 = the driver, r1 = kEntryR1, the flush bits set; r4.. as given.
    PPCContext Entry(std::vector<uint32_t> args = {}) const;

    test_support::DifferentialOutcome Compare(Fn fn, const PPCContext& ctx,
                                              std::optional<int32_t> pace_state = std::nullopt) const;

    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunTranslated(Fn fn, const PPCContext& ctx) const;
    Run RunNative(Fn fn, const PPCContext& ctx) const;

    AiImage& ai() { return ai_; }

private:
    AiImage ai_;
};

void RunTranslated(Fn fn, PPCContext& ctx, uint8_t* base);
void RunNative(Fn fn, PPCContext& ctx, uint8_t* base);
// The frame words of `fn` and its callees that may differ (back chains, LR
// words, register saves), UpdateState's among them: those of the step of
// `pace_state` alone (none for a state without a step), or, unset, of
// either step's frame shape.
test_support::ScratchMask Frames(Fn fn, std::optional<int32_t> pace_state = std::nullopt);
// Every difference a failure; f1 only for CornerFactor and SpeedOverDistance
// (the void steps leave in f1 whatever their last callee left).
void ExpectSame(Fn fn, const test_support::DifferentialOutcome& outcome);

}  // namespace speed_test
