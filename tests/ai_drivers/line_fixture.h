// What the line planning's suites share: an AI image with one driver's path,
// entries placed with chosen offsets, limits and bounds, corners with
// profiles of their own, and both forms of each function run by direct call
// from the frame a guest caller would hand them.
//
// The test's r1 stands for the caller. Called directly, ContinueLine,
// ClampOffset and SpreadOffset find their index words in the caller's frame
// (+84 the index, +80 the spread start, +88 a difference), as PlanLine's
// frame holds them. The masks leave out only the back chains, saved LRs and
// register saves of the translated frames the call could open.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace line_test {

using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kIndexWord = kEntryR1 + 84;
inline constexpr uint32_t kSpreadWord = kEntryR1 + 80;
inline constexpr uint32_t kDifferenceWord = kEntryR1 + 88;
inline constexpr uint32_t kProfiles = 0x44200000u;  // corner k's profile at + 0x100 k
inline constexpr uint32_t kProfileStride = 0x100u;
inline constexpr uint32_t kSlot = 3;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;

// One entry's words the planning reads.
struct EntryWords {
    float line = 0.0f, shift = 0.0f;
    float low_limit = -100.0f, high_limit = 100.0f;
    float low_bound = -50.0f, high_bound = 50.0f;
    float lane = 0.0f;
};

// A corner: its start index and turn sign, its profile's entry, apex and
// exit points and the ideal offset at its first point.
struct CornerShape {
    int16_t start = 0;
    float turn_sign = 1.0f;
    int16_t entry_point = 2, apex_point = 4, exit_point = 6;
    float ideal = 0.0f;
    bool profile = true;  // false: the corner's profile word is 0
    bool points = true;   // false: its points word is 0
};

enum class Fn { kPlanLine, kFollowTargets, kContinueLine, kClampOffset, kSpreadOffset };

class LineImage {
public:
    explicit LineImage(ConstantSet set = ConstantSet::kScrambled, int16_t head = 0);

    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t Path() const { return path_; }
    uint32_t Entry(int i) const;
    float K(uint32_t address) const { return ai_.K(address); }

    // Entries 0 .. size - 1; entryCount = the size, lineCount = line_count.
    void SetEntries(const std::vector<EntryWords>& entries, int16_t line_count) const;
    void SetEntry(int i, const EntryWords& words) const;
    void SetCounts(int16_t entry_count, int16_t line_count) const;
    void SetStepTime(float step) const;
    void SetCorners(const std::vector<CornerShape>& corners) const;
    void SetWord(uint32_t address, uint32_t value) const { image().Write<uint32_t>(address, value); }

    // The line offset of path index i in an image run from this one.
    float LineIn(const test_support::GuestImage& run, int i) const;

    // A context at the test's r1 with the flush bits set, r3 the path with
    // garbage in its upper half.
    PPCContext Context() const;

    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunTranslated(Fn fn, const PPCContext& ctx) const;
    Run RunNative(Fn fn, const PPCContext& ctx) const;
    // Both forms from one start, masking the translated frames that opened.
    test_support::DifferentialOutcome Compare(Fn fn, const PPCContext& ctx) const;

private:
    AiImage ai_;
    uint32_t driver_ = 0;
    uint32_t path_ = 0;
};

using Form = std::function<void(PPCContext&, uint8_t*)>;
Form Translated(Fn fn);
Form Native(Fn fn);

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace line_test
