/*
 * Builds the guest memory and the fake callees the suite's tests share, and runs a function on
 * them. The constructor makes the image, fills the class tables, binds the fakes and sets up one
 * object; a test then adjusts words or models_ and calls Run. The fakes bound here append to log_,
 * which a test clears before a run and compares afterwards, so the order of calls is checked as
 * well as their arguments.
 */
#include "tick_fixture.h"

#include <ostream>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace car_overlays_tick_test {

namespace ov = ::overlay_views;
namespace tk = ::car_overlays::tick;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << std::hex << "{0x" << seen.address << " r3 0x" << seen.r3 << " r4 0x" << seen.r4 << " lr 0x"
               << seen.lr << std::dec << "}";
}

// Starts 148, 164, 152, 168 and holds 38 words. SetUpObject fills the words listed here and the
// tests expect calls in this order, so a word left out would lose both its fake child and its
// expected call.
std::vector<uint32_t> PartOrder() {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < 4; ++i) order.insert(order.end(), {148 + 4 * i, 164 + 4 * i});
    for (uint32_t i = 0; i < 4; ++i) order.insert(order.end(), {200 + 4 * i, 360 + 4 * i});
    for (uint32_t i = 0; i < 8; ++i) order.push_back(328 + 4 * i);
    for (uint32_t i = 0; i < 9; ++i) order.push_back(396 + 4 * i);
    order.push_back(376);
    for (uint32_t i = 0; i < 4; ++i) order.push_back(380 + 4 * i);
    return order;
}

// Members initialise in declaration order: set_ must precede image_, which is built from it, and
// image_ must precede fakes_, which takes it.
TickTest::TickTest() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})) {
    oi::BindOverlayFakes(fakes_);
    // The class table's slots the tick and the task reach.
    SetWord(co::kClassTable + 4 * co::kSlotReset, co::fn::kReset);
    SetWord(co::kClassTable + 4 * co::kSlotUpdate, co::fn::kTick);
    SetWord(co::kClassTable + 4 * co::kSlotRecordSprites, co::fn::kRecordSprites);
    image_.PlaceInLookupTable(co::fn::kReset, &sub_82123880);
    image_.PlaceInLookupTable(co::fn::kTick, &sub_82126220);
    image_.PlaceInLookupTable(co::fn::kRecordSprites, &sub_82122958);
    // Each slot first gets a filler address carrying its number, such as 0x0BAD0005 for slot 5;
    // the real fakes must be written after this loop or it would overwrite them.
    for (uint32_t slot = 0; slot < 8; ++slot) SetWord(kChildTable + 4 * slot, 0x0BAD0000u + slot);
    SetWord(kChildTable + 4 * co::kSlotReset, kChildReset);
    SetWord(kChildTable + 4 * co::kSlotUpdate, kChildUpdate);
    SetWord(kChildTable + 4 * co::kSlotRecordPass, kChildRecord);
    for (const uint32_t fake : {kChildReset, kChildUpdate, kChildRecord}) fakes_.Bind(fake, Noting(fake));
    for (const uint32_t step : tk::kUpdateSteps) fakes_.BindBody(step, Noting(step));
    // Logs the kind and number in the r3 and r4 fields, though they arrive in r4 and r5. A number
    // past the end answers 0: with two models of a kind, numbers 0 and 1 find one and 2 gives 0,
    // and that last call is logged too.
    fakes_.BindBody(tk::fn::kFindModel, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t kind = static_cast<uint32_t>(ctx.r4), n = static_cast<uint32_t>(ctx.r5);
        log_.push_back({tk::fn::kFindModel, kind, n, static_cast<uint32_t>(ctx.lr)});
        ctx.r3 = kind < models_.size() && n < models_[kind].size() ? models_[kind][n] : 0u;
    });
    SetUpObject(kObject);
}

void TickTest::SetUpObject(uint32_t object, uint32_t children) {
    SetWord(object + co::kTable, co::kClassTable);
    for (uint32_t n = 0; n < ov::view_table::kCount; ++n) {
        SetWord(object + ov::view_table::Word(n), n < oi::kCars ? oi::View(n) : 0u);
    }
    // Blocks are 0x40 bytes apart by word offset: word 148 gets `children` itself and word 164
    // gets `children` + 0x100. A block's first word is its class table.
    for (const uint32_t word : PartOrder()) {
        SetWord(object + word, ChildBlock(word, children));
        SetWord(ChildBlock(word, children), kChildTable);
    }
    SetWord(object + co::kViewportEntry, kEntry);
    SetWord(object + co::kOwnView, kOwnView);
    SetWord(object + co::kRaceKind, 0);
    SetWord(object + co::kParameters, co::kParameterBlock);
    SetWord(object + co::kCameraMode, 0);
    // Equal to the camera mode above, so with the sparks state set a whole-screen pass records the
    // sparks in pass 0 by default.
    SetWord(object + co::kRecordedMode, 0);
    SetWord(object + co::kSparksState, 1);
    SetWord(object + co::kMarkerShown, 1);
    SetWord(object + co::kBoundVehicle, oi::Vehicle(kOwnView));
    SetWord(object + co::kBoundRacer, RacerOf(kOwnView));
    // The model's matrix equal to the body's, as after a binding.
    for (uint32_t k = 0; k < co::kMatrixBytes; k += 4) {
        SetWord(oi::CarModel(kOwnView) + co::kModelMatrix + k, Word(oi::Body(kOwnView) + ov::rigid_body::kMatrix + k));
    }
}

test_support::FakeCallees::Behaviour TickTest::Noting(uint32_t address) {
    return [this, address](PPCContext& ctx, uint8_t*) {
        log_.push_back({address, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.lr)});
    };
}

PPCContext TickTest::Run(PPCFunc* function, uint32_t object) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    ctx.lr = 0x82F00100u;
    function(ctx, image_.base());
    return ctx;
}

// Taken from the constant set and not from the image, so an expected value cannot be altered by
// the function being run.
uint32_t TickTest::K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

uint32_t TickTest::RacerOf(uint32_t car) const {
    return Word(test_support::race::CarEntry(car) + ov::car_entry::kRacerId);
}

void TickTest::CopyBodyMatrixFrom(uint32_t view, uint32_t matrix) const {
    const uint32_t body = oi::Body(view);
    for (uint32_t k = 0; k < co::kMatrixBytes; k += 4) SetWord(body + ov::rigid_body::kMatrix + k, Word(matrix + k));
}

}  // namespace car_overlays_tick_test
