// RaceScene::VaryLook: the variation bytes 1, 5, 6, 7 and 8 of a car entry
// (and 12 for car code 64) from the racer slot A, the vehicle index B and the
// racer entry's word V, by V mod 6 (signed); the other bytes and r3 unchanged.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cars_fixture.h"

PPC_FUNC(sub_8215B330);  // RaceScene::VaryLook

namespace cars_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kVariation = kEntry + cfg::entry::kVariation;
constexpr uint8_t kUntouched = 0xC3;
constexpr int kNoByte = -1;

struct VaryCase {
    const char* name;
    int32_t a, b, v, code;
    std::array<int, 6> bytes;  // variation bytes 1, 5, 6, 7, 8, 12 (-1: left as it was)
};
void PrintTo(const VaryCase& c, std::ostream* os) { *os << c.name; }

// Worked by hand from the rule: e.g. A 3, B 5, V 12: c = 352; 352 mod 14 = 2
// (c 354); 354 mod 10 = 4 (c 358); 358 mod 9 + 1 = 8 (c 366); 366 mod 9 + 1
// = 7 (c 373); 373 mod 9 + 1 = 5.
const VaryCase kVaryCases[] = {
    {"Remainder0OrdersSlotVehicleWord", 3, 5, 12, 13, {2, 4, 8, 7, 5, kNoByte}},
    {"Remainder1OrdersSlotWordVehicle", 3, 5, 13, 13, {1, 6, 2, 4, 8, kNoByte}},
    {"Remainder2OrdersVehicleSlotWord", 3, 5, 14, 13, {2, 6, 3, 6, 3, kNoByte}},
    {"Remainder3OrdersVehicleWordSlot", 3, 5, 15, 13, {9, 2, 8, 7, 5, kNoByte}},
    {"Remainder4OrdersWordVehicleSlot", 3, 5, 16, 13, {1, 4, 3, 6, 3, kNoByte}},
    {"Remainder5OrdersWordSlotVehicle", 3, 5, 17, 13, {13, 8, 2, 4, 8, kNoByte}},
    {"ANegativeRemainderStartsFrom0", 3, 5, -7, 13, {0, 10, 10, 10, 4, kNoByte}},
    {"ANegativeMultipleOf6KeepsItsNegativeOnes", 3, 5, -6, 13, {8, 2, 4, 8, 7, kNoByte}},
    {"ANegativeSlotGivesANegativeByteAddedBackSigned", -4, 1, 6, 13, {250, 10, 10, 10, 1, kNoByte}},
    {"AllZeroTakesTheTensBranches", 0, 0, 0, 13, {0, 10, 10, 10, 4, kNoByte}},
    {"CarCode64AlsoVariesByte12", 2, 4, 12, 64, {4, 6, 1, 2, 4, 0}},
    {"CarCode64AddsByte12BeforeTheOthers", 2, 4, 13, 64, {12, 6, 2, 4, 8, 0}},
    // c = 335: byte 12 = 1 (c 336), then 0, 6, 1, 2, 4; code 13 would give 13, 8, 6, 3, 6.
    {"CarCode64AddsAnOddByte12", 2, 5, 13, 64, {0, 6, 1, 2, 4, 1}},
};

class VaryLook : public testing::TestWithParam<VaryCase> {};

TEST_P(VaryLook, RewritesTheVariationBytes) {
    const VaryCase& c = GetParam();
    ConfigWorld world;
    world.Entry(cfg::entry::kCode, static_cast<uint32_t>(c.code));
    for (uint32_t i = 0; i < 16; ++i) world.image().Write<uint8_t>(kVariation + i, kUntouched);

    const PPCContext ctx = test_support::race::Call(
        world.image(), sub_8215B330,
        {kEntry, static_cast<uint64_t>(static_cast<int64_t>(c.a)), static_cast<uint64_t>(static_cast<int64_t>(c.b)),
         static_cast<uint64_t>(static_cast<int64_t>(c.v))});

    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kEntry);
    const uint32_t varied[6] = {1, 5, 6, 7, 8, 12};
    for (uint32_t k = 0; k < 6; ++k) {
        const int expected = c.bytes[k] == kNoByte ? kUntouched : c.bytes[k];
        EXPECT_EQ(world.image().Read<uint8_t>(kVariation + varied[k]), expected) << "byte " << varied[k];
    }
    for (const uint32_t i : {0u, 2u, 3u, 4u, 9u, 10u, 11u, 13u, 14u, 15u})
        EXPECT_EQ(world.image().Read<uint8_t>(kVariation + i), kUntouched) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Cars, VaryLook, testing::ValuesIn(kVaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cars_test
