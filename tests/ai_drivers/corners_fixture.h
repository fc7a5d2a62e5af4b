// What the corner suites share: a driver's path on a route with corner
// profiles (support/ai_route.h), its records scrambled so that a word a
// corner function must leave, or one it writes wrongly, shows; corner
// records written field by field; and each corner function run in its
// translated and native forms from one register context, with the stack
// masks of the translated frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"

namespace ai_drivers_corners_test {

namespace ai = test_support::ai;
namespace pa = ai_drivers::path;
namespace co = ai_drivers::corner;

inline constexpr uint32_t kSlot = 3;  // the driver whose path the suites use
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint64_t kUpperGarbage = 0xA5A5A5A500000000ull;
// Words the calls take by address: the gap, the dropped count, the index.
inline constexpr uint32_t kArgumentWord = test_support::kScratch + 0x200u;

// The corner functions, as the suites run them (arguments r3 onwards).
enum class Call {
    kAddCornersAt,      // path, entry
    kInit,              // corner, profile, reference, count address
    kSharesSections,    // path, profile; r3 = 0 or 1
    kJoinCornerPair,    // path, next, previous
    kJoinCorners,       // path, next, previous, gap address
    kJoinCornersShort,  // the same
    kJoinCornersByExit,
    kJoinCornersByEntry,
    kDropOffRouteCorners,  // path
    kAdvanceCorners,       // path, dropped count address; r3 = the last move's destination, else kept
    kApplyCornerLines,     // path
    kApplyCornerLine,      // path, index address
    kClearCornerKind,      // corner
};
std::string Name(Call call);

// The back chains, LR words and register saves of the frames the translated
// form of `call` opens.
test_support::ScratchMask CallFrames(Call call);

// The translated and native forms. Functions whose r3 means nothing keep the
// caller's r3 in both runners.
void RunTranslated(Call call, PPCContext& ctx, uint8_t* base);
void RunNative(Call call, PPCContext& ctx, uint8_t* base);

// A corner record as a test writes it: `profile` is the index of the
// route's corner profile (-1: none).
struct CornerRecord {
    int profile = -1;
    bool points = true;  // false: the points word 0
    int16_t id = 0, start = 0, end = 0, next = 0;
    bool turn_below = false;  // turnSign K(0x82001BE0), else K(0x82000A30)
    bool entry_joined = false, exit_joined = false;
    float entry_slope = 0.0f, exit_slope = 0.0f;
};

// A profile of `points` points with ideal offsets that differ from point to
// point, on the given sections.
ai::CornerProfile Profile(int points, std::vector<int16_t> sections, float turn, int16_t entry, int16_t apex,
                          int16_t exit);

class CornerWorld {
public:
    // The route: three sections of 12 slices in a row, with these profiles
    // as its corners and these references on its slices.
    explicit CornerWorld(std::vector<std::optional<ai::CornerProfile>> profiles,
                         std::vector<ai::CornerReference> references = {},
                         test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t path() const { return ai_.Driver(kSlot) + ai_drivers::driver::kPath; }
    uint32_t Corner(int c) const { return path() + pa::kCorners + co::kSize * static_cast<uint32_t>(c); }
    uint32_t Profile(int i) const { return route_.profiles.at(static_cast<size_t>(i)); }
    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    uint32_t K(uint32_t address) const { return Word(address); }

    // Corner slots cleared as the path reset clears them (bytes +38 and +39
    // keep their scrambled values), then the given records and the count.
    void SetCorners(const std::vector<CornerRecord>& corners) const;
    void SetCorner(int c, const CornerRecord& record) const;
    // The path's section list and its entry count and head.
    void SetSections(const std::vector<int16_t>& sections) const;
    void SetEntries(int16_t count, int16_t head = 0) const;
    // The entry of path index i, and its slice record set to a route slice.
    uint32_t Entry(int i) const;
    void SetEntrySlice(int i, int section, int slice) const;

    // A context for `call`: r3 to r6 as given, each with garbage in its upper
    // half, r1 = kEntryR1, the flush bits set.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) const;

private:
    ai::AiImage ai_;
    ai::PlacedRoute route_;
};

// Both forms of `call` on copies of the world's image, every word compared.
test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx);
// Fails the test with every difference.
void ExpectSameForms(Call call, const CornerWorld& world, const PPCContext& ctx);
// The native form run on a copy; the copy.
test_support::GuestImage AfterNative(Call call, const CornerWorld& world, const PPCContext& ctx);
// The guest addresses whose bytes differ between two images (the first 64).
using test_support::ChangedAddresses;

}  // namespace ai_drivers_corners_test
