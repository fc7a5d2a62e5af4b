/*
 * Sets up an overlay object in a guest memory image and replaces the functions it calls with
 * fakes, so that one step can run by itself. The constructor binds the fakes first, then writes
 * the object's words, its children's blocks and a quiet default state. A test changes that state
 * through the setters, runs a step, and reads the result from the image or from the call log. The
 * fakes hold the fixture itself, so changes to the stage set or the speed take effect at the next
 * call. Image and log both carry over from one run to the next.
 */
#include "steps_fixture.h"

#include "image_inputs.h"

#include <bit>

#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "support/race_image.h"

namespace car_overlays_marker_steps_test {

namespace co = ::car_overlays;
namespace ms = ::car_overlays::marker_steps;
namespace ov = ::overlay_views;

namespace {

constexpr uint32_t kPageZero = 0x1000u;
constexpr uint32_t kCanary = 0x5AA5C33Cu;

}  // namespace

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

// A sum of kind and index that divides by 4 gives an empty slot: kind 1, index 3 answers 0, while
// kind 2, index 1 answers 0x4D000204. Index 8 adds only 0x20, so the entries of two kinds never
// overlap.
uint32_t StepsTest::EntryOf(uint32_t kind, uint32_t index) {
    if (kind == 0 || kind > 8 || index > 8) return 0;
    return (index + kind) % 4 == 0 ? 0u : 0x4D000000u + 0x100u * kind + 4 * index;
}

StepsTest::StepsTest() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})), k_(model::Constants::Of(set_)) {
    oi::BindOverlayFakes(fakes_);
    // Makes one logging fake per callee. The callee is captured by value because each fake
    // outlives this call. The fakes change no register, so the step finds its own r3 again on
    // return.
    const auto noting = [this](uint32_t callee) {
        return [this, callee](PPCContext& ctx, uint8_t*) {
            Seen seen{callee, {}, ctx.f1, ctx.f2, static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.r1), {}};
            for (int n = 0; n < 8; ++n) seen.r[n] = ctx.gpr(3 + n);
            const uint32_t r4 = static_cast<uint32_t>(ctx.r4);
            // Only an r4 from 0x40000000 up to 0x7FFFFFFF is followed; a small number or 0 leaves
            // the vector zero. The bytes are copied during the call, since the step may reuse that
            // memory before the test reads the log.
            if (r4 >= 0x40000000u && r4 < 0x80000000u) seen.at_r4 = VecAt(r4);
            log_.push_back(seen);
        };
    };
    for (const uint32_t callee : {ms::fn::kMarkerSet, ms::fn::kMarkerSetCameraPosition, ms::fn::kSparksEmit,
                                  ms::fn::kSparksSetPosition, ms::fn::kSparksUpdateStreak, ms::fn::kModelSpritePlace,
                                  ms::fn::kModelSpritePlaceHidden}) {
        fakes_.BindBody(callee, noting(callee));
    }
    fakes_.BindBody(ms::fn::kModelSpriteEntry, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = EntryOf(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    // The id is compared as signed, so a register word of 0xFFFFFFFF matches -1 in the set.
    fakes_.BindBody(ms::fn::kRacerInCurrentStage, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = stage_.count(static_cast<int32_t>(ctx.r4)) ? 1u : 0u;
    });
    // Besides the speed in f1, r3 is overwritten with the view's vehicle word, so a step cannot
    // count on r3 still holding the view.
    fakes_.BindBody(ms::fn::kSpeedKmh, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Word(static_cast<uint32_t>(ctx.r3) + ov::view::kVehicle);
        ctx.f1 = speed_;
    });

    // The object: own view 2, its binding's camera pass 1, its children.
    SetWord(kObject + co::kTable, co::kClassTable);
    SetWord(kObject + co::kOwnView, kOwnView);
    // The pass number differs from the own view's, so a step that took one for the other would
    // read a different record.
    SetWord(kObject + ms::kBindingPass, ov::kCameraPasses + ov::kCameraPassSize * 1);
    for (const uint32_t w : {co::kCameraMode, co::kSparksState, co::kMarkerShown, co::kTaskWord820,
                             co::kTaskWord824, co::kResetMark}) {
        SetWord(kObject + w, 0);
    }
    SetWord(kObject + co::kBoundRacer, 200);
    // Each child word gets a block 0x100 apart from its neighbour's: word 148 maps to 0x490C0000
    // and word 152 to 0x490C0100. The r3 in a logged call therefore tells which child was
    // addressed.
    for (uint32_t i = 0; i < ms::kSparksCount; ++i) SetWord(kObject + ms::kSparks + 4 * i, ChildBlock(ms::kSparks + 4 * i));
    SetWord(kObject + ms::kMarker, ChildBlock(ms::kMarker));
    for (uint32_t i = 0; i < ms::kModelSpriteCount; ++i) {
        SetWord(kObject + ms::kModelSprites + 4 * i, ChildBlock(ms::kModelSprites + 4 * i));
    }
    // No contacts until a test gives some; no split screen; race mode 0.
    SetWord(oi::Vehicle(kOwnView) + ov::vehicle::kWord340, kCollision);
    SetWord(kCollision + ms::contact::kFirst, 0);
    SetWord(oi::kViewportTable + ms::kSplitWord, 0);
    SetWord(test_support::race::RaceField(ov::race::kRaceMode), 0);
    SetRacerFlags(0);
}

PPCContext StepsTest::Run(PPCFunc* function, uint32_t r3) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    return RunWith(function, ctx);
}

// Works on a copy, so the same start can be run again. The link register is replaced whatever the
// start held.
PPCContext StepsTest::RunWith(PPCFunc* function, const PPCContext& start) {
    PPCContext ctx = start;
    ctx.lr = kReturn;
    function(ctx, image_.base());
    return ctx;
}

// Keeps the order of the calls and returns copies, which stay valid after the log is cleared.
std::vector<Seen> StepsTest::CallsTo(uint32_t callee) const {
    std::vector<Seen> out;
    for (const Seen& s : log_)
        if (s.callee == callee) out.push_back(s);
    return out;
}

model::Vec4 StepsTest::VecAt(uint32_t address) const { return model::VecIn(image_, address); }

void StepsTest::SetVec(uint32_t address, const model::Vec4& v) const {
    // Stores the bits of each float, so NaNs and negative zeros reach the image unchanged.
    for (int k = 0; k < 4; ++k) SetWord(address + 4 * k, std::bit_cast<uint32_t>(v[k]));
}

void StepsTest::SetFloat(uint32_t address, float value) const { SetWord(address, std::bit_cast<uint32_t>(value)); }

void StepsTest::SetPoint(uint32_t n, const model::Vec4& p) const {
    SetVec(oi::PointOf(oi::ModelPoints(kOwnView), n), p);
}

model::Vec4 StepsTest::Point(uint32_t n) const {
    model::Vec4 p = VecAt(oi::PointOf(oi::ModelPoints(kOwnView), n));
    // The stored w is replaced by the constant set's one, so a w given to SetPoint does not show
    // here.
    p.w = k_.one;
    return p;
}

void StepsTest::SetBody(const model::Vec4& position) const {
    SetVec(oi::Body(kOwnView) + ov::rigid_body::kPosition, position);
}

void StepsTest::SetBodyMatrix(const model::Mat4& m) const {
    for (uint32_t k = 0; k < 16; ++k) SetFloat(oi::Body(kOwnView) + ov::rigid_body::kMatrix + 4 * k, m[k]);
}

model::Mat4 StepsTest::BodyMatrix() const {
    model::Mat4 m;
    for (uint32_t k = 0; k < 16; ++k) m[k] = std::bit_cast<float>(Word(oi::Body(kOwnView) + ov::rigid_body::kMatrix + 4 * k));
    return m;
}

model::Vec4 StepsTest::BodyPosition(uint32_t view) const {
    return VecAt(oi::Body(view) + ov::rigid_body::kPosition);
}

// Replaces the whole flags word; bits from an earlier call do not survive.
void StepsTest::SetRacerFlags(uint32_t flags) const {
    SetWord(test_support::race::CarEntry(kOwnView) + ov::car_entry::kRacerFlags, flags);
}

void StepsTest::SetSaveFlags(int32_t id, const model::SaveFlags& flags) const {
    // All three halfwords are written each time, so a false flag also clears what the image held
    // there.
    const uint32_t r = oi::SaveRacerRecord(static_cast<uint32_t>(id));
    image_.Write<uint16_t>(r + ov::save_flags::kFlag199F8, flags.f8 ? 0x0400u : 0u);
    image_.Write<uint16_t>(r + ov::save_flags::kFlag199FA, flags.fa ? 0x8001u : 0u);
    image_.Write<uint16_t>(r + ov::save_flags::kFlag199FC, flags.fc ? 0x0010u : 0u);
}

model::SaveFlagsOf StepsTest::SaveFlagsReader() const { return model::SaveFlagsIn(image_); }

void StepsTest::FillPageZero() const {
    // Mixing in the address gives each word its own value: address 0x10 holds 0x5AA5C32C. A word
    // copied from elsewhere in the page is then noticed too.
    for (uint32_t a = 0; a < kPageZero; a += 4) SetWord(a, kCanary ^ a);
}

void StepsTest::ExpectPageZeroUntouched() const {
    // Holds only after FillPageZero. The assertion stops at the first changed word and leaves this
    // function, but the calling test goes on.
    for (uint32_t a = 0; a < kPageZero; a += 4) ASSERT_EQ(Word(a), kCanary ^ a) << a;
}

}  // namespace car_overlays_marker_steps_test
