// What the path suites share: a race of a few cars on a route, each driver
// set up as the racer controllers do it, the tested driver's path block
// scrambled beyond what the set-up writes and the stack below r1 filled with
// words no frame word equals; and each path function run in its translated
// and native forms from one register context, with the stack masks of the
// translated frames its call tree opens.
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
#include "support/route_files.h"

namespace ai_drivers_path_test {

namespace ai = test_support::ai;
namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace dr = ai_drivers::driver;

inline constexpr uint32_t kSlot = 1;  // the driver whose path the suites use
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
// Words a call takes by address: the start position of FindSideSection.
inline constexpr uint32_t kStartWord = test_support::kScratch + 0x300u;

enum class Call {
    kUpdate,           // r3 path
    kExtend,           // r3 path, r4 point address; r3 = the owner
    kFindSideSection,  // r3 path, r4 start, r5 point address, r6 masks
    kRefreshPoints,    // r3 path; r3 kept
};
std::string Name(Call call);

test_support::ScratchMask CallFrames(Call call);
void RunTranslated(Call call, PPCContext& ctx, uint8_t* base);
void RunNative(Call call, PPCContext& ctx, uint8_t* base);

struct Car {
    int slot = 0;
    int section = 0, slice = 0;  // its route position
    float ahead = 0.0f, across = 0.0f;  // its point from that slice's centre
    float speed_kmh = 90.0f;
};

class PathWorld {
public:
    // The race: `cars` (the tested driver is the one in kSlot; it must be
    // among them), each driver started (start mode 0) with parameter record 0.
    PathWorld(test_support::course::RouteBuilder route, std::vector<Car> cars,
              test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled,
              std::vector<std::optional<ai::CornerProfile>> corners = {},
              std::vector<ai::CornerReference> references = {});

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t driver(int slot = kSlot) const { return ai_.Driver(static_cast<uint32_t>(slot)); }
    uint32_t path(int slot = kSlot) const { return driver(slot) + dr::kPath; }
    uint32_t point(int slot = kSlot) const { return driver(slot) + dr::kPosition; }
    float K(uint32_t address) const { return ai_.K(address); }
    int16_t Half(uint32_t address) const { return image().Read<int16_t>(address); }
    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    uint32_t Entry(int i, int slot = kSlot) const;
    uint32_t Slice(int section, int slice) const { return ai::SliceAddress(image(), section, slice); }

    // Places car `car` again (its vehicle's route position and the driver's
    // point and route position).
    void MoveCar(const Car& car) const;
    // The path's plan mode and its normalizer's guest address.
    void SetPlanMode(uint32_t mode, uint32_t normalizer) const;

    // A context: r3 as given, r4 to r6 as given with garbage in their upper
    // halves, r1 = kEntryR1, the flush bits set.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) const;

private:
    ai::AiImage ai_;
    ai::PlacedRoute route_;
};

// Both forms of `call` on copies of `image`; every word compared.
test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx);
// Fails the test with every difference; answers the native run's context.
PPCContext ExpectSameForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx);
// The native form run on `image` itself (for tick-by-tick scenarios).
PPCContext RunNativeOn(Call call, const test_support::GuestImage& image, const PPCContext& ctx);

}  // namespace ai_drivers_path_test
