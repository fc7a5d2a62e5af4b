// What the reset suites share: a driver table of seven records filled
// with scrambled words (so that a field a reset must leave, or one it writes
// wrongly, shows), cars with collision objects in most slots, parameter
// records, and each reset, mode and hand-over function run in its translated
// and native forms from one register context, with the stack masks of the
// translated frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

namespace ai_drivers_reset_test {

namespace ai = test_support::ai;
namespace phys = test_support::physics;
namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace sk = ai_drivers::skill;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
inline constexpr uint32_t kStackFill = 0x2000u;  // bytes below r1 the fixture scrambles
inline constexpr uint64_t kUpperGarbage = 0xA5A5A5A500000000ull;

// The slots: 0 the first local player's car (flag 0x01), 1 the second's
// (0x80), 5 without a vehicle, 6 a car without a collision object; the
// others plain AI cars.
inline constexpr uint32_t kFirstPlayerSlot = 0;
inline constexpr uint32_t kSecondPlayerSlot = 1;
inline constexpr uint32_t kAiSlot = 2;
inline constexpr uint32_t kNoCarSlot = 5;
inline constexpr uint32_t kNoObjectSlot = 6;
// The parameter record of slot s is data-table item s.
inline constexpr int16_t kSkillValue0 = 430;

// The functions of the resets, as the suites run them.
enum class Call {
    kReset,         // sub_8213AAA8, r3 driver
    kSetParams,     // sub_82138D00, r3 driver, r4 record
    kSetFlag2,      // r3 driver, r4 address of the value
    kSetSkill,      // r3 driver, r4 address of the word for `enabled`
    kSetMode,       // r3 path, r4 address of the mode
    kPathReset,     // r3 path
    kClearOthers,   // r3 driver
    kClearPlan,     // r3 driver
    kResetToMode1,  // r3 driver
    kResetToMode0,  // r3 driver
    kResetControl,  // sub_82139580, r3 driver
    kStartRace,     // sub_82139DA0, r3 driver
    kRestart,       // r3 driver, r4 address of the mask
    kResetAll,      // sub_82139750
    kClearAll,      // sub_8213A140
};
std::string Name(Call call);
// A slot's name in the cases' names: AiCar, FirstPlayersCar, NoVehicle ...
std::string SlotName(uint32_t slot);

// The back chains, LR words and register saves of the frames the translated
// form of `call` opens when its caller's r1 lies `depth` below kEntryR1.
void AddCallFrames(test_support::ScratchMask& mask, uint32_t depth, Call call);
test_support::ScratchMask CallFrames(Call call);

// The translated form (switch off) and the native form (switch on) of a
// call. Functions whose result carries no meaning keep the caller's r3 in
// both runners (their translated r3 is pinned by its own test); the others
// (Reset, SetFlag2, ResetAll, ClearAll) leave their result.
void RunTranslated(Call call, PPCContext& ctx, uint8_t* base);
void RunNative(Call call, PPCContext& ctx, uint8_t* base);
// Both on copies of `image`, every word compared; the differences.
test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx);

// Every word of the seven records scrambled from `seed`, then the words that
// must hold addresses made sane: slot, vehicle (the placed car or 0), params
// and skill source (the slot's item or 0), the path's owner.
class ResetWorld {
public:
    explicit ResetWorld(phys::ConstantSet set = phys::ConstantSet::kScrambled, uint32_t seed = 1);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t Driver(uint32_t slot) const { return ai_.Driver(slot); }
    uint32_t Params(uint32_t slot) const { return ai::AiImage::Item(slot); }
    uint32_t Object(uint32_t slot) const;  // the car's collision object, 0 none

    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image().Write<uint32_t>(address, value); }

    // The branch kinds of the driver's path (-1, -1 keeps the path in ClearPlan).
    void BranchKinds(uint32_t slot, uint32_t group, uint32_t leader) const;
    // A context for `call` on driver `slot`: r3 (with garbage in the upper
    // half), r4 where the call takes one (the argument's word placed at
    // kArgumentWord), the flush bits set.
    PPCContext Context(Call call, uint32_t slot, uint32_t argument = 0) const;

    static constexpr uint32_t kArgumentWord = test_support::kScratch + 0x100u;

private:
    ai::AiImage ai_;
};

// The guest addresses whose bytes differ between two copies of one image
// (the first 64), and whether any lies in page 0 (below 0x1000).
using test_support::ChangedAddresses;
bool WritesPageZero(const test_support::GuestImage& before, const test_support::GuestImage& after);

}  // namespace ai_drivers_reset_test
