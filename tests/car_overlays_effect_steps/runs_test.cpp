// Each step over 300 seeded ticks against the host model (surfaces 0 to 9
// and beyond, the air, camera modes 0 to 3, slips, spins, speeds and
// missing points changing), a missing child in each family, and an object
// whose step state crosses the top of the 4 GiB window.
#include <random>
#include <string>

#include <fmt/format.h>

#include "effect_fixture.h"
#include "race_overlays/car_overlays_lines.h"
#include "support/log_file_capture.h"
#include "records/overlay_views.h"
#include "support/title_constants.h"

namespace car_overlays_effect_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace veh = ::overlay_views::vehicle;
namespace ow = ::test_support::physics::overlay_words;

// Draws the random inputs for the seeded runs. Both sides of each comparison must see the same
// inputs, so a tick is shaken once, before RunBoth.
class RunsTest : public EffectStepsTest {
protected:
    // One tick's inputs drawn from `random`.
    void Shake(std::mt19937& random) {
        std::uniform_real_distribution<float> slip(-4.0f, 4.0f), spin(-80.0f, 80.0f), small(-0.25f, 0.25f);
        for (uint32_t w = 0; w < 4; ++w) {
            // Kinds 0 to 10 are used as drawn and 11 becomes 0xFFFF, so the surface no table row
            // would hold comes up about once in twelve wheels.
            const uint32_t kind = random() % 12;
            SetWheel(w, random() % 4 != 0, static_cast<uint16_t>(kind == 11 ? 0xFFFF : kind), spin(random));
            // One draw in five gives exactly C0, the value the steps compare with as no slip. The
            // continuous range would hardly ever hit it, and slip episodes would then not end on
            // the ground.
            slip_[w] = random() % 5 == 0 ? K(test_support::physics::kZeroWord) : slip(random);
            SetContact(w, (w & 1 ? 0.75f : -0.75f) + small(random), small(random), (w < 2 ? 1.25f : -1.5f) + small(random));
            SetFloat(Vehicle() + veh::kValue512 + veh::kWheelStride * w, small(random));
        }
        SetWord(kObject + co::kCameraMode, random() % 4);
        SetSpeed(spin(random));
        SetFloat(Vehicle() + veh::kFloat6256, small(random));
        // In half the ticks bits 4 to 7, 14 and 15 are forced on, which include the four points
        // the B step takes. In the other half each point is present or missing at random.
        points_ = static_cast<uint32_t>(random()) | 0x0000C0F0u * (random() % 2);
        refuse_points_ = random() % 16;
    }
};

TEST_P(RunsTest, EachStepFollowsTheModelOverThreeHundredSeededTicks) {
    for (const Step step : kSteps) {
        SCOPED_TRACE(StepName(step));
        // The seed is fixed per step, so a failure reported at some tick comes back on the next
        // run.
        std::mt19937 random(0xC0FFEEu + static_cast<uint32_t>(step));
        uint64_t made = 0;  // points added, puffs, emissions
        // Nothing is reset between ticks: slip counters, after-smoke counters and accumulators
        // carry on from one tick to the next.
        for (int tick = 0; tick < 300; ++tick) {
            Shake(random);
            RunBoth(step);
            // Ends the test at the first differing tick, as later ticks would start from state
            // that already differs.
            if (HasFailure()) FAIL() << "tick " << tick;
            for (const uint32_t callee : {es::fn::kTrailAddPoint, es::fn::kSmokeEmit, es::fn::kParticlesBEmit,
                                          es::fn::kParticlesCEmit})
                made += CallsTo(callee).size();
        }
        // Without this, a step that never emitted would agree with the model and prove little.
        EXPECT_GT(made, 20u) << "the run reaches the emissions";
    }
}

uint32_t StepAddress(Step step) {
    switch (step) {
        case Step::kTrails: return es::fn::kUpdateTrails;
        case Step::kSmoke: return es::fn::kUpdateSmoke;
        case Step::kParticlesB: return es::fn::kUpdateParticlesB;
        case Step::kParticlesC: return es::fn::kUpdateParticlesC;
    }
    return 0;
}

// The child word each fault case clears, and the sites of its calls.
struct Missing {
    // The sites form a half-open range of return addresses: first_site belongs to the missing
    // child, last_site already to the next one.
    Step step;
    uint32_t word;
    uint32_t first_site, last_site;
};

TEST_P(RunsTest, AMissingChildIsLeftOutAndGuestPageZeroIsNotTouched) {
    namespace s = es::sites;
    const Missing cases[] = {
        {Step::kTrails, es::Trail(1), s::Trail(1, 0), s::Trail(2, 0)},
        {Step::kSmoke, es::Smoke(1), s::Smoke(1, 0), s::Smoke(2, 0)},
        {Step::kParticlesB, es::SetB(1), s::Point(s::kBPoint, 1, 0), s::Point(s::kBPoint, 2, 0)},
        {Step::kParticlesC, es::SetC(1), s::Point(s::kCPoint, 1, 0), s::Point(s::kCPoint, 2, 0)},
    };
    SetWord(ow::kFirstMarkTick, 0);
    slip_ = {0.5f, 0.5f, 0.5f, 0.5f};
    SetWheel(1, false, 0);  // no draws for the missing smoke's wheel
    for (const Missing& c : cases) {
        SCOPED_TRACE(StepName(c.step));
        // The first run advances counters and accumulators. Both images are put back afterwards so
        // that the run without the child starts from the same state and its calls can be compared
        // one by one.
        GuestImage before = image_.Clone(), model_before = model_image_.Clone();
        RunBoth(c.step);
        std::vector<OpCall> present;
        const uint32_t child = ChildOf(c.word);
        // The site range is needed besides r3, because the behind-the-camera test gets the object
        // in r3 and not the child.
        for (const OpCall& call : Calls())
            if (call.r3 != child && !(call.lr >= c.first_site && call.lr < c.last_site)) present.push_back(call);
        image_ = std::move(before);
        model_image_ = std::move(model_before);
        // Each word holds its own address under 0xCA, for example 0xCA000010 at 0x10, so a write
        // through a null child shows up at the word it hit.
        for (uint32_t a = 0; a < 0x1000; a += 4) image_.Write<uint32_t>(a, 0xCA000000u | a);
        SetChild(c.word, 0);
        race_overlays::ResetCarOverlaysLinesForTesting();
        {
            test_support::LogFileCapture log;
            RunBoth(c.step);
            const std::string line = fmt::format(
                "CarOverlays: the object at 0x{:08X} has no child in its word +{} (its block was never had); the step "
                "at 0x{:08X} leaves it out",
                kObject, c.word, StepAddress(c.step));
            EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
            // Equal first and last positions rule out a second line; the check above rules out
            // none at all.
            EXPECT_EQ(log.Text().find("has no child"), log.Text().rfind("has no child")) << "one line";
        }
        EXPECT_EQ(Calls(), present);
        for (uint32_t a = 0; a < 0x1000; a += 4) ASSERT_EQ(image_.Read<uint32_t>(a), 0xCA000000u | a) << a;
        // The next case expects its other children to be present.
        SetChild(c.word, child);
    }
}

// The object at 0xFFFFFE80: its last C sets' words, its wheel state, the
// accumulators and the camera mode lie past 2^32, where the guest's 32-bit
// sums put them (from guest 0).
TEST_P(RunsTest, AnObjectAtTheTopOfTheWindowWrapsItsWords) {
    // The object starts 0x180 bytes below 2^32. A word at offset 0x1B0 therefore lands at
    // 0xFFFFFE80 + 0x1B0 = 0x30 in 32 bits, and the one at offset 0x180 at 0.
    constexpr uint32_t kTop = 0xFFFFFE80u;
    SetWord(kTop + co::kOwnView, kOwnView);
    SetWord(kTop + overlay_views::view_table::Word(kOwnView), oi::View(kOwnView));
    SetWord(kTop + co::kParameters, co::kParameterBlock);
    for (uint32_t i = 0; i < 4; ++i)
        for (const uint32_t word : {es::Trail(i), es::Smoke(i), es::SetB(i), es::SetC(i)}) SetWord(kTop + word, ChildOf(word));
    for (uint32_t k = 0; k < co::kStepStateWords; ++k) SetWord(kTop + co::kStepState + 4 * k, 0);
    SetWord(kTop + co::kCameraMode, 1);
    static_assert(kTop + es::kWheelState == 0x30u && kTop + co::kCameraMode == 0x190u && kTop + es::SetC(1) == 0);
    SetWord(ow::kFirstMarkTick, 0);
    slip_ = {0.5f, 0.5f, 0.5f, 0.5f};
    // Surface 8 raises wheel 0's after-smoke counter but takes no marks, so the slip count is
    // checked on wheel 3.
    SetWheel(0, true, 8, 50.0f);
    for (int tick = 0; tick < 3; ++tick)
        for (const Step step : kSteps) RunBoth(step, kTop);
    // Reads through the literal low address, so it fails if the step put the counter past the
    // window instead of wrapping. Three slipping ticks from a zeroed state give 3.
    EXPECT_EQ(Word(0x30u + es::WheelWord(3, es::kSlipTicks) - es::kWheelState), 3u);
    EXPECT_EQ(Word(kTop + es::WheelWord(0, es::kDustCount)), 3u);
}

INSTANTIATE_TEST_SUITE_P(Sets, RunsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_effect_steps_test
