// A vehicle record built and rebuilt from its car entry: every word of the
// record against an in-test reference (the surface response records worked
// from the title's tables), the calls in the order of the steps with their
// arguments, the wheels bound in both paths, the row and surface-set indices
// past their tables taking the last row (logged once per field), and a
// record without a collision object bound without shape calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "c_runtime/flags.h"
#include "car_words.h"
#include "qel_pch.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace vehicle_tests;
namespace rec = vehicles::record;

// The regions lie far enough apart that the vehicle record and the 3936-byte car entry can each be
// filled end to end without touching a neighbour.
constexpr uint32_t kVehicle = kScratch + 0x100000u;
// This kCar and the kResolved below hide the constants of the same names that car_words.h brings
// in through the using directive, so unqualified uses here mean these addresses. kResolved lies
// inside the car entry: its byte +131 is the entry's byte +2019.
constexpr uint32_t kCar = kScratch + 0x200000u;
constexpr uint32_t kResolved = kCar + 1888;
constexpr uint32_t kObject = kScratch + 0x300000u;
constexpr uint32_t kObject344 = kScratch + 0x301000u;
constexpr uint32_t kBody = kScratch + 0x302000u;
constexpr uint32_t kShape = kScratch + 0x310000u;
constexpr uint32_t kShapeTable = kScratch + 0x320000u;
// A code address with no function: the shape's wheel binding (slot 20).
constexpr uint32_t kBindWheel = 0x82600F20u;

// Addresses under which the fakes are bound and by which the recorded calls are told apart. Build
// and rebuild share all of them except kCreateBody, which belongs to the build, and kResetBody,
// which belongs to the rebuild.
constexpr uint32_t kSetUpFromSpec = 0x820C27E8u;
constexpr uint32_t kInitResponse = 0x820BFC48u;
constexpr uint32_t kCreateBody = 0x820B5670u;
constexpr uint32_t kResetBody = 0x820B5B08u;
constexpr uint32_t kCurrentShape = 0x820BAE38u;
constexpr uint32_t kSetValue2388 = 0x820B3C20u;
constexpr uint32_t kMemcpy = 0x825A7410u;

// The P and Q tables hold two floats per surface set, T holds nine floats per set, and G is a
// single float. Q's four rows take 32 bytes and end exactly where T starts, so a fifth row of Q
// would read T's first floats.
constexpr uint32_t kPairsP = 0x826014A0u, kPairsQ = 0x82601560u, kFactorsT = 0x82601580u, kGlobalG = 0x82601488u;

// One car entry's inputs. The digits in a field's name are its byte offset, in the car entry for
// most and in the resolved record for b69 and b131. The front pair goes to +1712 and +1716, the
// rear pair to +1720 and +1724.
struct BuildCase {
    const char* name;
    int8_t s76;
    uint8_t b77;
    int32_t n1656, n1672, n1676;
    uint32_t flags, w3892;
    uint8_t b69, b131;
    int32_t front, front_blend, rear, rear_blend;
};

// The rows take both sides of the reference's branches: b69 equal to 1 with n1656 at 7 and at 8, a
// kit byte that overrides n1672, flags with neither, one or both of bits 2 and 4, s76 negative,
// zero and 127, and set 0 with a nonzero blend, which must be ignored.
const BuildCase kBuildCases[] = {
    {"PlainCar", -3, 1, 2, 4, 3, 0x1, 5, 0, 0, 2, 7, 0, 9},
    {"KitNumberSixBothFlags", 0, 0, 9, 1, 5, 0x6, 0, 0, 1, 1, -2, 3, 4},
    {"LayoutOneLevelEight", 5, 2, 8, 2, 1, 0x2, 1, 1, 0, 3, 1, 1, 6},
    {"LayoutOneLevelSeven", 1, 0, 7, 2, 6, 0x80, 0, 1, 0, 0, 5, 2, -3},
    {"RowZeroNoFlags", 127, 0, 0, 0, 0, 0x0, 0, 2, 0, 0, 5, 3, -4},
};

// The title's constants and surface tables, with values no hard-coded copy
// would have.
void WriteTitleData(const GuestImage& image) {
    // Each constant gets a value from its address: 0x82002968 has word index 2650, which leaves 11
    // modulo 29, so it reads 0.375 + 11/8 = 1.75. Reading a wrong address therefore usually
    // changes the result. The values are multiples of an eighth and so exact in single precision.
    for (uint32_t low = 0x0A00; low < 0x3000; low += 4) {
        image.Write<float>(0x82000000u | low, 0.375f + static_cast<float>((low >> 2) % 29) / 8.0f);
    }
    // These two overwrite what the loop just stored, so they must come after it. With 1.25 here
    // and 1.75 at 0x2968, the surface divisor 1.25 + 1.75 * blend is not zero for any whole blend.
    image.Write<float>(0x82000A30u, 1.25f);
    image.Write<float>(0x82000A34u, 0.0625f);
    // Neighbouring floats differ by a fixed step, so a wrong row or column shows. Set 2 of P holds
    // 2.0 and 2.375.
    for (uint32_t i = 0; i < 2 * 8; ++i) image.Write<float>(kPairsP + 4 * i, 0.5f + 0.375f * static_cast<float>(i));
    for (uint32_t i = 0; i < 2 * 4; ++i) image.Write<float>(kPairsQ + 4 * i, 2.0f - 0.1875f * static_cast<float>(i));
    for (uint32_t i = 0; i < 9 * 6; ++i) image.Write<float>(kFactorsT + 4 * i, 0.75f + 0.0625f * static_cast<float>(i));
    image.Write<float>(kGlobalG, 1.75f);
}

// A guest image prepared for one case, with the callees faked. The fakes hold on to the image, so
// it is declared before them. The body fake captures this object's address, so a world must stay
// where it was constructed.
struct BuildWorld {
    GuestImage image;
    FakeCallees fakes{image};
    // The title's memcpy runs its translated body, which the fake stands in
    // for, so that the copies are seen.
    ScopedSwitch memcpy_switch{FLAGS_native_memcpy_storage_(), false};
    // Read when the body fake runs, not when it is bound, so a test may change it after
    // construction and between runs.
    bool with_object = true;

    // The order matters: the whole-record and whole-entry fills come first, and the single fields
    // are then written over them.
    explicit BuildWorld(const BuildCase& c) {
        WriteTitleData(image);
        // A filler the build has no reason to write: a word that should be left alone keeps it,
        // and a word the build forgets still shows it.
        for (uint32_t o = 0; o < vehicles::kRecordSize; o += 4) image.Write<uint32_t>(kVehicle + o, 0xA5A5A5A5u);
        image.Write<uint32_t>(kVehicle + rec::kBody, 0);
        image.Write<uint32_t>(kVehicle + rec::kCollisionObject, 0);
        image.Write<uint32_t>(kVehicle + rec::kObject344, 0);
        // Two low bits are set beforehand so that the build's OR can be told from a plain store:
        // the result must be 0x02000101.
        image.Write<uint32_t>(kVehicle + 2372, 0x00000101u);
        // Each word of the entry carries its own offset, so a value copied from the wrong field
        // names where it came from.
        for (uint32_t o = 0; o < 3936; o += 4) image.Write<uint32_t>(kCar + o, 0x5A000000u | o);
        image.Write<int8_t>(kCar + 76, c.s76);
        image.Write<uint8_t>(kCar + 77, c.b77);
        image.Write<int32_t>(kCar + 1656, c.n1656);
        image.Write<int32_t>(kCar + 1672, c.n1672);
        image.Write<int32_t>(kCar + 1676, c.n1676);
        image.Write<int32_t>(kCar + 1712, c.front);
        image.Write<int32_t>(kCar + 1716, c.front_blend);
        image.Write<int32_t>(kCar + 1720, c.rear);
        image.Write<int32_t>(kCar + 1724, c.rear_blend);
        image.Write<uint32_t>(kCar + 3888, c.flags);
        image.Write<uint32_t>(kCar + 3892, c.w3892);
        image.Write<uint8_t>(kResolved + 69, c.b69);
        image.Write<uint8_t>(kResolved + 131, c.b131);
        // None of the values 0, 1 and 2 that the build stores here, so a missing store is seen
        // even when 0 is expected.
        image.Write<uint16_t>(kObject344 + 112, 0x7777);
        // The shape's first word points to its function table. Slot 20 is at 20 * 4 = +80, and an
        // indirect call through it reaches the wheel binding's fake.
        image.Write<uint32_t>(kShape, kShapeTable);
        image.Write<uint32_t>(kShapeTable + 80, kBindWheel);
        // The car data's byte +1605 as the set-up from the car entry left it.
        fakes.BindBody(kSetUpFromSpec, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + 1605, 0x77);
        });
        fakes.BindBody(kInitResponse);
        // Serves both the create and the reset call. The build reads these pointers after the body
        // step, so the fake must store them in the record for the later shape calls and the
        // halfword at +112 of the second object to find their targets.
        auto body = [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t v = static_cast<uint32_t>(ctx.r3);
            guest::store_be<uint32_t>(base, v + rec::kBody, kBody);
            guest::store_be<uint32_t>(base, v + rec::kCollisionObject, with_object ? kObject : 0);
            guest::store_be<uint32_t>(base, v + rec::kObject344, with_object ? kObject344 : 0);
        };
        fakes.Bind(kCreateBody, body);
        fakes.Bind(kResetBody, body);
        fakes.BindBody(kCurrentShape, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kShape; });
        fakes.Bind(kBindWheel);
        fakes.BindBody(kSetValue2388);
        // Really copies the bytes, since the surface records reach the vehicle record through this
        // call. Without the copy they would keep the filler.
        fakes.BindBody(kMemcpy, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) {
                base[static_cast<uint32_t>(ctx.r3) + i] = base[static_cast<uint32_t>(ctx.r4) + i];
            }
        });
    }
    // Passes the vehicle in r3 and the car entry in r4. Each run adds to the same list of recorded
    // calls, so tests that count calls run a world once.
    void Run(bool rebuild) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.r4 = kCar;
        (rebuild ? sub_820C33B8 : sub_820C3150)(ctx, image.base());
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const RecordedCall& call : fakes.Calls()) out.push_back(call.address);
        return out;
    }
};

// The build's words worked out from its description on the copy `r` (the
// body fake's three pointers and the set-up fake's byte included).
void ReferenceBuild(const GuestImage& r, bool with_object = true) {
    const uint32_t v = kVehicle, car = kCar;
    auto word = [&](uint32_t at) { return r.Read<int32_t>(car + at); };
    auto k = [&](uint32_t low) { return Kv(r, low); };
    const uint32_t flags = r.Read<uint32_t>(car + 3888);
    r.Write<uint32_t>(v + 6152, 0);
    r.Write<uint32_t>(v + 5712, car);
    r.Write<uint32_t>(v + 6148, flags);
    r.Write<uint8_t>(v + 3376 + 1605, 0x77);
    r.Write<uint32_t>(v + rec::kBody, kBody);
    r.Write<uint32_t>(v + rec::kCollisionObject, with_object ? kObject : 0);
    r.Write<uint32_t>(v + rec::kObject344, with_object ? kObject344 : 0);
    r.Write<uint32_t>(v + 2984, v + 5232);
    // The wheels are 368 bytes apart and their contacts 96 bytes apart. For wheel 3 the pointer at
    // +1540 must be +5616 of the record. The four contacts end at +5712, where the car entry's
    // address is kept.
    for (uint32_t w = 0; w < 4; ++w) r.Write<uint32_t>(v + 436 + 368 * w, v + 5328 + 96 * w);
    r.Write<uint8_t>(v + 2664, 1);
    r.Write<uint8_t>(v + 2386, r.Read<uint8_t>(car + 77) != 0);
    // The kit byte replaces the entry's number by 6 and sets +2512 whatever that number was:
    // KitNumberSixBothFlags has 1 at +1672 and still ends with 6. Otherwise +2512 is set from 3
    // upwards.
    const bool kit = r.Read<uint8_t>(kResolved + 131) == 1;
    int32_t n = kit ? 6 : word(1672);
    r.Write<uint8_t>(v + 2512, kit || n >= 3);
    r.Write<int32_t>(v + 2524, n);
    // Only the exact value 1 takes this branch; a 2, as in RowZeroNoFlags, leaves the set-up's
    // 0x77 in place. At level 7 the byte becomes 0 and the number stays. At level 8 it becomes 1
    // and the number is raised to at least 3, so LayoutOneLevelEight's 2 becomes 3. This must
    // follow the kit step, whose results it may overwrite.
    if (r.Read<uint8_t>(kResolved + 69) == 1) {
        if (word(1656) < 8) {
            r.Write<uint8_t>(v + 3376 + 1605, 0);
        } else {
            r.Write<uint8_t>(v + 3376 + 1605, 1);
            r.Write<uint8_t>(v + 2512, 1);
            r.Write<int32_t>(v + 2524, std::max(n, 3));
        }
    }
    r.Write<uint32_t>(v + 2372, r.Read<uint32_t>(v + 2372) | 0x02000000u);
    r.Write<uint8_t>(v + 2249, word(3892) != 0);
    // The surfaces.
    r.Write<uint32_t>(v + 2496, (flags & 6) == 0);
    // Low address bits of the constants for each of the nine surfaces, one array per record field.
    // Front and rear share them; only the values at +12 and +16 depend on the surface set.
    const uint32_t c1[9] = {0x2BB4, 0x2BB4, 0x2BB4, 0x2BB4, 0x2CC0, 0x2BB4, 0x2BB4, 0x2BB4, 0x2CBC};
    const uint32_t c2[9] = {0x0A30, 0x0A30, 0x0A30, 0x0A30, 0x1070, 0x2A2C, 0x2BBC, 0x2A2C, 0x1070};
    const uint32_t c3[9] = {0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x222C, 0x2BB4};
    const uint32_t c4[9] = {0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x2CC4};
    // Front first, then rear. Nine records of 24 bytes take 216 bytes, so the front ones run from
    // +5716 up to +5932, where the rear ones start, and those end at +6148, where the flags are
    // kept.
    for (auto [field, records, table] : {std::tuple{1712u, v + 5716, v + 2668}, std::tuple{1720u, v + 5932, v + 2796}}) {
        const int32_t a = std::clamp(word(field), 0, 3);
        // The row is clamped before it is tested, so a negative row counts as set 0 too. Set 0
        // drops its blend: PlainCar's rear blend of 9 gives t = 0 and a divisor of 1.25.
        const int32_t b = a != 0 ? word(field + 4) : 0;
        const float t = static_cast<float>(b) * k(0x2968), den = k(0x0A30) + t;
        // Moves from the set's first float towards its second by t, which is not limited to 0 to
        // 1. PlainCar's front has set 2 and blend 7, so t = 7 * 1.75 = 12.25 and P gives 2.0 +
        // 0.375 * 12.25 = 6.59375.
        auto pair = [&](uint32_t at) {
            const float x0 = r.Read<float>(at + 8 * a), x1 = r.Read<float>(at + 8 * a + 4);
            return Fma(x1 - x0, t, x0);
        };
        const float sp = Fma(pair(kPairsP), k(0x256C), k(0x1070)), sq = Fma(pair(kPairsQ), k(0x256C), k(0x1070));
        for (uint32_t i = 0; i < 9; ++i) {
            const float s = (i == 1 || i == 8) ? sq : sp;
            // The grouping of the products is part of the expectation. Every step rounds to single
            // and the record is compared word for word, so another grouping could differ in the
            // last bit.
            const float y = r.Read<float>(kGlobalG) * (r.Read<float>(kFactorsT + 4 * (9 * a + i)) * s);
            const uint32_t at = records + 24 * i;
            r.Write<float>(at + 0, k(c1[i]));
            r.Write<float>(at + 4, k(c2[i]) * k(0x222C));
            r.Write<float>(at + 8, k(c3[i]));
            r.Write<float>(at + 12, y);
            r.Write<float>(at + 16, ((y * y) / den) * k(0x2968));
            r.Write<float>(at + 20, k(c4[i]));
            r.Write<uint32_t>(table + 4 * i, at);
        }
    }
    r.Write<uint8_t>(v + 2380, 1);
    r.Write<uint8_t>(v + 2384, 0);
    const uint32_t floats[7] = {0x0A30, 0x27A8, 0x2CF4, 0x2C40, 0x2C1C, 0x2CF0, 0x2CEC};
    const int32_t row = std::clamp(word(1676), 0, 6);
    r.Write<float>(v + 2416, k(floats[row]));
    // Row 0 is a special case with 0 rather than 330. From row 1 the value rises by 60 a row: row
    // 3 gives 510 and row 6 gives 690.
    r.Write<float>(v + 2420, row == 0 ? 0.0f : static_cast<float>(330 + 60 * row));
    // Bit 4 is tested before bit 2, so flags of 6 store 2. Without an object there is nowhere to
    // store it.
    if (with_object) r.Write<uint16_t>(kObject344 + 112, (flags & 4) ? 2 : (flags & 2) ? 1 : 0);
}

class VehicleBuild : public testing::TestWithParam<BuildCase> {};

// The expected image is cloned before the run, so both start from the same bytes. The comparison
// spans the whole record and so also catches stray writes between the known fields.
TEST_P(VehicleBuild, WritesTheReferenceRecordInBothPaths) {
    for (bool rebuild : {false, true}) {
        BuildWorld world(GetParam());
        GuestImage expected = world.image.Clone();
        ReferenceBuild(expected);
        world.Run(rebuild);
        EXPECT_EQ(FirstDifference(world.image, expected, kVehicle, vehicles::kRecordSize), "") << rebuild;
        EXPECT_EQ(world.image.Read<uint16_t>(kObject344 + 112), expected.Read<uint16_t>(kObject344 + 112)) << rebuild;
        EXPECT_EQ(FirstDifference(world.image, expected, kCar, 3936), "") << "the car entry is only read";
    }
}

TEST_P(VehicleBuild, HandsTheValueOfByte76On) {
    BuildWorld world(GetParam());
    world.Run(false);
    const auto calls = world.fakes.CallsTo(kSetValue2388);
    ASSERT_EQ(calls.size(), 1u);
    const int8_t s = GetParam().s76;
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kVehicle);
    EXPECT_EQ(calls[0].at_entry.r4, s != 0 ? 1u : 0u);
    // The byte is signed: -3 times the 2.25 at 0x2BBC hands over -6.75 with r4 = 1. A zero byte
    // hands over the constant at 0x0A34 with r4 = 0 instead of a product of 0.
    const float expected = s != 0 ? static_cast<float>(s) * Kv(world.image, 0x2BBC) : Kv(world.image, 0x0A34);
    EXPECT_EQ(calls[0].at_entry.f1, static_cast<double>(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, VehicleBuild, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(VehicleBuildCalls, RunInTheOrderOfTheStepsAndBindTheWheelsInBothPaths) {
    for (bool rebuild : {false, true}) {
        BuildWorld world(kBuildCases[0]);
        world.Run(rebuild);
        std::vector<uint32_t> expected = {kSetUpFromSpec, kInitResponse, rebuild ? kResetBody : kCreateBody,
                                          kCurrentShape, kBindWheel, kBindWheel, kBindWheel, kBindWheel,
                                          kSetValue2388};
        // Two axles of nine surface records make 18 copies, all after the other calls.
        expected.insert(expected.end(), 18, kMemcpy);
        EXPECT_EQ(world.Order(), expected) << rebuild;

        const RecordedCall spec = world.fakes.CallsTo(kSetUpFromSpec)[0];
        EXPECT_EQ(static_cast<uint32_t>(spec.at_entry.r3), kVehicle + rec::kCarData);
        EXPECT_EQ(static_cast<uint32_t>(spec.at_entry.r4), kCar);
        const RecordedCall response = world.fakes.CallsTo(kInitResponse)[0];
        EXPECT_EQ(static_cast<uint32_t>(response.at_entry.r3), kVehicle + rec::kRouteState);
        EXPECT_EQ(static_cast<uint32_t>(response.at_entry.r4), kVehicle);
        const RecordedCall body = world.fakes.CallsTo(rebuild ? kResetBody : kCreateBody)[0];
        EXPECT_EQ(static_cast<uint32_t>(body.at_entry.r3), kVehicle);
        EXPECT_EQ(static_cast<uint32_t>(body.at_entry.r4), kVehicle + rec::kCarData);
        // The create call takes an extra argument in r5, which moves the 7 to r6.
        if (rebuild) {
            EXPECT_EQ(body.at_entry.r5, 7u);
        } else {
            EXPECT_EQ(body.at_entry.r5, 1u);
            EXPECT_EQ(body.at_entry.r6, 7u);
        }
        EXPECT_EQ(static_cast<uint32_t>(world.fakes.CallsTo(kCurrentShape)[0].at_entry.r3), kObject + 32);
        const auto wheels = world.fakes.CallsTo(kBindWheel);
        ASSERT_EQ(wheels.size(), 4u);
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_EQ(static_cast<uint32_t>(wheels[w].at_entry.r3), kShape);
            EXPECT_EQ(static_cast<uint32_t>(wheels[w].at_entry.r4), w);
            EXPECT_EQ(static_cast<uint32_t>(wheels[w].at_entry.r5), kVehicle + 5328 + 96 * w);
        }
        const auto copies = world.fakes.CallsTo(kMemcpy);
        ASSERT_EQ(copies.size(), 18u);
        for (uint32_t i = 0; i < 18; ++i) {
            // Copies 0 to 8 fill the front records and 9 to 17 the rear ones, so copy 9 goes to
            // +5932.
            const uint32_t record = (i < 9 ? kVehicle + 5716 : kVehicle + 5932) + 24 * (i % 9);
            EXPECT_EQ(static_cast<uint32_t>(copies[i].at_entry.r3), record) << i;
            EXPECT_EQ(copies[i].at_entry.r5, 24u);
        }
    }
}

// Each pointer table spans 32 slots, 128 bytes from +2668 to +2796, but only the first nine are
// filled.
TEST(VehicleBuildCalls, SurfaceTableSlotsPastTheNinthAreLeft) {
    BuildWorld world(kBuildCases[0]);
    world.Run(false);
    for (uint32_t slot = 9; slot < 32; ++slot) {
        EXPECT_EQ(world.image.Read<uint32_t>(kVehicle + 2668 + 4 * slot), 0xA5A5A5A5u) << slot;
        EXPECT_EQ(world.image.Read<uint32_t>(kVehicle + 2796 + 4 * slot), 0xA5A5A5A5u) << slot;
    }
}

// ---- the wheel binding ----

TEST(VehicleBindWheelContacts, UnboundWheelsAreBoundByEveryBuildPath) {
    for (bool rebuild : {false, true}) {
        BuildWorld world(kBuildCases[2]);
        // The other tests start with the nonzero filler in these pointers. Starting from zero
        // shows that the binding does not depend on what they held.
        for (uint32_t w = 0; w < 4; ++w) world.image.Write<uint32_t>(kVehicle + 436 + 368 * w, 0);
        world.Run(rebuild);
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_EQ(world.image.Read<uint32_t>(kVehicle + 436 + 368 * w), kVehicle + 5328 + 96 * w) << rebuild;
        }
    }
}

TEST(VehicleBindWheelContacts, ARecordWithoutACollisionObjectIsBoundWithoutShapeCalls) {
    BuildWorld world(kBuildCases[0]);
    world.with_object = false;
    GuestImage expected = world.image.Clone();
    ReferenceBuild(expected, false);
    world.Run(true);
    EXPECT_EQ(FirstDifference(world.image, expected, kVehicle, vehicles::kRecordSize), "");
    EXPECT_EQ(world.fakes.CallCount(kCurrentShape), 0u);
    EXPECT_EQ(world.fakes.CallCount(kBindWheel), 0u);
    // A store through a null object pointer would land in the first page, for example at 0x70 for
    // the halfword at +112, so that page must still be all zero.
    for (uint32_t o = 0; o < 0x1000; o += 4) ASSERT_EQ(world.image.Read<uint32_t>(o), 0u) << "page 0 +" << o;
}

TEST(VehicleBindWheelContacts, LogsARecordWithoutACollisionObjectOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLE_BIND_LOG", "qel-vehicle-bind", [] {
        // The first build has its object and logs nothing. The remaining five runs, two builds and
        // three rebuilds, lack one, and together they must give a single line.
        for (int i = 0; i < 3; ++i) {
            BuildWorld world(kBuildCases[0]);
            world.with_object = i != 0;
            world.Run(false);
            world.with_object = false;
            world.Run(true);
        }
    });
    EXPECT_EQ(Occurrences(log, "Vehicle::BindWheelContacts: vehicle"), 1u) << log;
    EXPECT_NE(log.find(fmt::format("vehicle 0x{:08X} has no collision object", kVehicle)), std::string::npos) << log;
}

// ---- indices past their tables ----

TEST(VehicleBuildBounds, RowsAndSurfaceSetsPastTheirTablesTakeTheLastRow) {
    struct Bound {
        int32_t n1676, front, rear;    // out of the tables
        int32_t row, front_row, rear_row;  // the rows they take
    };
    // Values just past the end, far past it and below zero. Negative ones take row 0, the nearest
    // end, rather than the last row.
    const Bound bounds[] = {{7, 4, 5, 6, 3, 3}, {1000, 0x7FFFFFFF, 99, 6, 3, 3}, {-1, -5, INT32_MIN, 0, 0, 0}};
    for (const Bound& b : bounds) {
        BuildCase out = kBuildCases[0], in = kBuildCases[0];
        out.n1676 = b.n1676;
        out.front = b.front;
        out.rear = b.rear;
        in.n1676 = b.row;
        in.front = b.front_row;
        in.rear = b.rear_row;
        // Both worlds use the same guest addresses and blends, so even the pointers stored in the
        // two records must agree.
        BuildWorld outside(out), inside(in);
        outside.Run(false);
        inside.Run(false);
        // The entry's words differ; the record built from them does not.
        for (uint32_t o = 0; o < vehicles::kRecordSize; o += 4) {
            ASSERT_EQ(outside.image.Read<uint32_t>(kVehicle + o), inside.image.Read<uint32_t>(kVehicle + o))
                << b.n1676 << " +" << o;
        }
    }
}

TEST(VehicleBuildBounds, LogsEachFieldPastItsTableOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLE_BUILD_LOG", "qel-vehicle-build", [] {
        BuildCase c = kBuildCases[0];
        c.n1676 = 6;
        c.front = 3;
        c.rear = 0;
        BuildWorld(c).Run(false);  // the last rows: nothing to log
        // A second out-of-range value and the rebuilds check that the limit is per field, not per
        // value or per path. Four runs yield one row line and two surface lines, front and rear,
        // all carrying the first value, 9 or -9.
        for (int32_t past : {9, 12}) {
            c.n1676 = past;
            c.front = past;
            c.rear = -past;
            BuildWorld world(c);
            world.Run(false);
            world.Run(true);
        }
    });
    EXPECT_EQ(Occurrences(log, "Vehicle::Build: car entry"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Vehicle::Rebuild: car entry"), 0u) << "the row's line is logged once in all: " << log;
    EXPECT_EQ(Occurrences(log, "Vehicle::SetUpSurfaces: car entry"), 2u) << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1676 holds row 9; row 6 is used", kCar)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1712 holds row 9; row 3 is used", kCar)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1720 holds row -9; row 0 is used", kCar)),
              std::string::npos)
        << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
