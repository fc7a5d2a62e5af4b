#include "race_cameras/race_cameras_world.h"

#include <bit>

#include "records/viewport.h"
#include "support/race_image.h"

namespace race_cameras_test {

namespace rc = race_cameras;

namespace {

uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

// The row-major matrix whose rows are the images of the axes under the unit
// quaternion q, the translation in row 3: the body's world matrix.
void WriteBodyMatrix(const GuestImage& image, uint32_t matrix, const VehicleState& s) {
    const double x = s.quaternion[0], y = s.quaternion[1], z = s.quaternion[2], w = s.quaternion[3];
    const double rows[4][4] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
        {2 * (x * y - w * z), 1 - 2 * (z * z + x * x), 2 * (y * z + w * x), 0},
        {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
        {s.position[0], s.position[1], s.position[2], 1},
    };
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            image.Write<uint32_t>(matrix + 16 * r + 4 * c, F(static_cast<float>(rows[r][c])));
}

void WriteVec4(const GuestImage& image, uint32_t address, const float (&v)[4]) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(address + 4 * k, F(v[k]));
}

}  // namespace

uint32_t ViewportPattern(uint32_t address) { return 0x5E000000u ^ (address * 2246822519u >> 8); }

VehicleState DefaultVehicle(uint32_t index) {
    // Turned a little about each axis (a unit quaternion to float precision),
    // placed away from the origin; the second car elsewhere.
    if (index == 0)
        return {{0.1f, 0.3f, -0.05f, 0.94736477f}, {120.5f, 3.25f, -48.0f},
                {1.5f, 0.25f, -2.0f, 1.0f}, {-1.5f, 0.5f, -2.25f, 1.0f},
                {1870, 1420, 4510, 96}, 22.5f};
    return {{-0.2f, 0.6f, 0.1f, 0.7681146f}, {-310.0f, 7.5f, 912.75f},
            {0.75f, 0.125f, 1.0f, 1.0f}, {-0.5f, 0.375f, 1.5f, 1.0f},
            {1795, 1305, 4225, 88}, 41.0f};
}

RaceCamerasWorld::RaceCamerasWorld(ConstantSet constants, bool fake_director, bool fake_trackside)
    : image(test_support::race::MakeRaceImage({.constants = constants})), constants_(constants) {
    test_support::camera::WriteCameraWords(image, {.constants = constants});
    test_support::camera::BindVideoOutputChain(fakes);

    // The viewports: every word a pattern, the table's split flag 0.
    Write<uint32_t>(rc::global::kViewportTable, kViewportTable);
    Write<uint32_t>(kViewportTable + rc::viewport_table::kViewport0, kViewports[0]);
    Write<uint32_t>(kViewportTable + rc::viewport_table::kViewport1, kViewports[1]);
    Write<uint32_t>(kViewportTable + rc::viewport_table::kSplitScreen, 0);
    for (const uint32_t v : kViewports)
        for (uint32_t a = v; a < v + viewport::kRecordSize; a += 4) Write<uint32_t>(a, ViewportPattern(a));

    // The task record inside its race mode: a pattern the code's writes show against.
    for (uint32_t a = kTask; a < kTask + rc::kSize; a += 4) Write<uint32_t>(a, 0xC0000000u ^ (a - kTask));
    for (const rc::ModeRow& row : rc::kModes) Write<uint32_t>(kTask + row.object, row.class_table);
    Write<uint32_t>(kTask + rc::kCarSizedView1, rc::class_table::kCarSized);

    // The two vehicles.
    for (uint32_t i = 0; i < 2; ++i) {
        Write<uint32_t>(kVehicles[i] + rc::vehicle::kBody, kBodies[i]);
        Write<uint32_t>(kVehicles[i] + rc::vehicle::kCarEntry, kCarEntries[i]);
        for (uint32_t k = 0; k < rc::target::kTrackPositionSize; k += 4)
            Write<uint32_t>(kVehicles[i] + rc::vehicle::kOwnRecord + k, 0x7A000000u + 0x1000u * i + k);
        WriteVehicle(i, DefaultVehicle(i));
    }

    // The class tables: slot 0 of each mode's table at a recording fake.
    for (uint32_t m = 0; m < rc::mode::kCount; ++m) {
        Write<uint32_t>(rc::kModes[m].class_table + 4 * rc::class_table::kUpdateSlot, UpdateFake(m));
        fakes.Bind(UpdateFake(m));
    }

    // The activations the task calls answer the object they were given.
    const auto answer_object = [](PPCContext&, uint8_t*) {};
    // The trackside mode's activation and preload are built: their stand-ins
    // run these bodies for the task's tests (the mode's own tests call the
    // translations).
    if (fake_trackside) {
        fakes.BindBody(rc::fn::kTracksideActivate, answer_object);
        fakes.BindBody(rc::fn::kTracksidePreload);
    }
    // The director's activation is built: its stand-in runs this body.
    if (fake_director) fakes.BindBody(rc::fn::kDirect, answer_object);
    // The stage view's activation is built: its stand-in answers for the
    // task's tests (the stage view's own tests call its translation).
    fakes.BindBody(rc::fn::kStageViewActivate, answer_object);
    for (const uint32_t f : {rc::fn::kAnimsClear, rc::fn::kAnimsReleaseAll, rc::fn::kSceneryFreeEntries,
                             rc::fn::kSceneryDestroy})
        fakes.Bind(f);

    // Post effect 2 behind PostEffects::Get; every other effect absent.
    Write<uint32_t>(kPostEffect, kPostEffectTable);
    for (const uint32_t slot : {rc::post_effect::kSlotFirst, rc::post_effect::kSlotSecond, rc::post_effect::kSlotThird}) {
        Write<uint32_t>(kPostEffectTable + 4 * slot, PostEffectSlotFake(slot));
        fakes.Bind(PostEffectSlotFake(slot));
    }
    fakes.BindBody(rc::fn::kPostEffectsGet, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) == rc::post_effect::kIndex ? kPostEffect : 0;
    });
    Write<uint32_t>(rc::global::kScenery, kScenery);
}

void RaceCamerasWorld::SetSplitScreen(bool on) const {
    Write<uint32_t>(kViewportTable + rc::viewport_table::kSplitScreen, on ? 1u : 0u);
}

void RaceCamerasWorld::WriteVehicle(uint32_t i, const VehicleState& s) const {
    WriteBodyMatrix(image, kBodies[i] + rc::vehicle::kBodyMatrix, s);
    WriteVec4(image, kBodies[i] + rc::vehicle::kBodyQuaternion, s.quaternion);
    WriteVec4(image, kVehicles[i] + rc::vehicle::kWheelPointA, s.wheel_a);
    WriteVec4(image, kVehicles[i] + rc::vehicle::kWheelPointB, s.wheel_b);
    Write<uint32_t>(kVehicles[i] + rc::vehicle::kSpeed, F(s.speed));
    const uint32_t record = CarRecord(i);
    Write<uint32_t>(record + rc::vehicle::kCarWidth, s.sizes[0]);
    Write<uint32_t>(record + rc::vehicle::kCarHeight, s.sizes[1]);
    Write<uint32_t>(record + rc::vehicle::kCarLength, s.sizes[2]);
    Write<uint32_t>(record + rc::vehicle::kCarWord88, s.sizes[3]);
}

void RaceCamerasWorld::PointSlot(uint32_t table, uint32_t slot, uint32_t function, PPCFunc* host) const {
    Write<uint32_t>(table + 4 * slot, function);
    image.PlaceInLookupTable(function, host);
}

PPCContext RaceCamerasWorld::Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
    return test_support::race::Call(image, function, arguments);
}

PPCContext RaceCamerasWorld::CallWithFloats(PPCFunc* function, std::initializer_list<uint64_t> arguments,
                                            std::initializer_list<double> floats) const {
    PPCContext ctx = test_support::MakeContext();
    int reg = 3;
    for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
    int freg = 1;
    for (const double value : floats) ctx.fpr(freg++) = value;
    ctx.lr = test_support::race::kReturnAddress;
    function(ctx, image.base());
    return ctx;
}

}  // namespace race_cameras_test
