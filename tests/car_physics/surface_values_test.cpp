// The height offset, grip factor and drag factor of the surface under a
// wheel: both forms alike on copies of one image over the table's slots
// (each axle's half, an empty slot, kinds past the table's end, no table
// yet), the word each reads and the copy each keeps, under both constant
// sets so that a default taken from a literal shows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <tuple>
#include <ostream>
#include <string>

#include "car_physics/flags.h"
#include "car_physics/surface_values.h"
#include "car_physics/tire_wear.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/stand_in.h"
#include "step_pass_fixture.h"

// The wheel contacts' suite fakes the height offset through this stand-in.
QEL_TEST_STAND_IN(820B0508)

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace sv = car_physics::surface_values;
namespace tw = car_physics::tire_wear;

using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr uint32_t kSurfaces = kVehicle + 5716;  // 24-byte records, axle 0 then axle 1 at +216

uint32_t SurfaceRecord(uint32_t axle, uint32_t kind) { return kSurfaces + 216 * axle + 24 * kind; }

// Each record's words hold their axle, kind and field, so a wrong slot or
// field shows in the value read.
uint32_t FieldWord(uint32_t axle, uint32_t kind, uint32_t field) {
    return 0x40000000u + (axle << 16) + (kind << 8) + field;
}

// Kinds 0 to 8 of both axles filled, the other slots empty; the rest of the
// vehicle a pattern.
void WriteSurfaces(const GuestImage& image, ConstantSet set, uint8_t ready) {
    WriteTitleConstants(image, set);
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    image.Write<uint8_t>(kVehicle + v::kSurfacesReady, ready);
    for (uint32_t axle = 0; axle < 2; ++axle) {
        for (uint32_t slot = 0; slot < 32; ++slot)
            image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 128 * axle + 4 * slot, 0);
        for (uint32_t kind = 0; kind < 9; ++kind) {
            image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 128 * axle + 4 * kind, SurfaceRecord(axle, kind));
            for (uint32_t field = 0; field < 24; field += 4)
                image.Write<uint32_t>(SurfaceRecord(axle, kind) + field, FieldWord(axle, kind, field));
        }
    }
}

enum class Value { kHeight, kGrip, kDrag };

struct Reader {
    const char* name;
    Value value;
    uint32_t field;
    uint32_t default_word;
    uint32_t copy_field;  // 0: keeps no copy
    PPCFunc* translated;
    double (*native)(uint8_t*, uint32_t, uint32_t);
};

const Reader kReaders[] = {
    {"Height", Value::kHeight, sv::kHeightOffset, kZeroWord, 0, __imp__sub_820B0508, car_physics::VehicleSurfaceValue},
    {"Grip", Value::kGrip, sv::kGripFactor, kOneWord, sv::kSurfaceGrip, __imp__sub_820B05B8,
     car_physics::VehicleSurfaceValue12},
    {"Drag", Value::kDrag, sv::kDragFactor, kZeroWord, sv::kSurfaceDrag, __imp__sub_820B0560,
     car_physics::VehicleSurfaceValue20},
};

struct SlotCase {
    const char* name;
    uint32_t wheel;
    uint32_t kind;
    uint8_t ready;
    int axle;  // the record's axle half, or -1 for the default word
    uint32_t record_kind;
};

const SlotCase kSlotCases[] = {
    {"FrontKind", 1, 3, 1, 0, 3},
    {"RearKind", 2, 3, 1, 1, 3},  // the same kind as FrontKind, axle 1's record
    {"RearLastFilled", 3, 8, 1, 1, 8},
    {"FrontKindReachingTheRearHalf", 0, 36, 1, 1, 4},  // slot 36: inside the table, read as the title reads it
    {"EmptySlot", 2, 20, 1, -1, 0},
    {"FrontPastTheTable", 0, 64, 1, -1, 0},
    {"RearPastTheTable", 2, 32, 1, -1, 0},
    {"HugeKind", 3, 0xFFFFFFE0u, 1, -1, 0},  // 32 + kind wraps to slot 0 in 32 bits: still past the table
    {"NoTableYet", 1, 3, 0, -1, 0},
};

using Param = std::tuple<Reader, SlotCase, ConstantSet>;

// The case's table and kind in the image; answers the word the reader must
// give.
uint32_t PlaceCase(const GuestImage& image, const Reader& reader, const SlotCase& c, ConstantSet set) {
    WriteSurfaces(image, set, c.ready);
    image.Write<uint32_t>(WheelAt(c.wheel) + tw::kSurfaceKind, c.kind);
    return c.axle < 0 ? image.Read<uint32_t>(reader.default_word)
                      : FieldWord(static_cast<uint32_t>(c.axle), c.record_kind, reader.field);
}

class SurfaceReads : public testing::TestWithParam<Param> {};

TEST_P(SurfaceReads, BothFormsReadTheRecordOrTheDefault) {
    const auto& [reader, c, set] = GetParam();
    GuestImage image;
    const uint32_t expected = PlaceCase(image, reader, c, set);
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.r4 = c.wheel;
    const Reader r = reader;
    const auto outcome = RunTwoForms(
        image, ctx, [r](PPCContext& x, uint8_t* base) { r.translated(x, base); },
        [r](PPCContext& x, uint8_t* base) {
            x.f1 = r.native(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4));
        });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), std::bit_cast<uint64_t>(ppc_ops::SingleBitsToDouble(expected)));
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.translated.f1),
              std::bit_cast<uint64_t>(ppc_ops::SingleBitsToDouble(expected)));
}

// The copy the grip and drag factors keep, even of the default word, and in
// the wheel asked only.
class SurfaceCopies : public testing::TestWithParam<Param> {};

TEST_P(SurfaceCopies, TheCopyHoldsTheWordRead) {
    const auto& [reader, c, set] = GetParam();
    GuestImage image;
    const uint32_t expected = PlaceCase(image, reader, c, set);
    reader.native(image.base(), kVehicle, c.wheel);
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(c.wheel) + reader.copy_field), expected);
    for (uint32_t w = 0; w < 4; ++w) {
        if (w == c.wheel) continue;
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + reader.copy_field),
                  0x3C000000u + v::Wheel(w) + reader.copy_field);
    }
}

std::string ParamName(const testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
           step_pass_fixture::SetName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceReads,
                         testing::Combine(testing::ValuesIn(kReaders), testing::ValuesIn(kSlotCases),
                                          testing::ValuesIn(step_pass_fixture::kConstantSets)),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceCopies,
                         testing::Combine(testing::Values(kReaders[1], kReaders[2]), testing::ValuesIn(kSlotCases),
                                          testing::ValuesIn(step_pass_fixture::kConstantSets)),
                         ParamName);

// The height offset's override against its translated form, the switch
// flipped on copies of one image.
TEST(SurfaceHeightOverride, SwitchOnAndOffAgree) {
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        WriteSurfaces(image, ConstantSet::kScrambled, c.ready);
        image.Write<uint32_t>(WheelAt(c.wheel) + tw::kSurfaceKind, c.kind);
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.r4 = c.wheel;
        guest::SetFlushMode(ctx);
        EXPECT_SAME_FORMS(image, ctx, sub_820B0508, FLAGS_native_car_physics_storage_());
    }
}

TEST(SurfaceValueGuard, EachReaderNamesAKindPastTheTable) {
    const std::string text = LogOfAChild("QEL_SURFACE_VALUES_LOG", "surface-values", [] {
        GuestImage image;
        WriteSurfaces(image, ConstantSet::kPlausible, 1);
        uint32_t kind = 200;
        for (const Reader& r : kReaders) {
            image.Write<uint32_t>(WheelAt(1) + tw::kSurfaceKind, kind++);
            PPCContext ctx = MakeContext();
            ctx.r3 = kVehicle;
            ctx.r4 = 1;
            r.translated(ctx, image.base());
            image.Write<uint32_t>(WheelAt(3) + tw::kSurfaceKind, kind++);
            r.native(image.base(), kVehicle, 3);
        }
    });
    for (uint32_t kind = 200; kind < 206; ++kind)
        EXPECT_NE(text.find("surface kind " + std::to_string(kind) + " under wheel " + (kind % 2 ? "3" : "1") +
                            " is past the surface table"),
                  std::string::npos)
            << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
