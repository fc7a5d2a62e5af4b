// The trail suites' fixture: a guest image on one of the shared title-word
// sets with the trail's class table (slot 0 the destructor, 3 the reset, 4
// the update, 6 Init, 7 the draw), an Init description pointing at the car
// overlays' trail settings, a texture table, the camera passes, and a clone
// of the image for the host model. The trail's bytes start as a pattern of
// their address, so that a stray write shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "trail_model.h"

namespace trail_marker_test {

using test_support::physics::ConstantSet;
using test_support::physics::SetName;

inline constexpr uint32_t kTrail = 0x40100000u;
// A trail whose last word is the window's last.
inline constexpr uint32_t kTopTrail = 0xFFFF0560u;
inline constexpr uint32_t kDescription = 0x40120000u;
inline constexpr uint32_t kTextureTable = 0x40120100u;
inline constexpr uint32_t kTexture = 0x7E0000A5u;
inline constexpr uint32_t kPoint = 0x40120200u;
// The trail settings the description points at: life, an unread word, the
// alpha base and the fade length, by set (plausible: 60, 40, 20 ticks).
inline constexpr uint32_t kSettings = 0x40120300u;
inline constexpr uint32_t kSettingsLife = kSettings + 0;
inline constexpr uint32_t kSettingsAlphaBase = kSettings + 8;
inline constexpr uint32_t kSettingsFade = kSettings + 12;

// A sprite list as the recorder was handed it: the words the draw sets.
struct HandedList {
    uint32_t hidden, blend, cull, count, texture, pass, layer, lr;
    std::vector<ModelQuad> quads;
};

class TrailTest : public testing::TestWithParam<ConstantSet> {
protected:
    TrailTest();

    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) const;
    // Constructed, initialised with `count` slots through slot 6 and given
    // its texture table, in both images.
    void Build(uint32_t trail = kTrail, uint32_t count = 500);
    // The point both images hand AddPoint.
    void WritePoint(float x, float y, float z, float w = 1.0f) const;
    // AddPoint in both forms with the up vector (0, 1, 0, 0) by value; r3
    // compared with the model's result, which is returned.
    bool AddPoint(uint32_t mode, uint32_t visible, double speed, double width, uint32_t trail = kTrail);
    // Update and SetLastPosition in both.
    void Update(uint32_t trail = kTrail);
    void SetLast(uint32_t trail = kTrail);
    // One tick of a sliding wheel: a point at (x, y, z), the last position
    // set to it, the ring aged.
    bool Tick(float x, float y, float z, uint32_t mode);
    // The same bytes in both images.
    void ExpectSame(uint32_t at, uint32_t size, const std::string& what) const;
    void ExpectTrailSame(const std::string& what, uint32_t trail = kTrail) const;
    // Writes a word (or float) into both images.
    template <class T>
    void WriteBoth(uint32_t at, T value) const {
        image_.Write<T>(at, value);
        model_image_.Write<T>(at, value);
    }
    void WritePass(uint32_t n, const float (&eye)[3], const float (&direction)[3]) const;
    void BindRecorder();

    std::vector<HandedList> handed_;
    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    GuestImage model_image_;
    TrailModel model_;
};

}  // namespace trail_marker_test
