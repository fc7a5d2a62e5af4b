// The accessors a view reads its car through, run through the translations
// on the overlay image and checked against a host model written from the
// title's rules: every car and wheel of the image, the wheel numbers the
// accessors do not check, the surface kinds, the racer id search, the
// callees' arguments and the copies' words, on both title-word sets.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "hooks/vehicle_speed.h"
#include "overlay_fixture.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/race_image.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace veh = ::overlay_views::vehicle;
namespace oi = ::test_support::overlay_image;
namespace race = ::test_support::race;

constexpr uint32_t kOut = 0x40400000u;
constexpr uint32_t kRearScale = 0x82001FBCu;

class Accessors : public OverlayTest {
protected:
    uint32_t V(uint32_t car) const { return oi::Vehicle(car); }
    uint32_t ZeroBits() const { return K(ov::kZeroWord); }
    uint32_t OneBits() const { return K(ov::kOneWord); }
    // x times the rear factor, rounded to single (a host float product).
    uint32_t Scaled(uint32_t x_bits) const {
        const float product = std::bit_cast<float>(x_bits) * std::bit_cast<float>(K(kRearScale));
        return std::bit_cast<uint32_t>(product);
    }
};

TEST_P(Accessors, WheelReadingsOfEveryCarAndWheel) {
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        for (uint32_t w = 0; w < veh::kWheels; ++w) {
            SCOPED_TRACE(testing::Message() << "car " << car << " wheel " << w);
            const uint32_t block = V(car) + veh::kWheelStride * w;
            const Arguments a{.r3 = oi::View(car), .r4 = w};
            EXPECT_EQ(SingleBits(Run(__imp__sub_821268F0, a).f1), Word(block + veh::kSpin));
            EXPECT_EQ(SingleBits(Run(__imp__sub_82126908, a).f1), Word(block + veh::kValue512));
            EXPECT_EQ(Run(__imp__sub_82126998, a).r3, image_.Read<uint8_t>(block + veh::kOnGround));
            EXPECT_EQ(Run(__imp__sub_821268C8, a).r3, V(car) + veh::kContacts + veh::kContactSize * w + 16);
            const bool front = w < 2;
            EXPECT_EQ(SingleBits(Run(__imp__sub_82126920, a).f1),
                      Word(V(car) + (front ? veh::kAxle3764Front : veh::kAxle3764Rear)));
            EXPECT_EQ(SingleBits(Run(__imp__sub_82126958, a).f1),
                      Scaled(Word(V(car) + (front ? veh::kAxle3384Front : veh::kAxle3384Rear))));
        }
    }
}

// The axle values check the wheel number as an unsigned word: above 3 they
// give ZERO (the +3384 value ZERO times its factor) without a vehicle read;
// the high word of r4 is not part of the number.
TEST_P(Accessors, AxleValuesAboveTheFourthWheelGiveZero) {
    struct Case {
        uint64_t wheel;
        int axle;  // 0 front, 1 rear, -1 none
    };
    const Case cases[] = {
        {2, 1}, {3, 1}, {4, -1}, {5, -1}, {0xFFFFFFFFu, -1}, {0x80000000u, -1},
        {0xFFFFFFFF00000001ull, 0}, {0x0000000100000004ull, -1}, {0x7FFFFFFF00000002ull, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        const Arguments a{.r3 = oi::View(1), .r4 = c.wheel};
        const uint32_t w3764 = c.axle < 0 ? ZeroBits() : Word(V(1) + (c.axle == 0 ? veh::kAxle3764Front : veh::kAxle3764Rear));
        const uint32_t x3384 = c.axle < 0 ? ZeroBits() : Word(V(1) + (c.axle == 0 ? veh::kAxle3384Front : veh::kAxle3384Rear));
        EXPECT_EQ(SingleBits(Run(__imp__sub_82126920, a).f1), w3764);
        EXPECT_EQ(SingleBits(Run(__imp__sub_82126958, a).f1), Scaled(x3384));
    }
}

TEST_P(Accessors, SurfaceKindTests) {
    struct Case {
        uint16_t kind;
        uint64_t marks, on8, on1or2;
    };
    const Case cases[] = {
        {0, 1, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 0}, {7, 1, 0, 0},
        {8, 0, 1, 0}, {9, 1, 0, 0}, {0x0108, 1, 0, 0}, {0xFFFF, 1, 0, 0}, {0x8001, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (uint32_t w = 0; w < veh::kWheels; ++w)
            image_.Write<uint16_t>(V(2) + veh::kContacts + veh::kContactSize * w + veh::kSurfaceKind,
                                   w == 3 ? c.kind : static_cast<uint16_t>(c.kind ^ 1));
        const Arguments a{.r3 = oi::View(2), .r4 = 3};
        EXPECT_EQ(Run(__imp__sub_821269B0, a).r3, c.marks);
        EXPECT_EQ(Run(__imp__sub_82126A00, a).r3, c.on8);
        EXPECT_EQ(Run(__imp__sub_82126A38, a).r3, c.on1or2);
    }
}

TEST_P(Accessors, VehicleWordsOfEveryCar) {
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        SCOPED_TRACE(car);
        const Arguments a{.r3 = oi::View(car)};
        EXPECT_EQ(Run(__imp__sub_82126AA0, a).r3, Word(V(car) + veh::kWord2252));
        EXPECT_EQ(Run(__imp__sub_82126AB0, a).r3, Word(V(car) + veh::kWord340));
        EXPECT_EQ(Run(__imp__sub_82126A80, a).r3, image_.Read<uint8_t>(V(car) + veh::kByte2504));
        EXPECT_EQ(SingleBits(Run(__imp__sub_82126A90, a).f1), Word(V(car) + veh::kFloat2508));
        EXPECT_EQ(SingleBits(Run(__imp__sub_82126AC0, a).f1), Word(V(car) + veh::kFloat6256));
        EXPECT_EQ(SingleBits(Run(__imp__sub_82126AD0, a).f1), Word(V(car) + veh::kFloat6252));
        EXPECT_EQ(Run(__imp__sub_82127178, a).r3, Word(race::CarEntry(car) + ov::car_entry::kRacerFlags));
        EXPECT_EQ(Run(__imp__sub_821268B0, a).r3, oi::Body(car) + ov::rigid_body::kMatrix);
    }
}

// The speed is the vehicle's getter's, and the view's vehicle stays in r3.
TEST_P(Accessors, SpeedIsTheGettersAndLeavesTheVehicleInR3) {
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        SCOPED_TRACE(car);
        const PPCContext ctx = Run(__imp__sub_821268C0, {.r3 = oi::View(car)});
        EXPECT_EQ(ctx.r3, V(car));
        EXPECT_EQ(SingleBits(ctx.f1),
                  std::bit_cast<uint32_t>(hooks::Vehicle_GetSpeedKmh(image_.base(), V(car))));
    }
}

// The racer id: the entry whose address is the vehicle's entry word, among
// the 93 entries; -1 in all 64 bits for any other word.
TEST_P(Accessors, RacerIdSearchesTheNinetyThreeEntries) {
    image_.Write<uint32_t>(race::CarEntry(92) + ov::car_entry::kRacerId, 0x00000392u);
    image_.Write<uint32_t>(race::CarEntry(93) + ov::car_entry::kRacerId, 0x00000393u);
    image_.Write<uint32_t>(race::CarEntry(0) + ov::car_entry::kRacerId, 0x80000000u);
    struct Case {
        uint32_t entry;
        uint64_t want;
    };
    const Case cases[] = {
        {race::CarEntry(0), 0x80000000u},
        {race::CarEntry(5), 105},
        {race::CarEntry(92), 0x392u},
        {race::CarEntry(93), ~0ull},      // one past the last
        {race::CarEntry(3) + 4, ~0ull},   // inside an entry
        {race::CarEntry(0) - ov::race::kEntrySize, ~0ull},
        {0, ~0ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        image_.Write<uint32_t>(V(4) + veh::kCarEntry, c.entry);
        EXPECT_EQ(Run(__imp__sub_82126AE0, {.r3 = oi::View(4)}).r3, c.want);
    }
}

// The car kind of a model number, from the title's table as rows of models.
TEST_P(Accessors, CarKindOfEveryModelNumber) {
    struct Row {
        std::vector<uint32_t> models;
        uint32_t kind;
    };
    const std::vector<Row> rows = {
        {{1, 64}, 1},  {{4, 65}, 2},  {{6, 66}, 3},  {{5, 61}, 4},  {{10, 60}, 5},  {{13, 62}, 6},
        {{12, 70}, 7}, {{11, 69}, 8}, {{8, 63}, 9},  {{7, 59}, 10}, {{15, 55}, 11}, {{14, 56}, 12},
        {{16, 58}, 13}, {{17, 68}, 14}, {{19, 57}, 15}, {{22}, 16}, {{21}, 17}, {{2}, 18}, {{3}, 19},
        {{18}, 20}, {{9}, 21}, {{20}, 22}, {{51}, 36}, {{52}, 37}, {{53}, 38}, {{54}, 39}, {{71}, 40},
        {{47}, 41}, {{48}, 42}, {{49}, 43}, {{50}, 44}, {{67}, 0},
    };
    uint32_t want[73] = {};
    for (const Row& row : rows)
        for (const uint32_t m : row.models) want[m] = row.kind;
    for (uint32_t m = 23; m <= 34; ++m) want[m] = m;
    for (uint32_t m = 35; m <= 46; ++m) want[m] = 35;
    for (uint32_t m = 0; m <= 72; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(Run(__imp__sub_82126D30, {.r3 = m}).r3, want[m]);
        // Through a view, from the car entry's model word.
        image_.Write<uint32_t>(race::CarEntry(3) + ov::car_entry::kModel, m);
        EXPECT_EQ(Run(__imp__sub_82127188, {.r3 = oi::View(3)}).r3, want[m]);
    }
    for (const uint64_t m : {0x100ull, 0xFFFFFFFFull, 0x80000001ull, 0xFFFFFFFF00000040ull}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(Run(__imp__sub_82126D30, {.r3 = m}).r3, (m & 0xFFFFFFFFu) == 0x40 ? 1u : 0u);
    }
    EXPECT_EQ(Run(__imp__sub_82126D64, {.r3 = 77}).r3, 1u);
}

TEST_P(Accessors, ModelPointAsksTheObjectOrGivesZero) {
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        for (const uint64_t point : {0ull, 5ull, 31ull, 33ull}) {
            SCOPED_TRACE(testing::Message() << "car " << car << " point " << point);
            for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(kOut + k, 0xDDDD0000u + k);
            const uint64_t calls = fakes_.CallCount(oi::kModelPointSlotFake);
            const PPCContext ctx = Run(__imp__sub_82126ED0, {.r3 = kOut, .r4 = oi::View(car), .r5 = point});
            EXPECT_EQ(ctx.r3, kOut);
            if (car == oi::kNoModelPointsCar) {
                EXPECT_EQ(fakes_.CallCount(oi::kModelPointSlotFake), calls);
                for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(Word(kOut + k), ZeroBits());
                continue;
            }
            const auto made = fakes_.CallsTo(oi::kModelPointSlotFake);
            ASSERT_EQ(made.size(), calls + 1);
            EXPECT_EQ(made.back().at_entry.r3, oi::ModelPoints(car));
            EXPECT_EQ(made.back().at_entry.r4, point);
            EXPECT_EQ(made.back().at_entry.lr, ov::sites::kModelPointSlot);
            const uint32_t p = oi::PointOf(oi::ModelPoints(car), static_cast<uint32_t>(point));
            for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(Word(kOut + k), Word(p + k));
            EXPECT_EQ(Word(kOut + 12), OneBits());
        }
    }
}

// The body's position and matrix and the model's matrix, copied whole; r3
// keeps out.
TEST_P(Accessors, CopiesOfThePositionAndTheMatrices) {
    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t bytes;
        uint32_t (*source)(uint32_t car);
    };
    const Case cases[] = {
        {"position", __imp__sub_82126F80, 16, [](uint32_t c) { return oi::Body(c) + ov::rigid_body::kPosition; }},
        {"body matrix", __imp__sub_82126FF0, 64, [](uint32_t c) { return oi::Body(c) + ov::rigid_body::kMatrix; }},
        {"model matrix", __imp__sub_821270E8, 64, [](uint32_t c) { return oi::CarModel(c) + ov::car_model::kMatrix; }},
    };
    for (const Case& c : cases) {
        for (const uint32_t car : {0u, 6u}) {
            SCOPED_TRACE(testing::Message() << c.name << " car " << car);
            for (uint32_t k = 0; k < 80; k += 4) image_.Write<uint32_t>(kOut + k, 0xDDDD0000u + k);
            const PPCContext ctx = Run(c.function, {.r3 = kOut, .r4 = oi::View(car)});
            EXPECT_EQ(ctx.r3, kOut);
            for (uint32_t k = 0; k < c.bytes; k += 4) EXPECT_EQ(Word(kOut + k), Word(c.source(car) + k)) << k;
            for (uint32_t k = c.bytes; k < 80; k += 4) EXPECT_EQ(Word(kOut + k), 0xDDDD0000u + k) << k;
        }
    }
}

// The matrix copy's words land where the guest's order puts them: ONE into
// the four w words first, then row by row (four reads, four writes), for a
// destination that overlaps the source and for ranges that cross 2^32.
TEST_P(Accessors, BodyMatrixCopyKeepsTheTitlesOrder) {
    struct Case {
        const char* name;
        uint32_t matrix, out;
    };
    const Case cases[] = {
        {"one word above", 0x40500000u, 0x40500004u},
        {"one row below", 0x40500010u, 0x40500000u},
        {"source across the top", 0xFFFFFFE0u, 0x40500100u},
        {"destination across the top", 0x40500100u, 0xFFFFFFD0u},
        {"both across the top", 0xFFFFFFF0u, 0xFFFFFFE4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t body = c.matrix - ov::rigid_body::kMatrix;
        image_.Write<uint32_t>(V(0) + veh::kBody, body);
        // A pattern over both ranges and the words around them.
        for (uint32_t k = 0; k < 160; k += 4) {
            image_.Write<uint32_t>(c.matrix - 48 + k, 0xA0000000u + k);
            image_.Write<uint32_t>(c.out - 48 + k, 0xB0000000u + k);
        }
        // The model: the guest's words, in its order, over a map of words.
        std::map<uint32_t, uint32_t> mem;
        const auto read = [&](uint32_t a) { return mem.count(a) ? mem[a] : Word(a); };
        for (uint32_t row = 0; row < 4; ++row) mem[c.out + 16 * row + 12] = OneBits();
        for (uint32_t row = 0; row < 4; ++row) {
            uint32_t words[4];
            for (uint32_t k = 0; k < 4; ++k) words[k] = read(c.matrix + 16 * row + 4 * k);
            for (uint32_t k = 0; k < 4; ++k) mem[c.out + 16 * row + 4 * k] = words[k];
        }
        const PPCContext ctx = Run(__imp__sub_82126FF0, {.r3 = c.out, .r4 = oi::View(0)});
        EXPECT_EQ(ctx.r3, c.out);
        for (uint32_t k = 0; k < 160; k += 4) {
            const uint32_t a = c.out - 48 + k, b = c.matrix - 48 + k;
            EXPECT_EQ(Word(a), read(a)) << std::hex << a;
            EXPECT_EQ(Word(b), read(b)) << std::hex << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Accessors, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
