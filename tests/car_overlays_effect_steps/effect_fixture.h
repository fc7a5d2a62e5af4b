// The car overlays' tyre-mark, smoke and particle steps as their suite
// meets them: the overlay image (support/overlay_image.h) on one of the two
// title-word sets, its overlay object made a CarOverlays record whose own
// view sees vehicle 2 and model 2, that car given plain wheels, a body
// matrix and speeds, its effect children fake blocks; the effect objects'
// operations and the behind-the-camera test recording fakes, and the
// vehicle's slip and the model's points answered from the suite's tables
// through stand-ins. A clone of the image, taken by Clone, is the host
// model's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect_steps_model.h"
#include "kivo/ppc_context.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"

namespace car_overlays_effect_steps_test {

using car_overlays_effect_model::Answers;
using car_overlays_effect_model::EffectStepsModel;
using car_overlays_effect_model::OpCall;
using car_overlays_effect_model::Words4;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace co = ::car_overlays;
namespace es = ::car_overlays::effect_steps;
namespace oi = ::test_support::overlay_image;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

inline constexpr uint32_t kObject = oi::kOverlayObject;
inline constexpr uint32_t kOwnView = 2;
inline constexpr uint32_t kCaller = test_support::kStackTop - 0x100;  // the steps' caller's r1
inline constexpr uint32_t kChildBlocks = 0x490C0000u;
constexpr uint32_t ChildOf(uint32_t word) { return kChildBlocks + 0x40u * ((word - 148) / 4); }

// The four steps, for the tables over them.
enum class Step { kTrails, kSmoke, kParticlesB, kParticlesC };
inline constexpr Step kSteps[] = {Step::kTrails, Step::kSmoke, Step::kParticlesB, Step::kParticlesC};
const char* StepName(Step step);

// The frame temporaries each step leaves for the later natives: from +80 of
// its frame for this many bytes.
uint32_t FrameBytes(Step step);
uint32_t FrameSize(Step step);

class EffectStepsTest : public testing::TestWithParam<ConstantSet> {
protected:
    EffectStepsTest();

    uint32_t Vehicle() const { return oi::Vehicle(kOwnView); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    // Writes go to both images, so that the model's stays the translation's
    // as long as the two agree.
    template <class T>
    void Set(uint32_t address, T value) const {
        image_.Write<T>(address, value);
        model_image_.Write<T>(address, value);
    }
    void SetWord(uint32_t address, uint32_t value) const { Set<uint32_t>(address, value); }
    void SetFloat(uint32_t address, float value) const { Set<float>(address, value); }
    float K(uint32_t address) const;

    // Wheel w of the car: on the ground or not, its surface kind, its spin
    // and contact point.
    void SetWheel(uint32_t wheel, bool ground, uint16_t kind, float spin = 0.0f) const;
    void SetContact(uint32_t wheel, float x, float y, float z) const;
    void SetSpeed(float metres_per_second) const;
    // The object's children: the word `word` 0 or its block.
    void SetChild(uint32_t word, uint32_t child) const { SetWord(kObject + word, child); }

    // The step run translated on the image (the fakes' log kept) and by the
    // model on its image.
    void RunTranslated(Step step, uint32_t object = kObject);
    std::vector<OpCall> RunModel(Step step, uint32_t object = kObject);
    // Both, the logs and the words compared: the object's record, the
    // random state and the step's frame temporaries.
    void RunBoth(Step step, uint32_t object = kObject);
    void ExpectSameWords(Step step, uint32_t object = kObject) const;

    // The calls of the fakes since the last ClearCalls.
    const std::vector<OpCall>& Calls() const { return log_; }
    std::vector<OpCall> CallsTo(uint32_t callee) const;
    void ClearCalls() { log_.clear(); }

    ConstantSet set_;
    GuestImage image_;
    GuestImage model_image_;  // a clone taken at the end of the set-up
    test_support::FakeCallees fakes_{image_};
    std::vector<OpCall> log_;
    // The outside answers (slip by wheel; model points 0 to 31).
    std::array<float, 4> slip_{};
    uint32_t points_ = 0xFFFFFFFFu;
    uint32_t refuse_points_ = 0;  // trails (bit per wheel) whose AddPoint answers 0
    Answers answers_;
};

}  // namespace car_overlays_effect_steps_test
