// The curve-peak condition through the real dispatcher, on car parameter
// tables as the load leaves them and a garage of two cars of other engine
// stages: the peak is the one the title's own car clear, refresh and curve
// pair give for the current garage car's configuration, the condition
// follows the current position, and nothing outside the stack is written.
#include <cmath>
#include <cstring>

#include "progress_fixture.h"
#include "records/progress_car_conditions.h"
#include "records/progress_conditions.h"
#include "support/caller_context.h"
#include "records/save_progress_garage.h"
#include "car_specs/records.h"
#include "support/car_refresh_fixture.h"
#include "support/race_image.h"

namespace progress_test {
namespace car_curve_cases {
namespace {

namespace cc = progress_conditions::car_conditions;
namespace cr = test_support::car_refresh;
namespace gs = save_progress::garage::save;
namespace gl = save_progress::garage::car_list;

inline constexpr uint32_t kTier = 0x41900000u;
inline constexpr uint32_t kRecord = static_cast<uint32_t>(0x100000000ull - 20);
inline constexpr uint32_t kScratchCar = 0x47000000u;
inline constexpr uint32_t kScratchPair = 0x47100000u;
inline constexpr uint32_t kGarageCarBytes = 1968;
inline constexpr uint32_t kStackGarbage = 0x5A;

class CurveWorld : public ProgressWorld {
public:
    explicit CurveWorld(ConstantSet set) : ProgressWorld(set), tables_(cr::MakeTables(4, 4)) {
        cr::PlaceLoaded(image(), tables_, set);
        image().Write<int16_t>(kTier, 3);
        // Two cars: position 0 is node 1 with record 1, position 1 node 0
        // with record 0.
        const uint32_t list = kSave + gs::kCarList;
        image().Write<int16_t>(list + gl::kHead, 1);
        image().Write<int16_t>(list + 4 * 1 + 0, 0);
        image().Write<int16_t>(list + 4 * 1 + 2, 1);
        image().Write<int16_t>(list + 4 * 0 + 0, -1);
        image().Write<int16_t>(list + 4 * 0 + 2, 0);
        image().Write<int16_t>(list + gl::kCount, 2);
        for (uint32_t position = 0; position < 2; ++position) {
            cr::Choices c;
            c.model = 1 + 2 * position;
            c.engine_stage = 2 + 5 * position;
            c.parts = {1, 2, 1, 2, 1, 1, 2, 1};
            // A garage car's 1,968 bytes of its own pattern, then the choices.
            for (uint32_t i = 0; i < kGarageCarBytes; ++i)
                image().Write<uint8_t>(GarageCar(position) + i, test_support::car_tables::PatternByte(0x31 + position, i));
            cr::WriteChoices(image(), GarageCar(position), c);
            WriteEngineStage(c.model, c.engine_stage, static_cast<float>(position));
        }
    }
    // A plausible engine stage in the car model record (the tables' own are
    // patterns): its upper limit, scale and 32 rising then falling samples.
    void WriteEngineStage(uint32_t model, uint32_t stage, float shift) const {
        const uint32_t at = cr::SpecAddress(tables_, model) + car_specs::car_spec::kEngineStages +
                            car_specs::car_spec::kEngineStageSize * stage;
        image().Write<float>(at + 20, 7000.0f + 500.0f * shift);
        image().Write<float>(at + 24, 1.0f + 0.375f * shift);
        for (uint32_t i = 0; i < 32; ++i) {
            const float x = static_cast<float>(i);
            image().Write<float>(at + 28 + 4 * i, 50.3f + 10.0f * x - 0.3f * x * x + shift);
        }
    }
    uint32_t GarageCar(uint32_t position) const {
        return kSave + gs::kCarList + gl::kRecords + kGarageCarBytes * (1 - position);
    }
    void Current(uint32_t position) const { image().Write<uint32_t>(kSave + gs::kCurrentCar, position); }

    // The peak the title's own functions give for a garage car: its
    // configuration onto a cleared car, refreshed, its curve source into a
    // curve pair, evaluated.
    float PeakOf(uint32_t position) const {
        namespace race = test_support::race;
        std::memset(base() + kScratchCar, kStackGarbage, cc::car::kRecordBytes);
        std::memset(base() + kScratchPair, kStackGarbage, cc::curve::kPairBytes);
        race::Call(image(), &sub_820CD5D8, {kScratchCar});
        std::memcpy(base() + kScratchCar, base() + GarageCar(position), cc::car::kConfiguration);
        race::Call(image(), &sub_820C4998, {kScratchCar});
        race::Call(image(), &sub_820CE7F0, {kScratchPair, kScratchCar + 1888 + cc::curve::kSource});
        race::Call(image(), &sub_820CE1D8, {kScratchPair, 0});
        return image().Read<float>(kScratchPair + cc::curve::kPeak);
    }

    // Condition 40 with this one argument, expecting 1.
    void Record(int32_t argument) const {
        image().Write<int16_t>(kRecord + 0, 1);
        image().Write<uint16_t>(kRecord + 2, 40);
        image().Write<int32_t>(kRecord + 4, argument);
        for (uint32_t k = 1; k < 4; ++k) image().Write<int32_t>(kRecord + 4 + 4 * k, -1);
    }
    // The record evaluated on a stack of garbage; the context it leaves.
    PPCContext Evaluate(int32_t argument) const {
        Record(argument);
        return Run();
    }
    PPCContext Run() const {
        PPCContext ctx = test_support::CallerContext(kRecord);
        ctx.r4 = kTier;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        std::memset(base() + test_support::kStackTop - test_support::kStackSize, kStackGarbage,
                    r1 - (test_support::kStackTop - test_support::kStackSize));
        sub_82142820(ctx, base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the stack is back where it was";
        return ctx;
    }

private:
    test_support::car_tables::Tables tables_;
};

class CurvePeak : public testing::TestWithParam<ConstantSet> {};

TEST_P(CurvePeak, HoldsUpToTheRefreshedGarageCarsPeakAndNoFurther) {
    CurveWorld w(GetParam());
    const float peaks[2] = {w.PeakOf(0), w.PeakOf(1)};
    for (uint32_t position = 0; position < 2; ++position) {
        SCOPED_TRACE(position);
        const float peak = peaks[position];
        ASSERT_TRUE(std::isfinite(peak) && peak > 1.0f && peak < 1e9f) << peak;
        ASSERT_NE(std::floor(peak), peak) << "a whole peak would not tell the bound apart";
        const int32_t whole = static_cast<int32_t>(std::floor(peak));
        w.Current(position);
        EXPECT_EQ(static_cast<uint32_t>(w.Evaluate(whole).r3), 1u) << "the peak " << peak;
        EXPECT_EQ(static_cast<uint32_t>(w.Evaluate(whole + 1).r3), 0u) << "the peak " << peak;
    }
    ASSERT_NE(std::floor(peaks[0]), std::floor(peaks[1])) << "the two cars must tell the current one apart";
}

TEST_P(CurvePeak, WritesNothingOutsideTheStackAndLeavesTheGarageCarAsItWas) {
    CurveWorld w(GetParam());
    w.Current(1);
    w.Record(0);
    const test_support::GuestImage before = w.image().Clone();
    w.Run();
    EXPECT_EQ(test_support::race::ChangedOffStack(before, w.image()), std::vector<uint32_t>{});
}

TEST_P(CurvePeak, WithoutAGarageCarFails) {
    CurveWorld w(GetParam());
    w.Current(2);  // past the list's two cars
    EXPECT_EQ(static_cast<uint32_t>(w.Evaluate(-1).r3), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, CurvePeak, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

}  // namespace
}  // namespace car_curve_cases
}  // namespace progress_test
