// The native refresh's validation: a car entry, car specification, Params
// record or table whose ranges a host copy may not take makes the native
// write nothing and answer false, and the translated refresh then leaves the
// same words as with the switch off. And a car whose block wraps past the top
// of the address space, whose ranges are all plain, is refreshed natively.
// With a recorder of the title's memcpy installed below the block, every
// copy into the block goes through the translated refresh's memcpy, so that
// the recorder hears it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "c_runtime/mem_overrides.h"
#include "car_specs/car_record.h"
#include "car_specs/car_refresh.h"
#include "car_specs/records.h"
#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/scoped_switch.h"

namespace refresh_test {
namespace {
namespace QEL_TEST_UNIT {

namespace p = car_specs::params;

// Where the views the cases cross begin.
constexpr uint32_t kDeviceView = 0x7F000000u;
constexpr uint32_t kPhysicalView = 0xA0000000u;

cr::Choices AFullCar() {
    cr::Choices c;
    c.model = 1;
    c.engine_stage = 9;
    c.tire_group = {2, 4};
    c.tire_index = {3, 5};
    c.wheel = {4, 0};
    c.inch_up = {1, -2};
    c.parts = {1, 2, 3, 4, 5, 1, 2, 1};
    return c;
}

// A case lays its records out on a loaded image and answers the car.
struct PlacementCase {
    const char* name;
    std::function<uint32_t(const GuestImage&)> place;
    bool native_goes_ahead;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// The Params record moved to `params`, as the load would have left it there.
void MoveParams(const GuestImage& image, uint32_t params) {
    for (uint32_t k = 0; k < p::kSize; k += 4) image.Write<uint32_t>(params + k, image.Read<uint32_t>(cr::kParams + k));
    image.Write<uint32_t>(car_specs::kParamsPointer, params);
}

std::vector<PlacementCase> Placements() {
    return {
        {"ACarInThePhysicalView",
         [](const GuestImage& image) {
             cr::WriteCar(image, kPhysicalView, AFullCar());
             return kPhysicalView;
         },
         false},
        {"ABlockRunningIntoThePhysicalView",
         [](const GuestImage& image) {
             const uint32_t car = kPhysicalView - 2500;  // the block starts below the view and ends in it
             cr::WriteCar(image, car, AFullCar());
             return car;
         },
         false},
        {"AWheelAcrossAViewsEnd",
         [](const GuestImage& image) {
             // The wheel table moved so that wheel 4 (entry 3) straddles
             // the device view's first address.
             const uint32_t wheels = kDeviceView - 3 * 48 - 20;
             const uint32_t from = image.Read<uint32_t>(cr::kParams + p::kWheels);
             for (uint32_t k = 0; k < 48 * kWheelCount; ++k)
                 image.Write<uint8_t>(wheels + k, image.Read<uint8_t>(from + k));
             image.Write<uint32_t>(cr::kParams + p::kWheels, wheels);
             cr::WriteCar(image, cr::CarEntry(0), AFullCar());
             return cr::CarEntry(0);
         },
         false},
        {"TheParamsRecordInsideTheBlock",
         [](const GuestImage& image) {
             cr::WriteCar(image, cr::CarEntry(0), AFullCar());
             MoveParams(image, cr::CarEntry(0) + 3000);
             return cr::CarEntry(0);
         },
         false},
        {"TheParamsPointerUnderTheBlock",
         [](const GuestImage& image) {
             const uint32_t car = car_specs::kParamsPointer - 2500;
             cr::WriteCar(image, car, AFullCar());
             image.Write<uint32_t>(car_specs::kParamsPointer, cr::kParams);
             return car;
         },
         false},
        {"TheCarSpecificationOverlappingTheBlock",
         [](const GuestImage& image) {
             // The car entry laid over model 1's own car specification.
             const uint32_t car = cr::SpecAddress(Tables(), 1) + 64;
             cr::WriteChoices(image, car, AFullCar());
             return car;
         },
         false},
        {"APartEntryInsideTheBlock",
         [](const GuestImage& image) {
             // Table 80 laid so that model 1's block lies in the car's
             // resolved block, table 81 after its two blocks (so that table
             // 80 holds them; table 81 then ends before it starts and holds
             // none).
             cr::WriteCar(image, cr::CarEntry(0), AFullCar());
             image.Write<uint32_t>(cr::kParams + p::kPartTables + 4 * 6, cr::CarEntry(0) + 3000 - 84);
             image.Write<uint32_t>(cr::kParams + p::kPartTables + 4 * 7, cr::CarEntry(0) + 3000 + 84);
             return cr::CarEntry(0);
         },
         false},
        {"TheSameMemoryThroughTheAliasView",
         [](const GuestImage& image) {
             // The car at 0x90000000 + x and table 82 at 0x80000000 + x + 3000:
             // two guest ranges of one memory; table 83 after table 82's two
             // blocks.
             const uint32_t car = 0x90400000u;
             cr::WriteCar(image, car, AFullCar());
             image.Write<uint32_t>(cr::kParams + p::kPartTables + 4 * 8, car - 0x10000000u + 3000 - 72);
             image.Write<uint32_t>(cr::kParams + p::kTable83, car - 0x10000000u + 3000 + 72);
             return car;
         },
         false},
        {"ABlockWrappingPastTheTop",
         [](const GuestImage& image) {
             // The record ends the address space; car + 1888 wraps to 0:
             // the block is plain low memory.
             const uint32_t car = 0xFFFFF8A0u;
             cr::WriteChoices(image, car, AFullCar());
             return car;
         },
         true},
    };
}

class Placed : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placed, LeavesTheSameWordsInBothForms) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const GuestImage image = LoadedImage(set);
        const uint32_t car = GetParam().place(image);
        for (const std::string& difference : Differences(image, RefreshContext(car))) ADD_FAILURE() << difference;
    }
}

TEST_P(Placed, IsRefreshedNativelyOnlyWhenEveryRangeIsPlain) {
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    const uint32_t car = GetParam().place(image);
    const GuestImage copy = image.Clone();
    unsigned int result = 0x12345678u;
    const bool done = car_specs::CarRefresh(copy.base(), car, &result);
    EXPECT_EQ(done, GetParam().native_goes_ahead);
    if (done) {
        EXPECT_EQ(result, car + 3316);
    } else {
        EXPECT_EQ(result, 0x12345678u);
        EXPECT_TRUE(test_support::ChangedAddresses(image, copy, 8).empty()) << "the declining native wrote";
    }
}

INSTANTIATE_TEST_SUITE_P(Records, Placed, testing::ValuesIn(Placements()),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint32_t>& Heard() {
    static std::vector<uint32_t> destinations;
    return destinations;
}

void Hear(uint32_t destination, uint32_t, uint32_t, uint32_t) { Heard().push_back(destination); }

// Installs Hear for the test's span and removes it afterwards.
class InstalledRecorder {
public:
    explicit InstalledRecorder(uint32_t floor) {
        Heard().clear();
        c_runtime::SetGuestCopyRecorder(&Hear, floor);
    }
    ~InstalledRecorder() { c_runtime::SetGuestCopyRecorder(nullptr); }
    InstalledRecorder(const InstalledRecorder&) = delete;
    InstalledRecorder& operator=(const InstalledRecorder&) = delete;
};

TEST(ARecorderOfTheTitlesMemcpy, HearsEveryCopyIntoTheBlockWithTheSwitchOn) {
    namespace rs = car_specs::resolved;
    const uint32_t car = cr::CarEntry(0);
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::WriteCar(image, car, AFullCar());
    for (const uint32_t floor : {car + rs::kStart, car + rs::kPart82}) {
        const InstalledRecorder recorder(floor);
        EXPECT_FALSE(NativeGoesAhead(image, car));
        for (const std::string& difference : Differences(image, RefreshContext(car))) ADD_FAILURE() << difference;
        Heard().clear();
        const GuestImage copy = image.Clone();
        const test_support::ScopedSwitch on{Switch(), true};
        PPCContext ctx = RefreshContext(car);
        sub_820C4998(ctx, copy.base());
        const std::set<uint32_t> heard(Heard().begin(), Heard().end());
        for (const uint32_t slot : {rs::kSpecBlock1, rs::kSpecBlock2, rs::kEngineStage, rs::kPaint, rs::kTire0,
                                    rs::kTire1, rs::kPart74, rs::kPart75, rs::kPart76, rs::kPart77, rs::kPart78Or79,
                                    rs::kPart80, rs::kPart81, rs::kPart82, rs::kWheel0, rs::kWheel1})
            if (car + slot >= floor) {
                EXPECT_EQ(heard.count(car + slot), 1u) << "the copy to +" << slot;
            }
    }
}

// Above the block the recorder hears none of it, and the native refreshes
// the car.
TEST(ARecorderOfTheTitlesMemcpy, LeavesTheNativeACarBelowItsFloor) {
    const uint32_t car = cr::CarEntry(0);
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::WriteCar(image, car, AFullCar());
    const InstalledRecorder recorder(car + cr::kCarEntrySize);
    EXPECT_TRUE(NativeGoesAhead(image, car));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
