/*
 * Fills a guest memory image with linked records for a stage view and computes in host floats the
 * vectors that view should produce. The StageWorld constructor writes defaults, the Write and Set
 * methods then override single parts, and Activate and Update run the guest code on the result.
 * State, Ticks, Finished and ListedCars read back what that code left in the image. The model
 * functions take their constants through K, the source of the words the constructor writes, so
 * both sides work from the same numbers. Results are compared as float bits, so the model's order
 * of operations and roundings matter.
 */
#include "race_cameras/stage_view_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "c_runtime/trig_functions.h"
#include "matrix_math/transforms.h"
#include "records/camera_animations.h"
#include "records/race_cameras.h"
#include "records/race_object.h"
#include "records/vehicle.h"
#include "support/race_image.h"

namespace race_cameras_test::stage_view {

namespace rc = race_cameras;
namespace sv = race_cameras::stage_view;
namespace sw = race_cameras::stage_view::words;
namespace sl = small_lists;
using test_support::race::CarEntry;
using test_support::race::RaceField;

namespace {

// The stage view's own title words, which the shared sets leave out: the AI
// drivers read the eye's base in their level table (0x82008230), and their
// suites run with it unwritten; the angle (a double) lies among words that
// a whole-car fixture's results move with. Plausible, then scrambled. (The
// swing rate, 0x820029E8, is the shared sets' hue-scale word.)
struct OwnWord {
    uint32_t address;
    float plausible, scrambled;
};
constexpr OwnWord kOwnWords[] = {
    {sw::kEyeBase, 0.5f, 0.53222656f},
};
// Index 0 goes with the plausible set and index 1 with the scrambled one. It stays out of
// kOwnWords because that table is written as four-byte floats, while this word is read back as an
// eight-byte double.
constexpr double kAngle[2] = {0.35, 0.37123456789012343};

// Comparing bits instead of values tells -0 from 0 and lets a NaN equal itself, which float
// equality would not.
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

// The vehicles' matrices: a turn about y with a little tilt, and a place of
// their own.
Matrix DefaultMatrix(uint32_t v) {
    // Each vehicle gets its own angle and place, so a result computed from the wrong vehicle's
    // matrix shows. Vehicle 2, for example, turns by 1.7 radians and stands at (73, 2.25, -74.5).
    // The place fills elements 12 to 14, the last row, which suits row vectors.
    const float c = std::cos(0.3f + 0.7f * static_cast<float>(v)), s = std::sin(0.3f + 0.7f * static_cast<float>(v));
    return {c,
            0.0625f,
            -s,
            0.0f,
            -0.03125f,
            0.998f,
            0.015625f,
            0.0f,
            s,
            -0.0625f,
            c,
            0.0f,
            10.0f + 31.5f * static_cast<float>(v),
            1.25f + 0.5f * static_cast<float>(v),
            -40.0f - 17.25f * static_cast<float>(v),
            1.0f};
}

}  // namespace

// Follows the used chain from its head and copies the first five words of each payload. A node is
// two halfwords, the next node's index and then the payload's index, so list order can differ from
// payload order.
std::vector<std::array<uint32_t, 5>> StageWorld::ListedCars() const {
    std::vector<std::array<uint32_t, 5>> out;
    const uint32_t list = object + sv::kCars;
    const uint32_t count = world.Read<uint16_t>(list + sl::list16::kCount);
    uint32_t node = world.Read<uint16_t>(list + sl::list16::kUsedHead);
    // The count bounds the walk even if the links form a loop, and an index at or past the
    // capacity ends it early. A result shorter than the stored count therefore means a chain that
    // broke off.
    for (uint32_t k = 0; k < count && node < sl::list16::kCapacity; ++k) {
        const uint32_t payload =
            list + sl::list16::kPayloads + rc::stage_car::kSize * world.Read<uint16_t>(list + 4 * node + 2);
        std::array<uint32_t, 5> words;
        for (uint32_t w = 0; w < 5; ++w) words[w] = world.Read<uint32_t>(payload + 4 * w);
        out.push_back(words);
        node = world.Read<uint16_t>(list + 4 * node);
    }
    return out;
}

// The object and viewport are looked up through the world, so the world has to stay declared
// before them in the struct. The fake bound below keeps this pointer, so a StageWorld must stay at
// the address where it was built.
StageWorld::StageWorld(ConstantSet set) : world(set), object(world.Task(rc::kStageView)), viewport(world.Viewport(0)) {
    auto& fakes = world.fakes;
    fakes.BindBody(rc::fn::kTargetUpdate,
                   [this](PPCContext& ctx, uint8_t*) { refreshed.push_back(static_cast<uint32_t>(ctx.r4)); });

    for (const OwnWord& own : kOwnWords) world.Write<float>(own.address, K(own.address));
    world.Write<double>(sw::kAngle, kAngle[set == ConstantSet::kPlausible ? 0 : 1]);

    // The vehicles and their cars.
    world.Write<uint32_t>(::vehicles::kTableWord, kVehicleTable);
    for (uint32_t v = 0; v < sv::kVehicleCount; ++v) {
        world.Write<uint32_t>(Vehicle(v), 0);
        world.Write<uint32_t>(Vehicle(v) + rc::vehicle::kBody, kVehicleBodies + 0x1000u * v);
        world.Write<uint32_t>(Vehicle(v) + rc::vehicle::kCarEntry, kCarObjects + 0x1000u * v);
        // The sizes differ by vehicle and by field, so a mixed-up index or offset changes the
        // result. Vehicle 3 gets 1830, 1421, 4599 and 93.
        WriteSizes(v, {1800u + 10u * v, 1400u + 7u * v, 4500u + 33u * v, 90u + v});
        WriteMatrix(v, DefaultMatrix(v));
    }
    // The race object: no entries yet.
    world.Write<uint32_t>(race_object::kPointer, kRaceObject);
    SetRaceEntryCount(0);
    // The driver items.
    world.Write<uint32_t>(rc::driver_item::kTable, kDataTables);
    world.Write<uint32_t>(kDataTables + rc::driver_item::kTableWord, kDriverItems);
    // The current stage, no fade, the signal clear, the statics unbuilt.
    world.Write<uint32_t>(RaceField(rc::race::kCurrentStage), kStageIndex);
    // The finished bit is clear but other bits are set, so a store that replaces the whole word
    // instead of setting one bit can be noticed.
    world.Write<uint32_t>(RaceField(rc::race::kStageFlags), 0x00C0FF00u);
    SetFade(0);
    world.Write<uint32_t>(sv::kGuard, 0);
    // A marker instead of zero, so that a swing start used before it has been set does not look
    // like a valid tick 0.
    world.Write<uint32_t>(sv::kSwingStart, 0xDEAD0000u);
    WriteStage(std::vector<uint32_t>{}, 0);
}

// The constructor writes the own words from this same lookup, so the model and the guest code
// cannot drift apart. An address outside kOwnWords falls through to the shared physics table.
float StageWorld::K(uint32_t address) const {
    for (const OwnWord& own : kOwnWords)
        if (own.address == address) return set() == ConstantSet::kPlausible ? own.plausible : own.scrambled;
    return test_support::physics::TitleK(address, set());
}

void StageWorld::WriteStage(const std::vector<uint32_t>& ids, uint32_t count) const {
    const uint32_t stage = test_support::race::Stage(kStageIndex);
    // The loop runs over the full capacity, not just the given ids, so a shorter stage leaves no
    // racer of a longer one behind. The count is a separate argument and may disagree with the
    // number of ids.
    for (uint32_t s = 0; s < rc::participants::kCapacity; ++s) {
        world.Write<uint32_t>(stage + rc::stage::kRacerSlots + rc::stage::kRacerSlotSize * s,
                              s < ids.size() ? ids[s] : 0xFFFFFFFFu);
        world.Write<uint32_t>(stage + rc::stage::kRacerSlots + rc::stage::kRacerSlotSize * s + 4, 2);
    }
    world.Write<uint32_t>(stage + rc::stage::kRacerCount, count);
}

// Racer i takes both stage slot i and race entry i, and the stage's count and the race object's
// count both become the number of racers. A test that needs the two to differ must change one
// afterwards.
void StageWorld::WriteStage(const std::vector<Racer>& racers) const {
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < racers.size(); ++i) {
        ids.push_back(racers[i].id);
        WriteRacer(static_cast<uint32_t>(i), racers[i]);
    }
    WriteStage(ids, static_cast<uint32_t>(ids.size()));
    SetRaceEntryCount(static_cast<uint32_t>(racers.size()));
}

void StageWorld::WriteRacer(uint32_t entry_index, const Racer& r) const {
    const uint32_t car = CarEntry(r.id);
    // The two values differ only in their low bits, 0x2 against 0x1, so neither word is zero and a
    // test for any set bit would wrongly accept an uncounted car.
    world.Write<uint32_t>(car + rc::race::kCarFlags, r.counted ? 0x00010002u : 0x00010001u);
    world.Write<int32_t>(car + rc::race::kDriverNumber, r.driver);
    const uint32_t entry = kRaceEntries + 32 * entry_index;
    world.Write<uint32_t>(kRaceObject + sv::kRaceEntries + 4 * entry_index, entry);
    world.Write<int32_t>(entry + rc::participants::kVehicleIndex, r.vehicle_index);
    world.Write<uint32_t>(entry + rc::participants::kRacerId, r.id);
    // An index outside 0 to 6 still goes into the race entry but has no vehicle to flag, and the
    // write would land outside the table. The two flag words differ only in bit 0x400.
    if (r.vehicle_index >= 0 && r.vehicle_index < 7)
        world.Write<uint32_t>(Vehicle(static_cast<uint32_t>(r.vehicle_index)), r.marked ? 0x00000C01u : 0x00000801u);
    // A negative driver number has no item. Cast to unsigned it would give an offset far outside
    // the items.
    if (r.driver >= 0)
        world.Write<uint16_t>(
            kDriverItems + rc::driver_item::kSize * static_cast<uint32_t>(r.driver) + rc::driver_item::kKind, r.kind);
}

void StageWorld::SetRaceEntryCount(uint32_t count) const {
    world.Write<uint32_t>(kRaceObject + race_object::kRacerCount, count);
}

void StageWorld::WriteSizes(uint32_t v, const std::array<uint32_t, 4>& sizes) const {
    const uint32_t record = kCarObjects + 0x1000u * v + rc::vehicle::kCarRecord;
    world.Write<uint32_t>(record + rc::vehicle::kCarWidth, sizes[0]);
    world.Write<uint32_t>(record + rc::vehicle::kCarHeight, sizes[1]);
    world.Write<uint32_t>(record + rc::vehicle::kCarLength, sizes[2]);
    world.Write<uint32_t>(record + rc::vehicle::kCarWord88, sizes[3]);
}

void StageWorld::WriteMatrix(uint32_t v, const Matrix& m) const {
    const uint32_t at = kVehicleBodies + 0x1000u * v + rc::vehicle::kBodyMatrix;
    for (uint32_t k = 0; k < 16; ++k) world.Write<float>(at + 4 * k, m[k]);
}

Matrix StageWorld::MatrixOf(uint32_t v) const {
    Matrix m;
    const uint32_t at = kVehicleBodies + 0x1000u * v + rc::vehicle::kBodyMatrix;
    for (uint32_t k = 0; k < 16; ++k) m[k] = world.Read<float>(at + 4 * k);
    return m;
}

void StageWorld::SetFade(uint32_t alpha) const { world.Write<uint32_t>(sv::kOverlayAlpha, alpha); }

PPCContext StageWorld::Activate(uint32_t vehicle) {
    return world.Call(&__imp__sub_82158F70, {object, viewport, vehicle});
}
PPCContext StageWorld::Update() { return world.Call(&sub_82155E58, {object}); }

uint32_t StageWorld::State() const { return world.Read<uint32_t>(object + sv::kState); }
uint32_t StageWorld::Ticks() const { return world.Read<uint32_t>(object + sv::kTicks); }
// Gives the masked bit and not the whole word, so the other flags set by the constructor do not
// disturb a comparison with 0.
uint32_t StageWorld::Finished() const {
    return world.Read<uint32_t>(RaceField(rc::race::kStageFlags)) & rc::race::kCamerasFinished;
}

// ---------------------------------------------------------------------------
// The model: each step one float operation rounded to single, a fused step
// one std::fma; sin and cos are the title's (natively), rounded to single.

namespace {
// The angle is read from the image at each call and the sine is taken in double, so rounding to
// single happens once, at the end.
float Sine(const StageWorld& w) { return static_cast<float>(c_runtime::Sin(w.world.Read<double>(sw::kAngle))); }
float Cosine(const StageWorld& w) { return static_cast<float>(c_runtime::Cos(w.world.Read<double>(sw::kAngle))); }
}  // namespace

MadeCar ModelMakeCar(const StageWorld& w, const std::array<uint32_t, 4>& sizes) {
    const float zero = w.K(rc::k::kZero), one = w.K(rc::k::kOne);
    const float a = static_cast<float>(sizes[0]) * w.K(sw::kHalf);
    const float b = static_cast<float>(sizes[1]) * w.K(sw::kHalf);
    // A fused step rounds once where a multiply and an add would round twice. Splitting it could
    // change the last bit and fail the bit comparison.
    const float x = std::fma(a, w.K(sw::kSizeScale), w.K(sw::kEyeBase));
    const float y = std::fma(b, w.K(sw::kSizeScale), -w.K(sw::kLift));
    MadeCar out;
    out.eye_offset = {x * Cosine(w), std::fma(x, Sine(w), y), zero, one};
    out.target_offset = {zero, y, zero, one};
    out.up = {zero, one, zero, one};
    out.fourth = {w.K(sw::kStaticX), w.K(sw::kStaticY), zero, one};
    out.scaled = w.K(sw::kCarScale) * static_cast<float>(sizes[3]);
    return out;
}

Swung ModelSwing(const StageWorld& w, int32_t n, const std::array<uint32_t, 4>& sizes) {
    const float zero = w.K(rc::k::kZero), one = w.K(rc::k::kOne), s = w.K(sw::kCarScale);
    float t = w.K(sw::kSwingRate) * static_cast<float>(n);
    // The swing's progress is held between zero and one, so a negative n stays at the start and a
    // large n rests at the end.
    if (t < zero) t = zero;
    if (t > one) t = one;
    const float x = std::fma(static_cast<float>(sizes[0]), s, w.K(sw::kEyeBase));
    const float z = std::fma(static_cast<float>(sizes[2]), s, w.K(sw::kSwingBack));
    const float h = s * static_cast<float>(sizes[1]);
    const float big_y = std::fma(Sine(w), x, h);
    const float big_x = Cosine(w) * x;
    const float u = one - t;
    // These are the weights of a quadratic curve. With the words as 0, 1 and 2, t = 0.5 gives
    // 0.25, 0.5 and 0.25. The product u * t is formed before doubling, and that grouping is part
    // of the rounding.
    const float w0 = u * u, w1 = w.K(sw::kTwo) * (u * t), w2 = t * t;
    Swung out;
    out.t = t;
    // The curve's three points are (big_x, -z), (-big_x, -z) and (-big_x, 0) in x and z, at a
    // constant height big_y. With the constants as 0, 1 and 2, t = 0 gives (big_x, -z), t = 0.5
    // gives (-0.5 big_x, -0.75 z) and t = 1 gives (-big_x, 0).
    out.eye_offset = {std::fma(w0, big_x, std::fma(-big_x, w2, -big_x * w1)), ((w1 + w2) + w0) * big_y,
                      std::fma(w2, zero, std::fma(-z, w1, w0 * -z)), one};
    out.target_offset = {zero, h, zero, one};
    return out;
}

Vec4 Transform(const StageWorld& w, const Matrix& m, const Vec4& v) {
    // The clone keeps the scratch writes out of the world under test. The matrix sits at the start
    // of the area, the vector at +64 and the result at +128, so none of them overlap.
    const test_support::GuestImage copy = w.world.image.Clone();
    constexpr uint32_t kArea = 0x4F000000u;
    for (uint32_t k = 0; k < 16; ++k) copy.Write<float>(kArea + 4 * k, m[k]);
    for (uint32_t k = 0; k < 4; ++k) copy.Write<float>(kArea + 64 + 4 * k, v[k]);
    matrix_math::Vec4Transform(copy.base(), kArea + 128, kArea, kArea + 64);
    return {copy.Read<float>(kArea + 128), copy.Read<float>(kArea + 132), copy.Read<float>(kArea + 136),
            copy.Read<float>(kArea + 140)};
}

Vec4 ReadVec(const RaceCamerasWorld& w, uint32_t at) {
    return {w.Read<float>(at), w.Read<float>(at + 4), w.Read<float>(at + 8), w.Read<float>(at + 12)};
}

void ExpectVec(const Vec4& got, const Vec4& want, const char* what) {
    // EXPECT and not ASSERT, so one run reports all the lanes that differ.
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(F(got[k]), F(want[k])) << what << " lane " << k << ": " << got[k] << " vs " << want[k];
}

}  // namespace race_cameras_test::stage_view
