// A guest world for the light billboards: the image's constants (values
// unlike the title's, so that a copied constant shows), a render queue with
// its command list, the render owner and the queue's slots answered by fakes,
// a camera pass, a view, a material and its lights, and the vertex ring.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/light_billboards.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace light_billboards_test {

namespace lb = light_billboards;
using test_support::kScratch;
using test_support::SlotWords;

// The image's constants in this world.
inline constexpr float kOne = 0.875f;          // g30
inline constexpr float kZero = 0.015625f;      // g34
inline constexpr float kGlowLimit = 500.0f;    // gDC
inline constexpr float kSizeScale = 1.5f;      // gE4
inline constexpr float kDepthOffset = -0.25f;  // gE8
inline constexpr uint32_t kState208Bits = 0x3E99999Au;  // g090
inline constexpr uint32_t kVertexShader = 0x0B5A0001u;
inline constexpr uint32_t kPixelShader = 0x0B5A0002u;
inline constexpr uint32_t kDeclaration = 0x0DEC0003u;

// Where things lie.
inline constexpr uint32_t kOwner = kScratch + 0x100;
inline constexpr uint32_t kOwnerTable = kScratch + 0x140;
inline constexpr uint32_t kBucketsTable = kScratch + 0x180;
inline constexpr uint32_t kPass = kScratch + 0x1000;
inline constexpr uint32_t kView = kScratch + 0x2000;
inline constexpr uint32_t kMaterial = kScratch + 0x2100;
inline constexpr uint32_t kLights = kScratch + 0x3000;
inline constexpr uint32_t kBucket = 77;
inline constexpr uint32_t kList = test_support::kRenderQueue + test_support::kQueueList;
inline constexpr uint32_t kBuckets = test_support::kRenderQueue + test_support::kQueueBuckets;

// The fakes' code addresses: the owner's slot 8, the queue's slots 1 and 2,
// the buckets' slot 4.
inline constexpr uint32_t kOwnerQueueFake = 0x825E1000u;
inline constexpr uint32_t kCurrentListFake = 0x825E1010u;
inline constexpr uint32_t kBucketsFake = 0x825E1020u;
inline constexpr uint32_t kAddFake = 0x825E1030u;

// The camera: eye (0, 10, 0) looking along +z, glows out to 200.
inline constexpr float kEye[3] = {0.0f, 10.0f, 0.0f};
inline constexpr float kTarget[2] = {0.0f, 100.0f};  // x and z
inline constexpr float kGlowDistance = 200.0f;
// The view matrix's rows (its columns 0 to 2 are the quads' axes).
inline constexpr float kViewRows[4][4] = {
    {0.5f, 0.25f, 2.0f, 0.0f}, {-1.0f, 3.0f, 0.125f, 0.0f}, {4.0f, -0.5f, 1.5f, 0.0f}, {7.0f, 8.0f, 9.0f, 1.0f}};
// The projection: a diagonal one, so that view x projection scales columns.
inline constexpr float kProjectionDiagonal[4] = {2.0f, 0.5f, 1.0f, 4.0f};

struct Light {
    float x, y, z;
    float red, green, blue, alpha;
    float width, height;
};

// In front of the eye, bright, within the glow distance.
inline constexpr Light kNearLight{2.0f, 4.0f, 50.0f, 255.0f, 128.0f, 0.0f, 255.0f, 2.0f, 4.0f};

class BillboardWorld : public testing::Test {
protected:
    BillboardWorld();

    void WriteLights(const std::vector<Light>& lights, uint32_t at = kLights);
    void WriteLight(uint32_t at, const Light& light);
    void SetMaterial(uint32_t kind, uint32_t depth_mode, uint32_t texture, uint32_t count, uint32_t lights = kLights);
    void SetRing(uint32_t half, uint32_t used);
    void WriteFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }

    // The list's current buffer from its base, slot by slot, up to the used count.
    std::vector<SlotWords> RecordedSlots() const;
    uint32_t ListBase() const;

    // r3 = view, r4 = list, r5 = material.
    PPCContext BuilderContext() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

// The first free vertex of the ring for a half and a used count.
inline constexpr uint32_t RingVertex(uint32_t half, uint32_t used) {
    return lb::kRing + lb::kVertexSize * (lb::kHalfVertices * half + used);
}

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace light_billboards_test
