// Host models of the car overlays' tyre-mark, smoke and particle update
// steps, written from the title's rules with host singles. Each step works
// on a guest image (a clone of the one the translation runs on): it reads
// the car overlays record, its view's vehicle and model and the title's
// words there, writes the record's step state, the step's frame words and
// the title's random state as the translation does, and returns the calls
// it makes of the effect objects' operations (and of the behind-the-camera
// test) as the fakes log them. What the steps' callees answer comes from
// one `Answers` that the suites' fakes share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "support/guest_image.h"

namespace car_overlays_effect_model {

using test_support::GuestImage;
using Words4 = std::array<uint32_t, 4>;

// One call of an operation: the callee, the argument registers it reads
// (the others 0), the floating-point arguments as their double bits, the
// words its pointer arguments hold at the call, the return address and r1.
struct OpCall {
    uint32_t callee = 0;
    uint64_t r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0, r8 = 0;
    uint64_t f1 = 0, f2 = 0, f3 = 0;
    std::vector<uint32_t> data;  // the words at r4 (and then r5), as the callee sees them
    uint32_t lr = 0, r1 = 0;
    bool operator==(const OpCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OpCall& call);

// The words an operation's pointer arguments hold that its log keeps: its
// r4 (and r5 for Smoke::SetRegion) read for this many words.
uint32_t LoggedWords(uint32_t callee);

// The steps' outside answers.
struct Answers {
    // Vehicle::WheelSlip(vehicle, wheel, threshold).
    std::function<float(uint32_t vehicle, uint32_t wheel, float threshold)> slip;
    // Model::HasPoint(model, point) and Model::PointPosition's point.
    std::function<bool(uint32_t model, uint32_t point)> has_point;
    std::function<Words4(uint32_t model, uint32_t point)> point;
    // Trail::AddPoint's answer for the trail and the point handed to it.
    std::function<uint32_t(uint32_t trail, const Words4& point)> add_point;
    // CarOverlays::IsBehindCamera's answer for the point.
    std::function<uint32_t(const Words4& point)> behind_camera;
    // Smoke::Emit's draws of the title's rand (0 for none).
    uint32_t rands_per_puff = 0;
};

// What the light-sprite step does with the light of one present point: Show
// (when the vehicle's byte +2504 is set) then SetPosition, both with the
// world point.
struct LightPlacement {
    uint32_t light = 0;  // the light sprite's word
    bool show = false;
    Words4 world{};
};

class EffectStepsModel {
public:
    EffectStepsModel(const GuestImage& image, const Answers& answers) : image_(image), answers_(answers) {}

    // Each step of the object at `object`, called with the stack pointer
    // `caller_r1`.
    std::vector<OpCall> UpdateTrails(uint32_t object, uint32_t caller_r1) const;
    std::vector<OpCall> UpdateSmoke(uint32_t object, uint32_t caller_r1) const;
    std::vector<OpCall> UpdateParticlesB(uint32_t object, uint32_t caller_r1) const;
    // The light-sprite step: its frame words, one rand per shown light (as
    // Show draws it) and +720 written; the lights' placements in point order.
    std::vector<LightPlacement> UpdateLightSprites(uint32_t object, uint32_t caller_r1) const;
    std::vector<OpCall> UpdateParticlesC(uint32_t object, uint32_t caller_r1) const;

    // The title's rand and RandomRange on the image's random state.
    uint32_t Rand() const;
    float RandomRange(float lo, float hi) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }
    Words4 Read4(uint32_t address) const;
    void Put4(uint32_t address, const Words4& words) const;
    OpCall Logged(uint32_t callee, uint64_t r3, uint64_t r4, uint32_t lr, uint32_t r1) const;

    uint32_t View(uint32_t object) const;
    uint32_t Vehicle(uint32_t object) const;
    uint32_t Contact(uint32_t vehicle, uint32_t wheel) const;
    float Speed(uint32_t vehicle) const;
    float Spread(uint32_t params, uint32_t bound, float k) const;
    void EmitSmoke(std::vector<OpCall>& calls, uint32_t object, uint32_t frame, uint32_t wheel, uint32_t shown,
                   float amount, float speed, uint32_t r1) const;
    // The model point in world space at `at` (the frame's +80), the matrix
    // and model point copies written as the step writes them; false without
    // the point.
    bool TakePoint(uint32_t object, uint32_t point, uint32_t frame, bool shift) const;
    // C1 into the frame's +92, then `body` for each set j whose word is not
    // 0 and whose point the model has (points 4 to 7 shifted for the B
    // sets, 14 to 17 for the C sets).
    void EachPoint(uint32_t object, uint32_t r1, bool b_sets,
                   const std::function<void(uint32_t j, uint32_t set, uint32_t point)>& body) const;

    const GuestImage& image_;
    const Answers& answers_;
};

}  // namespace car_overlays_effect_model
