// What the drop suites share: a driver's path laid along a straight route of
// three 12-slice sections (support/ai_route.h), its block scrambled so that a
// word a drop function must leave, or one it writes wrongly, shows; the
// car's point, route position, lane and reach; and each drop function run in
// its translated and native forms from one register context, with the stack
// masks of the translated frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"
#include "support/route_files.h"

namespace ai_drivers_drop_test {

namespace ai = test_support::ai;
namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace dr = ai_drivers::driver;

inline constexpr uint32_t kSlot = 2;  // the driver whose path the suites use
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint64_t kUpperGarbage = 0xC3C3C3C300000000ull;
inline constexpr int kSlicesPerSection = 12;
// A word a call takes by address (the lateral offset of WithinRoadAt).
inline constexpr uint32_t kArgumentWord = test_support::kScratch + 0x300u;

enum class Call {
    kDropPassed,          // path, point address
    kLeftEntry,           // path, point address, entry; r3 = 0 or 1
    kKeepBranch,          // path, entry position, car position, point address
    kWithinRoadAt,        // path, offset address; r3 = 0 or 1
    kDropPassedSections,  // path; r3 kept
};
std::string Name(Call call);

// The back chains, LR words and register saves of the frames the translated
// form of `call` opens, its callees' included.
test_support::ScratchMask CallFrames(Call call);

void RunTranslated(Call call, PPCContext& ctx, uint8_t* base);
void RunNative(Call call, PPCContext& ctx, uint8_t* base);

// The straight route of three sections; `kinds` sets the sections' kind
// bytes (section i gets kinds[i]).
test_support::course::RouteBuilder DropRoute(const std::vector<uint8_t>& kinds = {});

class DropWorld {
public:
    explicit DropWorld(test_support::course::RouteBuilder route = DropRoute(),
                       test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t driver() const { return ai_.Driver(kSlot); }
    uint32_t path() const { return driver() + dr::kPath; }
    uint32_t point() const { return driver() + dr::kPosition; }
    float K(uint32_t address) const { return ai_.K(address); }
    float Float(uint32_t address) const { return image().Read<float>(address); }
    int16_t Half(uint32_t address) const { return image().Read<int16_t>(address); }
    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }

    // `count` entries from ring slot `head` along the route, entry 0 on route
    // slice `first` (counted from the route's start), each with lane `lane`
    // and the slice record filled as a normalizer fills them.
    void LayEntries(int count, int head = 0, int first = 0, int32_t lane = -1) const;
    uint32_t Entry(int i) const;  // entry i after the head
    // The route slice `n` slices from the route's start, and its record.
    static int SectionOf(int n) { return n / kSlicesPerSection; }
    static int SliceOf(int n) { return n % kSlicesPerSection; }
    uint32_t Slice(int n) const;
    // The driver's route position (slice n of the route) and lane.
    void SetCarPosition(int n, int16_t lane = 0) const;
    void SetCarPosition(int16_t section, int16_t slice, int16_t lane) const;
    // The car's point `ahead` along and `across` across route slice n.
    void PlaceCar(int n, float ahead, float across) const;
    void SetReach(float reach) const;
    void SetSections(const std::vector<int16_t>& sections) const;
    std::vector<int16_t> Sections() const;  // all eight slots

    // The road's half-width on the route's slices (width times
    // K(0x82001BE4), as both forms compute it) and the verges.
    float HalfWidth() const;
    float Step() const { return 2.0f; }

    // A context for `call`: r3 to r6 as given, each with garbage in its upper
    // half, r1 = kEntryR1, the flush bits set.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) const;

private:
    ai::AiImage ai_;
    ai::PlacedRoute route_;
};

// Both forms of `call` on copies of the world's image, every word compared.
test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx);
// Fails the test with every difference; answers the native run's context.
PPCContext ExpectSameForms(Call call, const DropWorld& world, const PPCContext& ctx);
// The native form run on a copy; the copy (and the context it left).
test_support::GuestImage AfterNative(Call call, const DropWorld& world, const PPCContext& ctx,
                                     PPCContext* left = nullptr);
// The guest addresses outside the test stack whose bytes differ (the first 64).
std::vector<uint32_t> ChangedOffStack(const test_support::GuestImage& before, const test_support::GuestImage& after);

}  // namespace ai_drivers_drop_test
