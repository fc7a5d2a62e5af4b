#include "data_fixture.h"

#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "support/stand_in.h"

// The callees faked by the suite (see CMakeLists.txt).
QEL_TEST_STAND_IN(820CD5D8)  // Car::Clear
QEL_TEST_STAND_IN(82101990)  // RaceSetup::SetDefault
QEL_TEST_STAND_IN(82101A10)  // RaceSetup::Fill
QEL_TEST_STAND_IN(82101860)  // Stages::Reset
QEL_TEST_STAND_IN(82101FD0)  // RacerRecords::Reset
QEL_TEST_STAND_IN(820FF808)  // Car::ResetEntry
QEL_TEST_STAND_IN(820FF978)  // Racers::Reset
QEL_TEST_STAND_IN(820FF860)  // Racers::Add
QEL_TEST_STAND_IN(821020F0)  // RaceData::Reset
QEL_TEST_STAND_IN(821021B8)  // RaceData::RaceData
QEL_TEST_STAND_IN(825A6880)  // operator new (the race arena's)
QEL_TEST_STAND_IN(825A9B58)  // free (the race arena's)

namespace data_test {

uint8_t CarPattern(uint32_t offset) { return static_cast<uint8_t>(0x31u + offset * 7u + (offset >> 8)); }

void WriteCar(const GuestImage& image, uint32_t car, int32_t model) {
    for (uint32_t k = 0; k < rd::car_entry::kSize; ++k) image.Write<uint8_t>(car + k, CarPattern(k));
    image.Write<int32_t>(car + rd::car_entry::kModel, model);
}

RaceDataTest::RaceDataTest(const race::RaceImageOptions& options)
    : image_(race::MakeRaceImage(options)), fakes_(image_) {}

PPCContext RaceDataTest::Context() {
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

void RaceDataTest::Run(PPCFunc* function, PPCContext& ctx) {
    _mm_setcsr(ctx.fp_control);
    function(ctx, image_.base());
    _mm_setcsr(test_support::kDefaultFpControl);
}

}  // namespace data_test
