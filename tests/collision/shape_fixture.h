// What the shape tests share: a guest image with the title constants the
// shape code reads (values that catch a constant copied into the code), the
// two virtual tables with a recording fake for the kind slot, the box's edge
// tables, and the frames the translated shape functions open.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "collision/flags.h"
#include "collision/shape_layout.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace collision_test {

namespace cl = collision;
namespace ph = test_support::physics;
using ph::GuestFrame;
using ph::Vec4;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::kStackTop;
using test_support::MakeContext;
using test_support::ScopedSwitch;

// Title constants: none of them the value its role suggests.
inline constexpr float kOne = 1.0625f;
inline constexpr float kZero = -0.03125f;
inline constexpr float kMinusOne = -0.9375f;
inline constexpr float kHalf = 0.46875f;
inline constexpr float kSpan = 2.125f;
inline constexpr float kFriction = 0.8125f;
inline constexpr float kParameter24 = 3.5f;
inline constexpr Vec4 kDefaultCenter = {0.25f, -0.5f, 0.75f, 1.5f};

// Fakes in the tables' slots, and records.
inline constexpr uint32_t kBoxKindFake = 0x82FF0010u;
inline constexpr uint32_t kShapeKindFake = 0x82FF0020u;
inline constexpr uint32_t kBox = kScratch + 0x1000u;
inline constexpr uint32_t kSource = kScratch + 0x1400u;
inline constexpr uint32_t kOther = kScratch + 0x1800u;
inline constexpr uint32_t kMatrix = kScratch + 0x2000u;
inline constexpr uint32_t kVectorA = kScratch + 0x2100u;
inline constexpr uint32_t kVectorB = kScratch + 0x2110u;
// A pair search's query record and the two shapes' records.
inline constexpr uint32_t kQuery = kScratch + 0x4000u;
inline constexpr uint32_t kRecordA = kScratch + 0x4100u;
inline constexpr uint32_t kRecordB = kScratch + 0x4200u;
inline constexpr uint32_t kPoint = kScratch + 0x2120u;
inline constexpr uint32_t kEntryR1 = kStackTop - 0x100u;

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class ShapeWorld : public testing::Test {
protected:
    ShapeWorld() {
        ph::WriteK(image_, cl::kOneConstant, kOne);
        ph::WriteK(image_, cl::kZeroConstant, kZero);
        ph::WriteK(image_, cl::kMinusOneConstant, kMinusOne);
        ph::WriteK(image_, cl::kHalfConstant, kHalf);
        ph::WriteK(image_, cl::kSpanConstant, kSpan);
        ph::WriteK(image_, cl::kFrictionConstant, kFriction);
        ph::WriteK(image_, cl::kParameter24Constant, kParameter24);
        ph::WriteVec4(image_, cl::kDefaultCenter, kDefaultCenter);
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * cl::kKindSlot, kBoxKindFake);
        image_.Write<uint32_t>(cl::kShapeVtable + 4 * cl::kKindSlot, kShapeKindFake);
        fakes_.Bind(kBoxKindFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; });
        fakes_.Bind(kShapeKindFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // Edge tables: a scrambled numbering, so that a copy of the title's shows.
        for (uint32_t i = 0; i < 12; ++i) {
            image_.Write<uint32_t>(cl::kEdgeStartTable + 4 * i, (i * 5) % 8);
            image_.Write<uint32_t>(cl::kEdgeEndTable + 4 * i, (i * 3 + 1) % 8);
            for (uint32_t k = 0; k < 3; ++k)
                image_.Write<float>(cl::kEdgeDirectionTable + 16 * i + 4 * k, 0.25f * (i % 3 == k) - 0.125f * k);
        }
        const uint32_t vertical[4] = {6, 1, 4, 3};
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(cl::kVerticalEdgeTable + 4 * i, vertical[i]);
    }

    // A box built by the translated constructor from a and b (local form).
    void BuildBox(uint32_t box, const Vec4& a, const Vec4& b) {
        ph::WriteVec4(image_, kVectorA, a);
        ph::WriteVec4(image_, kVectorB, b);
        ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = box;
        ctx.r4 = kVectorA;
        ctx.r5 = kVectorB;
        sub_820BB188(ctx, image_.base());
    }

    // A placement matrix: a rotation about y by a quarter turn's sine and
    // cosine pair (s, c), and a translation.
    void WriteMatrix(uint32_t m, float s, float c, const Vec4& t) {
        const float rows[16] = {c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, t[0], t[1], t[2], 1.0f};
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(m + 4 * k, rows[k]);
    }

    std::array<uint32_t, 4> Words(uint32_t address) const { return ph::ReadWords4(image_, address); }
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }

    GuestImage image_;
    FakeCallees fakes_{image_};
    ScopedSwitch vectors_{FLAGS_native_vector_library_storage_(), true};
};

// The frames of the translated shape functions called at the entry r1.
inline test_support::ScratchMask SetCornersFrames(uint32_t depth = 0) {
    return ph::FrameWords(kEntryR1, {{depth, cl::kSetCornersFrame, 24},
                                     {depth + cl::kSetCornersFrame, 96, 0, GuestFrame::Kind::kUntracked}});
}
inline test_support::ScratchMask ConstructFrames(uint32_t depth = 0) {
    test_support::ScratchMask mask = SetCornersFrames(depth + cl::kBoxConstructFrame);
    ph::AddFrameWords(mask, kEntryR1, {depth, cl::kBoxConstructFrame, 24});
    ph::AddFrameWords(mask, kEntryR1, {depth + cl::kBoxConstructFrame, cl::kShapeConstructFrame, 8});
    return mask;
}
inline test_support::ScratchMask CloneFrames() {
    test_support::ScratchMask mask = ConstructFrames(cl::kCloneFrame);
    ph::AddFrameWords(mask, kEntryR1, {0, cl::kCloneFrame, 8});
    return mask;
}
inline test_support::ScratchMask PlaceFrames() { return ph::FrameWords(kEntryR1, {{0, cl::kPlaceFrame, 24}}); }
inline test_support::ScratchMask TranslateFrames() { return ph::FrameWords(kEntryR1, {{0, 112, 16}}); }
inline test_support::ScratchMask FaceDirectionFrames() {
    return ph::FrameWords(kEntryR1, {{0, cl::kFaceDirectionFrame, 16}});
}

// Seeded floats: mostly ordinary magnitudes, now and then an edge value
// (signed zeros, denormals, infinities, NaNs).
class SeededFloats {
public:
    explicit SeededFloats(uint32_t seed) : engine_(seed) {}
    float Next() {
        if (engine_() % 5 == 0) {
            const auto& edges = test_support::kEdgeFloats;
            return edges[engine_() % std::size(edges)].value();
        }
        return std::uniform_real_distribution<float>(-40.0f, 40.0f)(engine_);
    }
    Vec4 NextVec() { return {Next(), Next(), Next(), Next()}; }

private:
    std::mt19937 engine_;
};

}  // namespace collision_test
