// Native forms of the skeleton's own operations: construction and the frees,
// the node times, the cursor's animation sampled into the pose records and
// the composition of the node matrices. Each makes the same guest writes and
// takes the same decisions as its translated form; the title's floats are
// read from their guest addresses at every use.
//
// Node indices read from the skeleton's data (an entry's node, a parent, a
// position source, the root) are used only inside [0, N), and a channel's
// target only below 16, so that nothing outside the skeleton's arrays is
// read or written.
#pragma once

#include <cstdint>

namespace model_animation {

// sub_8259A140 SkeletonBase::SkeletonBase(r3 skeleton): the base's vtable,
// an identity base matrix (the constructor's own 1.0 and 0 words), no data
// and no arrays; answers the skeleton.
uint32_t SkeletonBaseConstruct(uint8_t* base, uint32_t skeleton);
// sub_82599758 Skeleton::Skeleton(r3 skeleton): the base constructed, no
// node times, the skeleton's vtable; answers the skeleton.
uint32_t SkeletonConstruct(uint8_t* base, uint32_t skeleton);

// The heap rows leave in r3 what their translated forms leave there: the
// last block handed to operator delete[] or, when that word was 0, 0 (the
// owned node matrices' block for the base's frees, the node times for
// FreeNodeValues). `r3`, when given, receives it.
//
// The heap rows: each answers false, having changed nothing, when the native
// heap is not active for the thread or a block it would free is not one of
// the native heap's (the translated form then does the whole job).
//
// sub_8259A228 SkeletonBase::Free(r3 skeleton): the cursors, the pose
// records, the soft-node records and the owned node matrices freed, their
// four words zeroed.
bool SkeletonBaseFree(uint8_t* base, uint32_t skeleton, uint32_t* r3 = nullptr);
// sub_8259A9D0 SkeletonBase::~SkeletonBase(r3 skeleton): the base's vtable,
// then SkeletonBase::Free.
bool SkeletonBaseDestruct(uint8_t* base, uint32_t skeleton, uint32_t* r3 = nullptr);
// sub_825999C8 Skeleton::~Skeleton(r3 skeleton): the skeleton's vtable, the
// node times freed, then the base's destructor.
bool SkeletonDestruct(uint8_t* base, uint32_t skeleton, uint32_t* r3 = nullptr);
// sub_825997A0 Skeleton::FreeNodeValues(r3 skeleton): the node times freed,
// +176 = 0.
bool SkeletonFreeNodeValues(uint8_t* base, uint32_t skeleton, uint32_t* r3 = nullptr);

// sub_825A2068 SkeletonCursor::Clear(r3 cursor): +0, +4, +8, +16 = 0, +12 =
// the title's zero.
void SkeletonCursorClear(uint8_t* base, uint32_t cursor);
// sub_825997E0 Skeleton::LoadNodeValues(r3 skeleton, r4 block): the first
// cursor over the block, each entry's node times seeded from the entry.
// Nothing without node times: answers false then, true when it viewed the
// cursor.
bool SkeletonLoadNodeValues(uint8_t* base, uint32_t skeleton, uint32_t block);
// sub_82599880 Skeleton::NodeCount(r3 skeleton): N, or 0 without node times.
uint32_t SkeletonNodeCount(uint8_t* base, uint32_t skeleton);
// sub_825998B8 Skeleton::ApplyAnimation(r3 skeleton): every entry's channels
// sampled at its node's current time into its pose record, each component
// through its remembered segment. `left`, when given, receives what the last
// sample left in r3 and f1 (unset when no channel was sampled).
struct SampleRegisters {
    bool sampled = false;
    uint32_t r3 = 0;
    double f1 = 0.0;
};
void SkeletonApplyAnimation(uint8_t* base, uint32_t skeleton, SampleRegisters* left = nullptr);

// sub_825A20E8 CursorCurve::Sample(r3 keys, r4 index address, r5 K, f1 t):
// the channel's value at t, searching from the segment stored at the index
// address and storing the segment found. Reached natively only from
// SkeletonApplyAnimation; given here for its tests. `segment`, when given,
// receives the first key of the segment interpolated, which the translated
// form leaves in r3 (left as it is when no segment was interpolated, as r3
// then is).
double CursorCurveSample(uint8_t* base, uint32_t keys, uint32_t index_address, int32_t count, double t,
                         uint32_t* segment = nullptr);

// What the composition answers.
enum class UpdateStatus : uint32_t {
    kNothing = 0,   // no node times: nothing done
    kComposed = 1,  // the node matrices composed natively
    kDeclined = 2,  // a solver node: nothing changed, the translated form composes
};

// sub_8259C3A8 Skeleton::UpdateNodeMatrices(r3 skeleton): the node matrices
// composed down the hierarchy, each multiply reported to the draw state with
// the return address of the translated form's call. Declines, before
// changing anything, a skeleton with a node of kind 8 or 16. `last_out`, when
// given, receives the last product's address (left as it is when there was
// none), which the translated form leaves in r3.
UpdateStatus SkeletonUpdateNodeMatrices(uint8_t* base, uint32_t skeleton, uint32_t* last_out = nullptr);
// sub_825998A0 Skeleton::UpdateMatrices(r3 skeleton): the composition when
// the skeleton has node times.
UpdateStatus SkeletonUpdateMatrices(uint8_t* base, uint32_t skeleton, uint32_t* last_out = nullptr);

}  // namespace model_animation
