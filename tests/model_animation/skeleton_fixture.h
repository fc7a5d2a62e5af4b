// A guest world for the translated skeleton: the track sets' world (the
// title's floats from the scrambled set, the native switches off, the
// title's operator new[] and operator delete[] an arena that records every
// request and free), operator delete recorded too, and a skeleton placed over
// data written by the shared skeleton builder.
#pragma once

#include <cstdint>
#include <vector>

#include "records/skeleton.h"
#include "support/skeleton_blocks.h"
#include "track_set_fixture.h"

namespace model_animation_test {

namespace sk = skeleton;
namespace sb = test_support::skeleton_blocks;

inline constexpr uint32_t kObject = kScratch + 0x800;       // the skeleton object
inline constexpr uint32_t kData = kScratch + 0x10000;       // its data block
inline constexpr uint32_t kAnimation = kScratch + 0x40000;  // the animation block
inline constexpr uint32_t kCursor = kScratch + 0x80000;     // one cursor
inline constexpr uint32_t kPoses = kScratch + 0x90000;      // pose records
inline constexpr uint32_t kMatrices = kScratch + 0xC0000;   // node matrices
inline constexpr uint32_t kNodeTimes = kScratch + 0xF0000;  // node times
inline constexpr uint32_t kCallerMatrices = kScratch + 0x100000;

class SkeletonWorld : public TrackSetWorld {
protected:
    SkeletonWorld() {
        fakes_.BindBody(sk::kOperatorDelete,
                        [this](PPCContext& ctx, uint8_t*) { deletes_.push_back(static_cast<uint32_t>(ctx.r3)); });
    }

    // The data block, the arrays and the object as loading leaves them.
    void Place(const sb::SkeletonPlan& plan, uint32_t animation = 0, bool animated = true) {
        sb::WriteSkeletonData(image_, kData, plan);
        const uint32_t n = plan.N() > 0 ? static_cast<uint32_t>(plan.N()) : 0;
        sb::WriteMatrices(image_, kMatrices, n);
        sb::PlaceSkeleton(image_, {kObject, kData, kCursor, kPoses, kMatrices, animated ? kNodeTimes : 0u}, animation);
    }
    uint32_t Pose(uint32_t node) const { return kPoses + sk::kPoseSize * node; }
    uint32_t Matrix(uint32_t node) const { return kMatrices + sk::kMatrixSize * node; }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetTime(uint32_t node, float t) { image_.Write<uint32_t>(kNodeTimes + 16 * node + sk::kTimeCurrent, Bits(t)); }

    std::vector<uint32_t> deletes_;  // operator delete
};

// n nodes in a chain-free row: every node ordinary, without parent or source.
inline sb::SkeletonPlan Row(uint32_t n) {
    sb::SkeletonPlan plan;
    plan.nodes.resize(n);
    return plan;
}

}  // namespace model_animation_test
