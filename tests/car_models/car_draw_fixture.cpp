/*
 * Builds a car, its scene and its parts in guest memory, runs the car's draw on them and reports
 * which part routines it called. The constructor lays out the records for one kind and mode and
 * puts recording fakes in place of the routines. A test then adjusts flags, answers and positions,
 * calls Draw, and compares the recorded calls through Log. One table of routines drives the
 * faking, the filtering of calls and the names in the report, so the three stay in step.
 */
#include "car_models/car_draw_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "records/camera_pass.h"
#include "records/race_scene.h"

namespace car_draw_fixture {

namespace {

namespace f = cd::fn;
namespace db = car_draw_block;
namespace sr = scene_record;

// Guest address the faked racer lookup answers once PlaceRacer has run; the racer's matrix is
// written relative to it.
inline constexpr uint32_t kRacerVehicle = 0x44000000u;

// One routine to fake, with the name the report prints for it.
struct Routine {
    uint32_t address;
    const char* name;
    bool answers;  // a ready routine: answers r3 = 1 unless scripted
};
// An entry here is faked, kept by PartCalls and named in Log. The racer lookup is left out and
// bound separately, so its calls do not appear in a report. List each address once, because
// PartCalls adds a call for every entry that matches.
inline constexpr Routine kRoutines[] = {
    {f::kDrawStepPosed, "ModelDraw::DrawStepPosed", false},
    {f::kBodyReady, "body object ready?", true},
    {f::kPrepareObject, "parts object preparation", false},
    {f::kDrawStepModel, "CarModel::DrawStepModel", false},
    {f::kDrawStepParts, "CarModel::DrawStepParts", false},
    {f::kPrepareParts, "CarModel::PrepareParts", false},
    {f::kSetUpdate, "PoolB2::Update", true},
    {f::kSetDrawIfMode, "PoolB2::DrawIfMode", false},
    {f::kBlinkSetModes, "BlinkLights::SetModes", false},
    {f::kBlinkBind, "BlinkLights::Bind", true},
    {f::kBlinkDraw, "BlinkLights::Draw", false},
    {f::kPartsUpdate, "ModelParts::Update", true},
    {f::kPartsDraw, "ModelParts::Draw", false},
    {f::kPanelBind, "PoolB3::Bind", true},
    {f::kPanelDraw, "PoolB3::Draw", false},
    {f::kLitPrepare, "PoolB6::Prepare", true},
    {f::kLitDraw, "ModelDraw::DrawLitModel", false},
    {f::kGroupsStepA, "PoolB5::DrawStepA", true},
    {f::kGroupsStepB, "PoolB5::DrawStepB", false},
    {f::kGroupsDraw, "PoolB5::DrawPartGroups", false},
    {f::kCallClaimedB2, "ScenePools::CallClaimedB2", false},
};

}  // namespace

std::vector<uint32_t> PartRoutines() {
    std::vector<uint32_t> out;
    for (const Routine& r : kRoutines) out.push_back(r.address);
    return out;
}

// Answers "?" for an address outside the table, so a report can still be printed.
const char* NameOf(uint32_t address) {
    for (const Routine& r : kRoutines)
        if (r.address == address) return r.name;
    return "?";
}

// Leaves a car that has its parts but, apart from kPoolB2Ready in some cases, no ready flag set by
// this code; AllReady sets the rest.
CarDraw::CarDraw(ConstantSet constants, uint32_t kind, uint32_t mode, uint32_t at)
    : fakes(image), set(constants), car(at) {
    test_support::physics::WriteTitleConstants(image, set);
    Put(car_model_k::kSceneGlobal, kScene);
    Put(kScene + sr::kMode, mode);
    Put(kScene + sr::kCurrentPass, kCurrentPass);
    Put(kScene + sr::kBlinkPass, kBlinkPass);
    // Both passes are switched on; a test that needs one off has to clear its word afterwards.
    Put(camera_pass::Pass(kCurrentPass) + camera_pass::kEnabled, 1);
    Put(camera_pass::Pass(kBlinkPass) + camera_pass::kEnabled, 1);
    // The view: w = -z.
    const uint32_t view = camera_pass::Pass(kCurrentPass) + camera_pass::kViewProjection;
    for (uint32_t e = 0; e < 16; ++e) PutF(view + 4 * e, e == 0 || e == 5 || e == 10 ? 1.0f : 0.0f);
    // Element 15 stays 0, so w comes from z alone: the car placed at z = -10 below gets w = 10, in
    // front of the view.
    PutF(view + 4 * 11, -1.0f);
    // Elements 0, 5, 10 and 15 are the multiples of 5, which makes an identity matrix; PlaceCar
    // then fills its last row.
    for (uint32_t e = 0; e < 16; ++e) PutF(car + cm::kDrawBlock + db::kWorld + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    PlaceCar(0.0f, 0.0f, -10.0f);

    CarWord(cm::kConfigKind, kind);
    CarWord(cm::kDrawBlock + db::kCarRecord, kCarRecord);
    CarWord(cm::kScene, kScene);
    // This kind gets no body, parts, panel or blink lights, only the lit model and the groups
    // shared by all kinds.
    if (kind == cm::kEngineModelKind) {
        CarWord(cm::kBody, static_cast<uint32_t>(cm::kNoBody));
        CarWord(cm::kPoolB2Ready, 1);
        CarWord(cm::kPoolB6, kLit);
        Put(kLit + cd::kLitObject, kLitObject);
    } else {
        CarWord(cm::kBody, kBody);
        Put(kBody + cd::kBodyObject, kBodyObject);
        Put(kBodyObject + cd::kBodyObjectLoaded, cd::kBodyObjectLoadedValue);
        CarWord(cm::kModelParts, kParts);
        Put(kParts + cd::kPartsObject, kPartsObject);
        CarWord(cm::kPoolB3, kPanel);
        CarWord(cm::kBlinkLights, kBlink);
        // Only the extra-set kind in mode 1 has a set to update. Every other car starts with the
        // set's ready flag at 1 instead.
        if (kind == cm::kExtraSetKind && mode == 1) CarWord(cm::kPoolB2, kSet);
        else CarWord(cm::kPoolB2Ready, 1);
    }
    CarWord(cm::kPoolB5, kGroups);
    Put(kGroups + cd::kGroupsPosed, kPosed);
    Put(kGroups + pool_b_head::kIndex, 2);

    // Ready routines answer 1 by default, so a test scripts only the ones it wants to hold back.
    for (const Routine& r : kRoutines) {
        if (r.answers)
            fakes.BindBody(r.address, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        else
            fakes.BindBody(r.address);
    }
    NoRacer();
}

// The nth call gets the nth answer and the last one repeats: {0, 1} answers 0 once, then 1 from
// the second call on. The list must hold at least one value. Each binding has its own counter, so
// calling this again starts from the first answer.
void CarDraw::Answers(uint32_t address, std::vector<uint32_t> answers) {
    fakes.BindBody(address, [answers, n = size_t{0}](PPCContext& ctx, uint8_t*) mutable {
        ctx.r3 = answers[n < answers.size() ? n : answers.size() - 1];
        ++n;
    });
}

// Sets the flags whatever the car's kind, including those of parts it does not have.
void CarDraw::AllReady() {
    for (const uint32_t flag : {cm::kReady, cm::kBodyReady, cm::kBodyParamsApplied, cm::kModelPartsReady,
                                cm::kPoolB3Ready, cm::kPoolB2Ready, cm::kBlinkLightsReady, cm::kPoolB6Ready,
                                cm::kPoolB5Ready})
        CarWord(flag, 1);
}

// Row 3 holds the translation, 48 bytes into the matrix (elements 12 to 15), with 1 as its last
// element.
void CarDraw::PlaceCar(float x, float y, float z) const {
    const uint32_t row3 = car + cm::kDrawBlock + db::kWorld + 48;
    PutF(row3 + 0, x);
    PutF(row3 + 4, y);
    PutF(row3 + 8, z);
    PutF(row3 + 12, 1.0f);
}

void CarDraw::PlaceRacer(float y) {
    Put(cd::kVehicleTable, 0x45000000u);  // the first vehicle is there
    for (uint32_t e = 0; e < 16; ++e) PutF(kRacerVehicle + cd::kRacerMatrix + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    // Byte 52 is element 13, the y of the translation row; x and z stay 0.
    PutF(kRacerVehicle + cd::kRacerMatrix + 52, y);
    fakes.BindBody(f::kRacersVehicle, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacerVehicle; });
}

// Answers a null vehicle, and replaces whatever PlaceRacer bound before.
void CarDraw::NoRacer() {
    fakes.BindBody(f::kRacersVehicle, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
}

// Each draw starts from a fresh context, but the image and the recorded calls carry over, so a
// second Draw adds to the same report.
PPCContext CarDraw::Draw() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = car;
    ctx.lr = 0x820C6000u;
    sub_820DAC68(ctx, image.base());
    return ctx;
}

// Keeps the order in which the calls were made, which Log relies on.
std::vector<test_support::RecordedCall> CarDraw::PartCalls() const {
    const std::vector<uint32_t> routines = PartRoutines();
    std::vector<test_support::RecordedCall> out;
    for (const test_support::RecordedCall& call : fakes.Calls())
        for (const uint32_t r : routines)
            if (call.address == r) out.push_back(call);
    return out;
}

// Answers "" when all calls match. Calls are paired by position, so one missing call shifts the
// rest: with A, B, C wanted and A, C made, call 1 and call 2 are both reported. r4 counts only
// where the expected call asks for it.
std::string CarDraw::Log(std::initializer_list<Expected> expected) const {
    const std::vector<test_support::RecordedCall> calls = PartCalls();
    std::ostringstream out;
    auto line = [&](size_t n, const test_support::RecordedCall* got, const Expected* want) {
        out << "call " << n << ": ";
        if (want) out << "want " << NameOf(want->address) << std::hex << " r3=" << want->r3;
        if (want && want->with_r4) out << " r4=" << want->r4;
        if (got)
            out << (want ? "; " : "") << "got " << NameOf(got->address) << std::hex << " r3="
                << static_cast<uint32_t>(got->at_entry.r3) << " r4=" << static_cast<uint32_t>(got->at_entry.r4);
        // Back to decimal, or the next line's call number would print in hex.
        out << std::dec << "\n";
    };
    size_t n = 0;
    for (const Expected& want : expected) {
        const test_support::RecordedCall* got = n < calls.size() ? &calls[n] : nullptr;
        const bool same = got && got->address == want.address && static_cast<uint32_t>(got->at_entry.r3) == want.r3 &&
                          (!want.with_r4 || static_cast<uint32_t>(got->at_entry.r4) == want.r4);
        if (!same) line(n, got, &want);
        ++n;
    }
    // Calls beyond the expected ones are differences too, so an empty list checks that nothing was
    // called.
    for (; n < calls.size(); ++n) line(n, &calls[n], nullptr);
    return out.str();
}

}  // namespace car_draw_fixture
