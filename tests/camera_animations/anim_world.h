// The camera animations' world: a guest image with the shared title words of
// one set, the archive faked (support/camera_anim_files.h) in one of its
// three deliveries, the page allocator over an arena of canary words, and an
// empty table; with calls of the translated functions and a host model of
// their arithmetic written from what the functions are meant to compute.
#pragma once

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/camera_animations.h"
#include "support/camera_anim_files.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace camera_anims_test {

namespace files = test_support::camera_anim_files;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kArena = 0x50000000u;
inline constexpr uint32_t kArenaSize = 0x00400000u;
inline constexpr uint32_t kPose = 0x40001000u;    // a CameraPose the tests read
inline constexpr uint32_t kMatrix = 0x40002000u;  // a 4x4 matrix the tests read
inline constexpr uint32_t kFill = 0xA5A5A5A5u;    // what an output starts as

class AnimWorld {
public:
    explicit AnimWorld(ConstantSet set, files::Archive::Delivery delivery = files::Archive::Delivery::kAtOnce);

    const test_support::GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    test_support::FakeCallees& fakes() { return fakes_; }
    files::Archive& archive() { return archive_; }
    files::PageArena& pages() { return pages_; }
    ConstantSet set() const { return set_; }
    float K(uint32_t word) const;

    // The translated functions, each on a fresh context.
    void Load(uint32_t id);
    uint32_t Find(uint32_t id);
    uint32_t Sample(uint32_t pose, uint32_t id, uint32_t frame);
    uint32_t ApplyToMatrix(uint32_t matrix, uint32_t id, uint32_t frame);
    float Length(uint32_t id);
    void SetParams(uint32_t frame_a, uint32_t frame_b, float duration, uint32_t id);
    uint32_t Update(uint32_t pose);
    void Clear();
    void ReleaseAll();

    // Adds the resource and loads it (delivered at once unless the archive holds it).
    void LoadResource(uint32_t id, const std::vector<files::Chunk>& chunks);
    uint32_t Count() const { return image_.Read<uint32_t>(camera_anims::kCount); }
    void FillOutputs() const;  // kPose and kMatrix filled with kFill

private:
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::ScopedSwitch heap_off_;
    ConstantSet set_;
    files::PageArena pages_;
    files::Archive archive_;
};

// The host model.
struct Pose {
    float target[4];
    float eye[4];
    float roll, zoom;
};
Pose ReadPose(const test_support::GuestImage& image, uint32_t at);
// A camera chunk's pose fields (eye, roll, zoom) at a frame, from the
// channels' samples (a frame past the samples takes the last).
struct CameraValues {
    float x, y, z, a, b, roll;
};
void ModelCamera(const AnimWorld& world, const CameraValues& values, Pose& pose);
// The blend's weight s at u.
float ModelEase(const AnimWorld& world, float u);
// A transform chunk's matrix for translation t and rotation r (sampled, the
// z values as the channels hold them), built with the math library's native
// rotations and product on guest scratch memory.
void ModelTransform(const AnimWorld& world, const float t[3], const float r[3], float out[16]);

// A resource of one camera chunk (channels 0, 1, 2, 101, 102, 109), one
// target chunk (0, 1, 2) and the end chunk, `frames` samples each, with
// values distinct across channels and frames, and `length` at +16.
std::vector<files::Chunk> CameraResource(uint32_t frames, float length = 10.0f);
float CameraSampleValue(uint32_t channel_id, uint32_t frame);

}  // namespace camera_anims_test
