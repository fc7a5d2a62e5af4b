// What the suites of reading the car share: an AI image with the driver
// table, a two-section straight route, the driver's car and the race, and the
// two forms of each function run on copies of it. f1 is compared for ReadCar,
// IsFree, Angle::Wrap and UpdateAgainstPlayer, whose translated forms leave
// it alone. ReadVehicle, ReadVehicleOwnSlice and UpdateLane translated leave
// f1 as their callees leave it (the speed, atan2, sin; the lane and clamp):
// a volatile register no caller reads after them, which the natives'
// adapters leave as it came; their translated runs put the caller's f1 back
// (TranslatedKeepingF1). The native runs stand in for the overrides'
// adapters: the flush bits cleared, the native called with the registers'
// low words, r3 written back zero-extended (r1 - 48 for UpdateLane).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

extern "C" {
void __imp__sub_82144F50(PPCContext& __restrict ctx, uint8_t* base);  // AiDriver::ReadCar
void __imp__sub_821467F0(PPCContext& __restrict ctx, uint8_t* base);  // AiDriver::ReadVehicle
void __imp__sub_821469D0(PPCContext& __restrict ctx, uint8_t* base);  // AiDriver::ReadVehicleOwnSlice
void __imp__sub_82144EF8(PPCContext& __restrict ctx, uint8_t* base);  // AiDriver::UpdateLane
}

namespace reading_test {

using Form = std::function<void(PPCContext&, uint8_t*)>;
using test_support::ai::AiImage;
using test_support::ai::CarValues;
using test_support::ai::RacerValues;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
inline constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;  // upper halves the functions do not read
inline constexpr uint32_t kSlot = 1;        // the driver's slot
inline constexpr uint32_t kPlayerSlot = 2;  // the local player's car
inline constexpr uint32_t kRouteSections = 2;
inline constexpr uint32_t kRouteSlices = 4;  // per section

// The forms of each function. `Translated` leaves f1 as the function left
// it; `TranslatedKeepingF1` puts the caller's f1 back, for ReadVehicle,
// ReadVehicleOwnSlice and UpdateLane only.
Form Translated(void (*function)(PPCContext& __restrict, uint8_t*));
Form TranslatedKeepingF1(void (*function)(PPCContext& __restrict, uint8_t*));
Form NativeReadCar();
Form NativeReadVehicle();
Form NativeReadVehicleOwnSlice();
Form NativeUpdateLane();
Form NativeUpdateAgainstPlayer();
Form NativeIsFree();
Form NativeWrapAngle();

// The stack words the translated forms may leave unlike the natives: the
// back chains, saved LRs and saved registers of their frames.
test_support::ScratchMask ReadCarFrames();
test_support::ScratchMask ReadVehicleFrames();
test_support::ScratchMask OwnSliceFrames();
test_support::ScratchMask UpdateLaneFrames();
test_support::ScratchMask AgainstPlayerFrames();

class ReadingImage {
public:
    explicit ReadingImage(ConstantSet set = ConstantSet::kScrambled);

    AiImage& ai() { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t Driver() const { return driver_; }
    // The driver's car in slot kSlot, bound to its record.
    uint32_t PlaceOwnCar(const CarValues& values);
    uint32_t Slice(int section, int slice) const;
    // The race: the driver's racer first, then a local player's car in
    // slot 2 (flag word 0x01) whose relation to the driver is `relation`
    // (AiOther +34) with the both-marked byte `marked`.
    void PlaceRaceWithPlayer(uint16_t relation = 0x0006, uint8_t marked = 1, float gap = 12.5f);
    // Every field the reading writes set to a word of its own, so that a
    // field left unwritten or written from the wrong place shows.
    void FillRecord() const;

    // r3 = the driver (garbage above), r4 = `r4`, the flush bits set.
    PPCContext Entry(uint32_t r4 = 0) const;

    // Both forms from one start: every word, r3, f1, the flush bits and the
    // stack below r1 but the masked frame words.
    test_support::DifferentialOutcome Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                              const test_support::ScratchMask& mask) const;

    // One form run on a copy, for checks of what it left.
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

// The bytes of [from, from + length) that differ between two images.
uint32_t ChangedBytes(const test_support::GuestImage& a, const test_support::GuestImage& b, uint32_t from,
                      uint32_t length);
inline constexpr uint32_t kPageZero = 0x1000u;

}  // namespace reading_test
