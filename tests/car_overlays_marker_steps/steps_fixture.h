// The car overlays' marker, model-sprite and spark steps as their tests meet
// them: the overlay image (support/overlay_image.h) on one of the shared
// title-word sets, its overlay object a CarOverlays record of own view 2
// (vehicle 2, model 2) with children in blocks of their own, and recording
// fakes for what the steps call and this suite does not build: the marker's
// and the sparks' operations, the model sprite's placements and table entry,
// the current stage's test and the view's speed. Each call is logged with
// its callee, argument registers, f1, f2, return address, r1 and the vector
// its r4 points at.
#pragma once

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "marker_steps_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"

namespace car_overlays_marker_steps_test {

using test_support::physics::ConstantSet;
namespace oi = ::test_support::overlay_image;
namespace model = ::marker_steps_model;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

// The error line is in the captured log.
inline void ExpectLine(const std::string& log, const std::string& line) {
    EXPECT_NE(log.find(line), std::string::npos) << log;
}

// A float's word, for comparisons that a NaN or a signed zero must pass.
inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

inline constexpr uint32_t kObject = oi::kOverlayObject;
inline constexpr uint32_t kOwnView = 2;
inline constexpr uint32_t kChildren = 0x490C0000u;  // child word w's block at + 0x100 (w - 148) / 4
constexpr uint32_t ChildBlock(uint32_t word) { return kChildren + 0x100u * ((word - 148) / 4); }
inline constexpr uint32_t kCollision = 0x490F0000u;  // the own vehicle's collision object
inline constexpr uint32_t kContacts = 0x490F1000u;   // contact n at + 0x100 n
constexpr uint32_t ContactAt(uint32_t n) { return kContacts + 0x100u * n; }
inline constexpr uint32_t kReturn = 0x82F00100u;

// One call a fake saw.
struct Seen {
    uint32_t callee;
    uint64_t r[8];      // r3 to r10
    double f1, f2;
    uint32_t lr, r1;
    model::Vec4 at_r4;  // the 16 bytes r4 points at (0 when r4 is no address)
};

class StepsTest : public testing::TestWithParam<ConstantSet> {
protected:
    StepsTest();

    PPCContext Run(PPCFunc* function, uint32_t r3 = kObject);
    PPCContext RunWith(PPCFunc* function, const PPCContext& ctx);
    std::vector<Seen> CallsTo(uint32_t callee) const;
    void ClearCalls() { log_.clear(); }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    model::Vec4 VecAt(uint32_t address) const;
    void SetVec(uint32_t address, const model::Vec4& v) const;
    void SetFloat(uint32_t address, float value) const;

    // The own view's model point n (x, y, z; the view answers w ONE).
    void SetPoint(uint32_t n, const model::Vec4& p) const;
    model::Vec4 Point(uint32_t n) const;  // as ModelPoint answers it
    void SetBody(const model::Vec4& position) const;
    void SetBodyMatrix(const model::Mat4& m) const;
    model::Mat4 BodyMatrix() const;
    model::Vec4 BodyPosition(uint32_t view = kOwnView) const;
    void SetRacerFlags(uint32_t flags) const;
    // The save records' three flags of a racer id (the image's pattern by
    // the id's bits, unless a test wrote them).
    void SetSaveFlags(int32_t id, const model::SaveFlags& flags) const;
    model::SaveFlagsOf SaveFlagsReader() const;
    // Guest page 0 filled with a canary pattern, and checked unchanged.
    void FillPageZero() const;
    void ExpectPageZeroUntouched() const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    model::Constants k_;
    std::set<int32_t> stage_;       // the racers RacerInCurrentStage answers 1 for
    float speed_ = 87.25f;          // what SpeedKmh answers
    std::vector<Seen> log_;
    // ModelSprite::Entry's answer: not 0 for kinds 1 to 8 but the slots the
    // kind leaves out.
    static uint32_t EntryOf(uint32_t kind, uint32_t index);
};

}  // namespace car_overlays_marker_steps_test
