/*
 * Builds the guest images and contexts for the set-up tests and runs guest functions in the
 * floating-point mode their context asks for. An image gets its constants and its set-up table
 * from one ConstantSet, so expected values have to be computed from that same set. CarFakes
 * replaces the three car routines with bodies that leave a known byte pattern, and ReserveEntry
 * builds the matching expected bytes in a host buffer. Both share WriteResetWords, so the fakes
 * and the expectation stay in step.
 */
#include "setups_fixture.h"

#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

// The car entry's routines the stage set-up calls (see CMakeLists.txt).
QEL_TEST_STAND_IN(820FF808)  // Car::ResetEntry
QEL_TEST_STAND_IN(820CD8A8)  // Car::SetModel
QEL_TEST_STAND_IN(820C4998)  // Car::Refresh

namespace setups_test {

namespace physics = test_support::physics;
namespace car_entry = race_data::car_entry;

GuestImage SetupsImage(ConstantSet set, uint32_t cars) {
    GuestImage image = test_support::race::MakeRaceImage({.constants = set, .cars = cars});
    WriteSetupTable(image, set);
    return image;
}

GuestImage TableImage(ConstantSet set) {
    GuestImage image;
    physics::WriteTitleConstants(image, set);
    WriteSetupTable(image, set);
    return image;
}

PPCContext EntryContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

// The host's control word is set from the context before the call, since the context alone does
// not change how the host computes. Afterwards it goes back to the default rather than to the
// value found on entry, so the flush bits do not leak into the test's own code.
void Call(PPCFunc* function, PPCContext& ctx, const GuestImage& image) {
    _mm_setcsr(ctx.fp_control);
    function(ctx, image.base());
    _mm_setcsr(test_support::kDefaultFpControl);
}

uint32_t ConstantWord(uint32_t address, ConstantSet set) { return physics::TitleWordValue(address, set); }

namespace {

uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

// The words Car::ResetEntry leaves in an entry, over the pattern.
void WriteResetWords(uint8_t* base, uint32_t entry, uint32_t k34) {
    // `entry` is an offset from `base`, so this serves guest memory as well as a host buffer with
    // entry 0. The K34 float is stored as a word, which keeps its exact bits.
    guest::store_be<uint32_t>(base, entry + car_entry::kFlags, 0);
    guest::store_be<uint32_t>(base, entry + car_entry::kWord3892, 1);
    guest::store_be<uint16_t>(base, entry + car_entry::kStartSection, 0xFFFF);
    guest::store_be<uint16_t>(base, entry + car_entry::kStartSlice, 0xFFFF);
    guest::store_be<uint32_t>(base, entry + car_entry::kRacerId, 0xFFFFFFFFu);
    guest::store_be<uint32_t>(base, entry + car_entry::kSecondId, 0xFFFFFFFFu);
    guest::store_be<uint32_t>(base, entry + car_entry::kAddFloat, k34);
    guest::store_be<uint32_t>(base, entry + car_entry::kAddWord, 0);
}

constexpr uint32_t kModel = 12;
constexpr uint32_t kResolvedBlock = 1888;

}  // namespace

CarFakes::CarFakes(const GuestImage& image, ConstantSet set, bool refresh_sets_flush) : fakes_(image) {
    // Taken from the constant set when the fakes are built, so a word a test writes over the image
    // later does not reach this body.
    const uint32_t k34 = ConstantWord(physics::kZeroWord, set);
    fakes_.BindBody(kCarResetEntry, [k34](PPCContext& ctx, uint8_t* base) {
        const uint32_t entry = U32(ctx.r3);
        for (uint32_t k = 0; k < car_entry::kSize; ++k) base[entry + k] = EntryPattern(k);
        WriteResetWords(base, entry, k34);
    });
    fakes_.BindBody(kCarSetModel, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, U32(ctx.r3) + kModel, U32(ctx.r4));
    });
    // Captures `this`, so the object has to stay in place while guest code can call the fake. It
    // notes model and flags as they are at the call, which shows whether the caller stored them
    // before the refresh. Model 55 leaves the mark 0xC0DE0037.
    fakes_.BindBody(kCarRefresh, [this, refresh_sets_flush](PPCContext& ctx, uint8_t* base) {
        const uint32_t entry = U32(ctx.r3);
        const int32_t model = guest::load_be<int32_t>(base, entry + kModel);
        refreshed_.push_back({entry, model, guest::load_be<uint32_t>(base, entry + car_entry::kFlags)});
        guest::store_be<uint32_t>(base, entry + kResolvedBlock, kRefreshMark | static_cast<uint32_t>(model));
        if (refresh_sets_flush) guest::SetFlushMode(ctx);
    });
}

std::vector<uint8_t> CarFakes::ReserveEntry(int32_t model, ConstantSet set) {
    std::vector<uint8_t> bytes(car_entry::kSize);
    uint8_t* entry = bytes.data();  // big-endian words at offsets of the host buffer
    for (uint32_t k = 0; k < car_entry::kSize; ++k) entry[k] = EntryPattern(k);
    // The order matters from here on: the reset's words cover the pattern, and the later stores
    // replace some of them, such as flags 0 by the reserve flag and the start halves 0xFFFF by 0.
    WriteResetWords(entry, 0, ConstantWord(physics::kZeroWord, set));
    guest::store_be<int32_t>(entry, kModel, model);
    guest::store_be<uint32_t>(entry, car_entry::kFlags, race_data::racer_flags::kReserveCar);
    guest::store_be<uint32_t>(entry, kResolvedBlock, kRefreshMark | static_cast<uint32_t>(model));
    guest::store_be<uint32_t>(entry, car_entry::kStartFloat, ConstantWord(race_data::kOrdinaryStartFloat, set));
    guest::store_be<uint16_t>(entry, car_entry::kStartSection, 0);
    guest::store_be<uint16_t>(entry, car_entry::kStartSlice, 0);
    return bytes;
}

}  // namespace setups_test
