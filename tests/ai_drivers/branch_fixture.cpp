/*
 * Builds the guest memory the branch choice suites run on and wraps the functions under test as
 * forms. The constructor places the driver table and ties one driver to its path block; a case
 * then adds the record, car, race data or route it needs before running anything. RunOne works on
 * a clone, so several forms can start from the same prepared state, while Compare hands both forms
 * and a mask to the shared runner, whose differences ExpectSame reports one by one.
 */
#include "branch_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace branch_test {

namespace dr = ai_drivers::driver;
using test_support::ScopedSwitch;
using test_support::physics::GuestFrame;

Form Translated(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) {
        // The switch is set when the form is called, not when it is built, so forms made together
        // can run in any order.
        ScopedSwitch off{FLAGS_native_ai_drivers_storage_(), false};
        function(c, base);
    };
}

Form Through(void (*function)(PPCContext& __restrict, uint8_t*), bool native) {
    return [function, native](PPCContext& c, uint8_t* base) {
        ScopedSwitch flag{FLAGS_native_ai_drivers_storage_(), native};
        function(c, base);
    };
}

GuestFrame Frame(uint32_t size, uint32_t saved, uint32_t depth) {
    // Saved registers take 8 bytes each: 3 registers give 24 saved bytes.
    return GuestFrame{.depth = depth, .size = size, .saved_bytes = 8 * saved};
}

test_support::ScratchMask Frames(std::initializer_list<GuestFrame> frames) {
    return test_support::physics::FrameWords(kEntryR1, frames);
}

BranchImage::BranchImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
    image().Write<uint32_t>(driver_ + dr::kSlot, kSlot);
    image().Write<uint32_t>(Path() + ai_drivers::path::kOwner, driver_);
    // Both kinds start at -1, which stands for no kind, so that a kind found by a call counts as a
    // change.
    image().Write<uint32_t>(Path() + ai_drivers::path::kGroupBranchKind, 0xFFFFFFFFu);
    image().Write<uint32_t>(Path() + ai_drivers::path::kLeaderBranchKind, 0xFFFFFFFFu);
}

uint32_t BranchImage::Path() const { return driver_ + dr::kPath; }

uint32_t BranchImage::Params(const ParamsValues& values) {
    const uint32_t record = ai_.PlaceParams(kParamsItem, values);
    image().Write<uint32_t>(driver_ + dr::kParams, record);
    return record;
}

uint32_t BranchImage::Car(const CarValues& values, uint32_t slot) {
    const uint32_t car = ai_.PlaceCar(slot, values);
    // Cars in other slots are placed but not bound; a test that needs them on their own drivers
    // writes the vehicle word itself.
    if (slot == kSlot) image().Write<uint32_t>(driver_ + dr::kVehicle, car);
    return car;
}

void BranchImage::RaceData(uint32_t flags, int32_t key, int32_t mode) const {
    ai_.PlaceRaceData(RaceDataValues{.set_up_key = key, .set_up_flags = flags, .race_mode = mode});
}

void BranchImage::NumberedRoute(int sections) const {
    test_support::course::RouteBuilder route = test_support::course::StraightChain(sections, 2);
    // The branch id is stored as a byte, so ids stay distinct for up to 256 sections.
    for (int i = 0; i < sections; ++i) route.sections[static_cast<size_t>(i)].group = static_cast<uint8_t>(i);
    test_support::ai::PlaceRoute(image(), route);
}

void BranchImage::Words(uint32_t address, std::initializer_list<uint32_t> words) const {
    for (const uint32_t word : words) {
        image().Write<uint32_t>(address, word);
        address += 4;
    }
}

PPCContext BranchImage::Entry() const {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    return ctx;
}

test_support::DifferentialOutcome BranchImage::Compare(const PPCContext& ctx, const Form& translated,
                                                       const Form& native,
                                                       const test_support::ScratchMask& mask) const {
    return test_support::RunTwoForms(image(), ctx, translated, native, mask);
}

BranchImage::Run BranchImage::RunOne(const PPCContext& ctx, const Form& form) const {
    Run run{image().Clone(), ctx};
    form(run.ctx, run.image.base());
    return run;
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace branch_test
