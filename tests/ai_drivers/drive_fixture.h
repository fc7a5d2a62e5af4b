// A racer driven by the AI on a straight route, for the drive sequence,
// DriveCar, AiDriver::Update and the idle update: the driver set up as the
// racer controllers do it, its car read and a few ticks driven natively so
// that its path holds entries; then each test runs one call in both forms.
// The masks cover the back chains, LR words and register saves of every
// frame the translated call tree opens, nothing else of the stack.
#pragma once

#include <cstdint>

#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace ai_drivers_drive_test {

namespace ai = test_support::ai;
namespace dr = ai_drivers::driver;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kSlot = 2;
inline constexpr uint64_t kUpperGarbage = 0xC3C3C3C300000000ull;
inline constexpr double kEntryF1 = -1234.5;

struct DriveOptions {
    ConstantSet set = ConstantSet::kScrambled;
    uint32_t start_mode = 0;  // the mode the set-up starts the driver with
    int warm_ticks = 3;       // native DriveCar ticks before the test's call
    bool vehicle_table = true;
};

class DriveWorld {
public:
    explicit DriveWorld(const DriveOptions& options = {});

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t driver() const { return ai_.Driver(kSlot); }
    uint32_t input() const { return ai::AiImage::CarInput(kSlot); }
    uint32_t vehicle() const { return ai::AiImage::Vehicle(kSlot); }
    float K(uint32_t address) const { return ai_.K(address); }

    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    float Float(uint32_t address) const { return image().Read<float>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image().Write<uint32_t>(address, value); }
    void SetFloat(uint32_t address, float value) const { image().Write<float>(address, value); }

    // The car read again and one DriveCar natively (the start mode given).
    void Tick(uint32_t start_mode = 0) const;

    // Contexts at r1 = kEntryR1 with the flush bits set and f1 = kEntryF1.
    PPCContext DriveCarContext(uint32_t start_mode) const;
    PPCContext DriveContext() const;
    PPCContext IdleContext() const;

private:
    ai::AiImage ai_;
};

// The masks: DriveCar's whole tree, Drive's (entered at kEntryR1) and the
// idle update's.
test_support::ScratchMask DriveCarFrames();
// DriveCar's tree when the hand-over calls nothing and the path update stops
// at once (a driver without a lane): only the path update's own frame below
// Update, so every word the drive's tree passes by address is compared.
test_support::ScratchMask DriveCarFramesWithoutPathTree();
test_support::ScratchMask DriveFrames();
test_support::ScratchMask IdleFrames();

// DriveCar through its override, off against on, every word compared.
test_support::DifferentialOutcome DriveCarForms(const test_support::GuestImage& image, const PPCContext& ctx,
                                                const test_support::ScratchMask& mask = DriveCarFrames());
// The translated Drive against ai_drivers::Drive called directly (the native
// entered with the flush bits cleared, as DriveCar's adapter leaves them).
test_support::DifferentialOutcome DriveForms(const test_support::GuestImage& image, const PPCContext& ctx);
// The idle update through its override, off against on.
test_support::DifferentialOutcome IdleForms(const test_support::GuestImage& image, const PPCContext& ctx);

void ExpectNoDifferences(const test_support::DifferentialOutcome& outcome);

// The field the conversion stores for a product p.
uint16_t FieldOf(float product);

}  // namespace ai_drivers_drive_test
