// The other cars' light slots (a step of Scene::Draw): for the car about to
// be drawn, the two colour arrays cleared and slots 2 to 7 filled from the
// other claimed cars in list order, against a host model of the step that
// runs the title's Vec4::Transform; every word of the six arrays compared,
// the untouched ones pre-filled with a pattern.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "car_parts_world.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "support/scoped_switch.h"

namespace scene_parts_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sc = scene_core;
namespace ls = sc::light_slots;
namespace fn = sc::car_passes_fn;

constexpr uint32_t kArrayWords = ls::kArraySize / 4;

// The six arrays as words, array by array.
std::vector<uint32_t> Arrays(const PartsWorld& w) {
    std::vector<uint32_t> words;
    for (const uint32_t array : ls::kArrays)
        for (uint32_t k = 0; k < kArrayWords; ++k) words.push_back(w.Word(array + 4 * k));
    return words;
}

uint32_t ArrayIndex(uint32_t array) {
    for (uint32_t a = 0; a < ls::kArrays.size(); ++a)
        if (ls::kArrays[a] == array) return a;
    return 0;
}

void Put(std::vector<uint32_t>& words, uint32_t array, uint32_t slot, const std::array<uint32_t, 4>& v) {
    for (uint32_t k = 0; k < 4; ++k) words[ArrayIndex(array) * kArrayWords + 4 * slot + k] = v[k];
}

// The host model: what the step leaves in the six arrays for car i of n,
// read from the world before the step runs.
std::vector<uint32_t> Expected(const PartsWorld& w, const std::vector<Car>& cars, uint32_t i, uint32_t n) {
    std::vector<uint32_t> words = Arrays(w);
    const uint32_t z = std::bit_cast<uint32_t>(w.K(0x82000A34u));
    const float e = w.K(0x82000A30u);
    for (const uint32_t array : {ls::kFirstColours, ls::kSecondColours})
        for (uint32_t s = 0; s < ls::kSlots; ++s) Put(words, array, s, {z, z, z, z});
    const uint32_t scene = w.scene();
    const auto lamp = w.VectorWords(scene + 5376);
    uint32_t slot = ls::kFirstCarSlot;
    for (uint32_t j = 0; j < n; ++j) {
        // List::At: node j, the first past the end, none in an empty list.
        if (cars.empty()) continue;
        const uint32_t index = j < cars.size() ? j : 0;
        const Car& car = cars[index];
        if (j == i || car.state != 3 || car.body == 0 || car.config == 3) continue;
        if (slot >= ls::kSlots) break;
        std::array<uint32_t, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = w.Word(w.CarAt(index) + 4304 + 4 * k);
        const auto position = TitleTransform(m, lamp);
        for (uint32_t k = 12; k < 16; ++k) m[k] = z;
        const auto aim = w.VectorWords(scene + (car.alternate ? 5408 : 5392));
        auto reversed = TitleTransform(m, aim);
        for (uint32_t& word : reversed) word ^= 0x80000000u;
        const auto direction = Normalised(reversed);
        const auto f = Floats(w.VectorWords(scene + 5248));
        const auto g = Floats(w.VectorWords(scene + 5264));
        const auto c = NamedColourOf(index);
        Put(words, ls::kDirections, slot, direction);
        Put(words, ls::kPositions, slot, position);
        Put(words, ls::kFirstColours, slot, Bits({f[0] * c[0], f[1] * c[1], f[2] * c[2], e}));
        Put(words, ls::kSecondColours, slot, Bits({c[0] * g[0], c[1] * g[1], c[2] * g[2], e}));
        Put(words, ls::kCones, slot, w.VectorWords(scene + 5440));
        Put(words, ls::kSecondVectors, slot, w.VectorWords(scene + (car.alternate ? 5472 : 5456)));
        ++slot;
    }
    return words;
}

std::vector<Car> Claimed(uint32_t count) { return std::vector<Car>(count); }

struct Case {
    const char* name;
    std::vector<Car> cars;
    uint32_t i, n;
    uint32_t scene = kScene;
    std::vector<uint32_t> filled;  // the cars (list indices) in slots 2, 3, ...
};

std::vector<Case> Cases() {
    std::vector<Car> mixed = Claimed(5);
    mixed[1].state = 0;     // not claimed
    mixed[2].body = 0;      // no kind-0 record
    mixed[3].config = 3;    // excluded by its configuration state
    std::vector<Car> lit = Claimed(3);
    lit[1].alternate = true;
    std::vector<Car> flat = Claimed(2);
    flat[1].matrix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4.0f, 1.0f, -2.0f, 1.0f};  // A turns to zero
    return {
        {"one car: only the colours cleared", Claimed(1), 0, 1, kScene, {}},
        {"eight cars seen from car 0", Claimed(8), 0, 8, kScene, {1, 2, 3, 4, 5, 6}},
        {"eight cars seen from car 7", Claimed(8), 7, 8, kScene, {0, 1, 2, 3, 4, 5}},
        {"the light bit picks the second vectors", lit, 0, 3, kScene, {1, 2}},
        {"unclaimed, bodiless and excluded cars take no slot", mixed, 0, 5, kScene, {4}},
        {"a zero direction", flat, 0, 2, kScene, {1}},
        {"an index past the list's end is its first car", Claimed(2), 1, 3, kScene, {0, 0}},
        {"an empty list", {}, 0, 2, kScene, {}},
        {"the scene's light block ending at 2^32", Claimed(3), 2, 3, kTopScene, {0, 1}},
    };
}

TEST(CarLightSlots, EveryWordOfTheSixArraysAsTheHostModelHasIt) {
    for (const ConstantSet set : kSets) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(c.name);
            PartsWorld w(set, c.scene);
            w.AddCars(c.cars);
            const std::vector<uint32_t> expected = Expected(w, c.cars, c.i, c.n);
            PPCContext ctx = w.Context(w.scene(), c.i, c.n);
            scene_draw_guest::FillCarLightSlots(ctx, w.base());
            const std::vector<uint32_t> got = Arrays(w);
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_EQ(got[k], expected[k]) << "array " << k / kArrayWords << " slot " << (k % kArrayWords) / 4
                                               << " word " << k % 4;
            // The cars in the slots, by their named colour's first lane.
            for (uint32_t s = 0; s < c.filled.size(); ++s) {
                const float f0 = w.Float(w.scene() + 5248);
                EXPECT_EQ(w.Float(ls::Slot(ls::kFirstColours, 2 + s)), f0 * NamedColourOf(c.filled[s])[0]) << s;
            }
            EXPECT_EQ(ctx.r1, test_support::kStackTop - 0x100u);
            EXPECT_TRUE(w.rec.ZeroPageUntouched(w.image()));
        }
    }
}

// With the plausible words (K34 = 0, A's w = 0) the car's zero turn takes A
// to the zero vector; the scrambled zero makes G the last row's K34 times A's w.
TEST(CarLightSlots, AZeroDirectionIsTheZeroVector) {
    Case c = Cases()[5];
    PartsWorld w(ConstantSet::kPlausible);
    w.AddCars(c.cars);
    PPCContext ctx = w.Context(w.scene(), 0, 2);
    scene_draw_guest::FillCarLightSlots(ctx, w.base());
    EXPECT_EQ(w.VectorWords(ls::Slot(ls::kDirections, 2)), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

TEST(CarLightSlots, TheFirstPickIsAskedForEveryCarTheDrawnOneIncludedUntilTheSlotsRunOut) {
    for (const auto& [drawn, asked] : {std::pair{0u, 8u}, {7u, 7u}, {3u, 8u}}) {
        PartsWorld w(ConstantSet::kScrambled);
        w.AddCars(Claimed(8));
        w.fakes().BindBody(fn::kSceneVectorA, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820DAAC8(ctx, base); });
        PPCContext ctx = w.Context(w.scene(), drawn, 8);
        scene_draw_guest::FillCarLightSlots(ctx, w.base());
        const auto calls = w.CallsTo(fn::kSceneVectorA);
        ASSERT_EQ(calls.size(), asked) << "drawn car " << drawn;
        for (uint32_t j = 0; j < asked; ++j) {
            EXPECT_EQ(calls[j].at_entry.r4, w.CarAt(j));
            EXPECT_EQ(calls[j].at_entry.lr, sc::light_slots_sites::kAfterPickA);
        }
        // Both colours of each filled slot come from the named colour, asked twice.
        EXPECT_EQ(w.CallsTo(fn::kDrawStepTable).size(), 2u * 6u);
    }
}

// Vec4::Transform runs as a draw step at each of its calls: hidden, the
// frame's fresh (zero) words stand for the position and for G, whose
// normalised reverse is then the zero vector; the rest of the slot is
// written as ever.
TEST(CarLightSlots, AHiddenTransformLeavesTheFramesWords) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    PartsWorld w(ConstantSet::kScrambled);
    w.AddCars(Claimed(2));
    PPCContext ctx = w.Context(w.scene(), 0, 2);
    scene_draw_guest::FillCarLightSlots(ctx, w.base());
    EXPECT_EQ(w.VectorWords(ls::Slot(ls::kPositions, 2)), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(w.VectorWords(ls::Slot(ls::kDirections, 2)), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(w.VectorWords(ls::Slot(ls::kCones, 2)), w.VectorWords(w.scene() + 5440));
    debug::ResetDrawStepsForTesting();
}

TEST(CarLightSlots, TheCallsReturnInsideTheSceneDrawAndKeepTheCallersRegisters) {
    PartsWorld w(ConstantSet::kPlausible);
    w.AddCars(Claimed(2));
    PPCContext ctx = w.Context(w.scene(), 0, 2);
    ctx.r31 = 0x31313131u;
    ctx.r26 = 0x26262626u;
    ctx.f31 = 3.5;
    ctx.f30 = -7.25;
    scene_draw_guest::FillCarLightSlots(ctx, w.base());
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r26, 0x26262626u);
    EXPECT_EQ(ctx.f31, 3.5);
    EXPECT_EQ(ctx.f30, -7.25);
    for (const test_support::RecordedCall& call : w.fakes().Calls()) {
        EXPECT_GE(static_cast<uint32_t>(call.at_entry.lr), sc::car_passes_sites::kFirst);
        EXPECT_LE(static_cast<uint32_t>(call.at_entry.lr), sc::car_passes_sites::kDrawLast);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_parts_test
