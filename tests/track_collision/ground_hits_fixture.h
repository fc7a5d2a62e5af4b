// What the ground hook's tests share: a course of one flat slice, the
// collision world's capacity word, a box whose four bottom corners stand at
// chosen heights over four wheels' track positions, the hook run in either
// form through its override, and the stack mask of the comparison: every
// callee frame below the entry r1 except the words both forms keep (the
// hook's order table and chosen answer, Ground's probe copy and the ground
// height's section, polygon and normal).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "collision/shape_layout.h"
#include "ground_fixture.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"
#include "track_collision/ground_hits.h"
#include "track_collision/ground_query.h"
#include "track_collision/wall_query.h"

namespace track_collision_test {

namespace hit = track_collision::collision_hit;
namespace tpos = track_collision::track_position;

inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set, exceptions masked
inline constexpr uint32_t kHits = test_support::kScratch + 0x4000u;  // two records
inline constexpr uint32_t kBox = test_support::kScratch + 0x4200u;
inline constexpr uint32_t kWheels = test_support::kScratch + 0x4800u;  // four track positions, 96 bytes apart
inline constexpr uint32_t kWheelStride = 96;
inline constexpr uint32_t kPositionSize = 84;
inline constexpr uint32_t kWorld = test_support::kScratch + 0x5000u;
inline constexpr uint32_t kWorldGlobal = 0x826C2D88u;
inline constexpr uint32_t kCapacity = 60;  // the world's hit buffer capacity
inline constexpr uint32_t kHooksEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kHitsFrame = kHooksEntryR1 - track_collision::kGroundHitsFrame;
inline constexpr uint32_t kGroundBelowHits = kHitsFrame - track_collision::kGroundFrame;
inline constexpr uint32_t kMeshStateWord = 0x826C5B24u;
inline constexpr uint32_t kRouteStateWord = 0x826C5B18u;
inline constexpr uint32_t kMeshFileWord = 0x826C5B20u;
inline constexpr uint32_t kBoxKind = 0x82FF1010u;  // the box's slot 4: kind 2
inline constexpr uint32_t kCacheWordFunction = 0x820BA678u;
inline constexpr uint32_t kCacheSlot = 21;

inline uint32_t Wheel(uint32_t k) { return kWheels + kWheelStride * k; }

// The hook through its override in each form. The translated runs keep the
// caller's f1: the ground height leaves a height there that is no result.
inline void TranslatedHits(PPCContext& c, uint8_t* base) {
    const double f1 = c.f1;
    test_support::ScopedSwitch form(FLAGS_native_collision_world_storage_(), false);
    sub_820FEBD0(c, base);
    c.f1 = f1;
}
inline void NativeHits(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_collision_world_storage_(), true);
    sub_820FEBD0(c, base);
}

// Every callee frame below the entry r1 masked but the kept words. Where
// Ground is not reached neither form writes its words, so keeping them
// always costs nothing.
inline test_support::ScratchMask HitsFrames() {
    const uint32_t height = kGroundBelowHits - track_collision::kGroundHeightFrame;
    StackKeeping keep;
    keep.Keep(height + track_collision::kGroundSection, 8);
    keep.Keep(height + track_collision::kGroundNormal, 16);
    keep.Keep(kGroundBelowHits + track_collision::kGroundProbe, 16);
    keep.Keep(kHitsFrame + track_collision::kGroundHitsOrder, 16);
    keep.Keep(kHitsFrame + track_collision::kGroundHitsAnswer, 56);
    return keep.Below(kHooksEntryR1);
}

// One wheel's corner: its bottom corner's height, where its track position's
// last ground point stands, and whether the box has the wheel's position.
struct CornerSetUp {
    float corner_y;
    float wheel_y = 0.0f;
    bool at_wheel = false;  // the corner exactly at the wheel's x and z (no ground search)
    uint16_t stored_kind = 3;
    bool has_position = true;
};

class GroundHitsWorld : public GroundWorld {
protected:
    GroundHitsWorld() {
        fakes_.Bind(kBoxKind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; });
        image_.PlaceInLookupTable(kCacheWordFunction, &sub_820BA678);
    }

    // Constants, a flat quad at y = 1 of `kind` over [0, 4] x [0, 4], both
    // files' states, the world's capacity and the box's two slots.
    void Course(phys::ConstantSet set, uint8_t kind = 3, int32_t capacity = 32, uint32_t mesh_state = 2,
                uint32_t route_state = 2) {
        Constants(set);
        Load(OneSlice({{0, 1, 0}, {4, 1, 0}, {4, 1, 4}, {0, 1, 4}}, {{.vertex = {0, 1, 2, 3}, .kind = kind}}));
        image_.Write<uint32_t>(kMeshStateWord, mesh_state);
        image_.Write<uint32_t>(kRouteStateWord, route_state);
        image_.Write<uint32_t>(kWorldGlobal, kWorld);
        image_.Write<int32_t>(kWorld + kCapacity, capacity);
        image_.Write<uint32_t>(collision::kBoxVtable + 4 * collision::kKindSlot, kBoxKind);
        image_.Write<uint32_t>(collision::kBoxVtable + 4 * kCacheSlot, kCacheWordFunction);
    }

    // A canary in every stack word below the hook's entry: a signalling NaN
    // with the word's address in its payload, so that a frame word a form
    // fails to write, or writes with the value it held, shows.
    void CanaryStack() {
        for (uint32_t a = test_support::kStackTop - test_support::kStackSize; a < kHooksEntryR1; a += 4)
            image_.Write<uint32_t>(a, 0x7FA5C000u | (a & 0xFFCu));
    }

    // Corner pair order[k] of the box (the order table 0, 2, 1, 3) gets
    // wheel k's set-up: its lower corner at corner_y, its partner 2 higher,
    // at x, z inside the slice; wheel k's track position below it.
    void Box(const std::array<CornerSetUp, 4>& corners) {
        for (uint32_t k = 0; k < 464; k += 4) image_.Write<uint32_t>(kBox + k, 0xE0E00000u + k);
        image_.Write<uint32_t>(kBox, collision::kBoxVtable);
        for (uint32_t k = 0; k < 4; ++k) {
            const CornerSetUp& c = corners[k];
            const uint32_t pair = track_collision::kGroundHitsOrderTable[k];
            const uint32_t low = image_.Read<uint32_t>(phys::course_words::kLowerCorners + 4 * pair);
            const float x = 0.5f + 0.75f * k, z = 3.5f - 0.625f * k;
            phys::WriteVec4(image_, collision::Corner(kBox, low), {x, c.corner_y, z, 0.125f * (k + 1)});
            phys::WriteVec4(image_, collision::Corner(kBox, low ^ 2u), {x, c.corner_y + 2.0f, z, 0.0f});
            const uint32_t wheel = Wheel(k);
            for (uint32_t w = 0; w < kPositionSize; w += 4) image_.Write<uint32_t>(wheel + w, 0xD0D00000u + wheel % 0x1000 + w);
            image_.Write<int16_t>(wheel + 0, 0);
            image_.Write<int16_t>(wheel + 2, 0);
            image_.Write<float>(wheel + tpos::kPoint + 0, c.at_wheel ? x : x + 0.25f);
            image_.Write<float>(wheel + tpos::kPoint + 4, c.wheel_y);
            image_.Write<float>(wheel + tpos::kPoint + 8, z);
            phys::WriteVec4(image_, wheel + tpos::kNormal, {0.0f, 1.0f, 0.0f, 0.0f});
            image_.Write<uint16_t>(wheel + tpos::kGroundKind, c.stored_kind);
            image_.Write<uint32_t>(kBox + collision::kBoxCacheWords + 4 * k, c.has_position ? wheel : 0);
        }
        for (uint32_t k = 0; k < 2 * hit::kSize; k += 4) image_.Write<uint32_t>(kHits + k, 0xB0B00000u + k);
    }
    // Corner pair order[k]'s lower corner: where a hit of wheel k's corner
    // puts its point.
    uint32_t LowerCornerOf(uint32_t k) const {
        const uint32_t pair = track_collision::kGroundHitsOrderTable[k];
        return collision::Corner(kBox, image_.Read<uint32_t>(phys::course_words::kLowerCorners + 4 * pair));
    }

    PPCContext Entry(uint32_t shape = kBox) const {
        PPCContext ctx = test_support::MakeContext(kHooksEntryR1);
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = kHits | 0x5A5A000000000000ull;  // the upper halves are not read
        ctx.r4 = shape | 0xA5A5000000000000ull;
        return ctx;
    }
    uint32_t Run(bool native, uint32_t shape = kBox) {
        PPCContext ctx = Entry(shape);
        if (native)
            NativeHits(ctx, image_.base());
        else
            TranslatedHits(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // Both forms from the same image; every difference fails; r3 of both.
    std::pair<uint64_t, uint64_t> ExpectSameForms(const std::function<void(PPCContext&, uint8_t*)>& a = &TranslatedHits,
                                                  const std::function<void(PPCContext&, uint8_t*)>& b = &NativeHits) {
        const auto outcome = test_support::RunTwoForms(image_, Entry(), a, b, HitsFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        return {outcome.translated.r3, outcome.native.r3};
    }

    test_support::FakeCallees fakes_{image_};
};

}  // namespace track_collision_test
