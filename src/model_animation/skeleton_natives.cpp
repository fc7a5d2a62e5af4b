// The skeleton's construction, frees, node times, cursor animation and node
// matrix composition, natively.
#include "model_animation/skeleton_natives.h"

#include <cmath>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "interpolation/recording_hooks.h"
#include "matrix_math/products.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "model_animation/track_set_natives.h"
#include "ppc_float_ops.h"
#include "records/skeleton.h"
#include "records/track_sets.h"

namespace model_animation {
namespace {

namespace sk = skeleton;
namespace ts = track_sets;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
int32_t SignedWord(const uint8_t* base, uint32_t address) { return static_cast<int32_t>(Word(base, address)); }
void PutWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
double Single(const uint8_t* base, uint32_t address) { return ppc_ops::SingleBitsToDouble(Word(base, address)); }
void PutSingle(uint8_t* base, uint32_t address, double value) { PutWord(base, address, ppc_ops::DoubleToSingleBits(value)); }

// The data header's counts.
uint32_t Header(const uint8_t* base, uint32_t skeleton) { return Word(base, skeleton + sk::kHeader); }
int32_t NodeCount(const uint8_t* base, uint32_t skeleton) {
    return SignedWord(base, Header(base, skeleton) + sk::kDataNodeCount);
}

// qel-fix: the title uses node indices from the skeleton's data (an entry's
// node, a parent, a position source, the root) without testing them against
// the node count, and reads and writes outside the node, time, pose and
// matrix arrays for one out of range. Only an index in [0, N) names a node:
// an entry outside is skipped, a parent or a source outside counts as none,
// a root outside has no root multiply.
bool IsNode(int32_t index, int32_t n) { return index >= 0 && index < n; }

uint32_t NodeRecord(const uint8_t* base, uint32_t skeleton, int32_t i) {
    return Word(base, skeleton + sk::kNodes) + sk::kNodeSize * static_cast<uint32_t>(i);
}
uint32_t NodeMatrix(const uint8_t* base, uint32_t skeleton, int32_t i) {
    return Word(base, skeleton + sk::kMatrices) + sk::kMatrixSize * static_cast<uint32_t>(i);
}
uint32_t NodeTime(const uint8_t* base, uint32_t skeleton, int32_t i) {
    return Word(base, skeleton + sk::kNodeTimes) + sk::kNodeTimeSize * static_cast<uint32_t>(i);
}
uint32_t NodePose(const uint8_t* base, uint32_t skeleton, int32_t i) {
    return Word(base, skeleton + sk::kPoses) + sk::kPoseSize * static_cast<uint32_t>(i);
}

// The first cursor's entry count: 0 for a cursor over no block.
int32_t EntryCount(const uint8_t* base, uint32_t cursor) {
    if (Word(base, cursor + sk::kCursorBlock) == 0) return 0;
    return SignedWord(base, Word(base, cursor + sk::kCursorCountWord));
}
uint32_t Entry(const uint8_t* base, uint32_t cursor, int32_t j) {
    return Word(base, cursor + sk::kCursorFirstEntry) + sk::kEntrySize * static_cast<uint32_t>(j);
}

// The heap ownership test of one array: none, block 0 (an array address of
// 16 behind its header), or one of the native heap's blocks.
uint32_t ArrayBlock(uint32_t address, bool header) { return header ? address - sk::kArrayHeader : address; }
bool Freeable(const uint8_t* base, uint32_t word, bool header) {
    const uint32_t address = Word(base, word);
    if (address == 0) return true;
    const uint32_t block = ArrayBlock(address, header);
    return block == 0 || memory::IsHeapBlock(block);
}
// Frees the array's block; answers it (0 for none).
uint32_t FreeArray(const uint8_t* base, uint32_t word, bool header) {
    const uint32_t address = Word(base, word);
    if (address == 0) return 0;
    const uint32_t block = ArrayBlock(address, header);
    if (block != 0) memory::crt::OperatorDeleteArray(block);
    return block;
}

// The base's four arrays, every one tested before any is freed.
bool BaseFreeable(const uint8_t* base, uint32_t skeleton) {
    return Freeable(base, skeleton + sk::kCursors, false) && Freeable(base, skeleton + sk::kPoses, true) &&
           Freeable(base, skeleton + sk::kSoftNodes, true) && Freeable(base, skeleton + sk::kOwnedMatrices, true);
}

// SkeletonBase::Free once BaseFreeable passed; answers the last block
// freed (the owned node matrices').
uint32_t FreeBase(uint8_t* base, uint32_t skeleton) {
    FreeArray(base, skeleton + sk::kCursors, false);
    FreeArray(base, skeleton + sk::kPoses, true);
    FreeArray(base, skeleton + sk::kSoftNodes, true);
    const uint32_t last = FreeArray(base, skeleton + sk::kOwnedMatrices, true);
    PutWord(base, skeleton + sk::kCursors, 0);
    PutWord(base, skeleton + sk::kPoses, 0);
    PutWord(base, skeleton + sk::kSoftNodes, 0);
    PutWord(base, skeleton + sk::kOwnedMatrices, 0);
    return last;
}

bool KeyTimeAtMost(const uint8_t* base, uint32_t key, double t) { return Single(base, key + ts::kKeyTime) <= t; }
bool KeyTimeAfter(const uint8_t* base, uint32_t key, double t) { return Single(base, key + ts::kKeyTime) > t; }

// One multiply of the composition, told to the draw state as the
// translated call at `caller` tells it.
void Compose(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller, uint32_t* last_out) {
    matrix_math::Multiply(base, out, a, b);
    interpolation::BlendState_OnMultiply(base, out, a, b, caller);
    if (last_out) *last_out = out;
}

// The constructor's own 1.0, an immediate of the title's code (not a title
// float read from memory).
constexpr uint32_t kOne = 0x3F800000u;

}  // namespace

uint32_t SkeletonBaseConstruct(uint8_t* base, uint32_t skeleton) {
    PutWord(base, skeleton + sk::kVtable, sk::kBaseVtable);
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            PutWord(base, skeleton + sk::kBaseMatrix + sk::kRowSize * row + 4 * column, row == column ? kOne : 0);
        }
    }
    PutWord(base, skeleton + sk::kHeader, 0);
    for (uint32_t i = 0; i < sk::kZeroedWords; ++i) PutWord(base, skeleton + sk::kZeroedFirst + 4 * i, 0);
    QEL_LOG_ONCE("sub_8259A140 SkeletonBase::SkeletonBase");
    return skeleton;
}

uint32_t SkeletonConstruct(uint8_t* base, uint32_t skeleton) {
    SkeletonBaseConstruct(base, skeleton);
    PutWord(base, skeleton + sk::kNodeTimes, 0);
    PutWord(base, skeleton + sk::kVtable, sk::kSkeletonVtable);
    QEL_LOG_ONCE("sub_82599758 Skeleton::Skeleton");
    return skeleton;
}

bool SkeletonBaseFree(uint8_t* base, uint32_t skeleton, uint32_t* r3) {
    if (!memory::NativeHeapActive() || !BaseFreeable(base, skeleton)) return false;
    QEL_LOG_ONCE("sub_8259A228 SkeletonBase::Free");
    const uint32_t last = FreeBase(base, skeleton);
    if (r3) *r3 = last;
    return true;
}

bool SkeletonBaseDestruct(uint8_t* base, uint32_t skeleton, uint32_t* r3) {
    if (!memory::NativeHeapActive() || !BaseFreeable(base, skeleton)) return false;
    QEL_LOG_ONCE("sub_8259A9D0 SkeletonBase::~SkeletonBase");
    PutWord(base, skeleton + sk::kVtable, sk::kBaseVtable);
    return SkeletonBaseFree(base, skeleton, r3);
}

bool SkeletonDestruct(uint8_t* base, uint32_t skeleton, uint32_t* r3) {
    if (!memory::NativeHeapActive() || !Freeable(base, skeleton + sk::kNodeTimes, false) ||
        !BaseFreeable(base, skeleton))
        return false;
    QEL_LOG_ONCE("sub_825999C8 Skeleton::~Skeleton");
    PutWord(base, skeleton + sk::kVtable, sk::kSkeletonVtable);
    FreeArray(base, skeleton + sk::kNodeTimes, false);
    PutWord(base, skeleton + sk::kNodeTimes, 0);
    return SkeletonBaseDestruct(base, skeleton, r3);
}

bool SkeletonFreeNodeValues(uint8_t* base, uint32_t skeleton, uint32_t* r3) {
    if (!memory::NativeHeapActive() || !Freeable(base, skeleton + sk::kNodeTimes, false)) return false;
    QEL_LOG_ONCE("sub_825997A0 Skeleton::FreeNodeValues");
    const uint32_t block = FreeArray(base, skeleton + sk::kNodeTimes, false);
    PutWord(base, skeleton + sk::kNodeTimes, 0);
    if (r3) *r3 = block;
    return true;
}

void SkeletonCursorClear(uint8_t* base, uint32_t cursor) {
    PutWord(base, cursor + sk::kCursorBlock, 0);
    PutWord(base, cursor + sk::kCursorCountWord, 0);
    PutWord(base, cursor + sk::kCursorFirstEntry, 0);
    PutWord(base, cursor + sk::kCursorStart, Word(base, sk::kZeroWord));
    PutWord(base, cursor + sk::kCursorWord16, 0);
    QEL_LOG_ONCE("sub_825A2068 SkeletonCursor::Clear");
}

bool SkeletonLoadNodeValues(uint8_t* base, uint32_t skeleton, uint32_t block) {
    QEL_LOG_ONCE("sub_825997E0 Skeleton::LoadNodeValues");
    if (Word(base, skeleton + sk::kNodeTimes) == 0) return false;
    QEL_LOG_ONCE("sub_825A2090 SkeletonCursor::View");
    const uint32_t cursor = Word(base, skeleton + sk::kCursors);
    TrackSetView(base, cursor, block);
    PutWord(base, cursor + sk::kCursorWord16, 0);
    for (int32_t j = 0; j < EntryCount(base, cursor); ++j) {
        const uint32_t entry = Entry(base, cursor, j);
        const int32_t n = SignedWord(base, entry + sk::kEntryNode);
        if (!IsNode(n, NodeCount(base, skeleton))) continue;
        const uint32_t time = NodeTime(base, skeleton, n);
        PutWord(base, time + sk::kTimeStart, Word(base, entry + sk::kEntryStart));
        PutWord(base, time + sk::kTimeEnd, Word(base, entry + sk::kEntryEnd));
        PutWord(base, time + sk::kTimeCurrent, Word(base, time + sk::kTimeStart));
    }
    return true;
}

uint32_t SkeletonNodeCount(uint8_t* base, uint32_t skeleton) {
    const uint32_t count =
        Word(base, skeleton + sk::kNodeTimes) == 0 ? 0 : Word(base, Header(base, skeleton) + sk::kDataNodeCount);
    QEL_LOG_ONCE("sub_82599880 Skeleton::NodeCount");
    return count;
}

double CursorCurveSample(uint8_t* base, uint32_t keys, uint32_t index_address, int32_t count, double t,
                         uint32_t* segment) {
    if (count < 2) return Single(base, keys + ts::kKeyValue);
    const uint32_t last = keys + ts::kKeySize * static_cast<uint32_t>(count - 1);
    if (Single(base, last + ts::kKeyTime) <= t || std::isnan(t)) return Single(base, last + ts::kKeyValue);
    if (t <= Single(base, keys + ts::kKeyTime)) return Single(base, keys + ts::kKeyValue);
    int32_t c = SignedWord(base, index_address);
    if (c <= 0 || c >= count) c = 1;
    // qel-fix: the title's search has no bound, and keys whose times leave no
    // segment holding t (a time that is not a number among them) make it
    // wrap from the last segment to the first for ever. It stops after K
    // steps and answers the last key's value.
    for (int32_t step = 0; step < count; ++step) {
        const uint32_t key = keys + ts::kKeySize * static_cast<uint32_t>(c);
        if (KeyTimeAtMost(base, key - ts::kKeySize, t) && KeyTimeAfter(base, key, t)) {
            PutWord(base, index_address, static_cast<uint32_t>(c));
            if (segment) *segment = key - ts::kKeySize;
            return KeyInterpolate(base, key - ts::kKeySize, key, t);
        }
        if (++c == count) c = 1;
    }
    PutWord(base, index_address, static_cast<uint32_t>(c));
    return Single(base, last + ts::kKeyValue);
}

void SkeletonApplyAnimation(uint8_t* base, uint32_t skeleton, SampleRegisters* left) {
    QEL_LOG_ONCE("sub_825998B8 Skeleton::ApplyAnimation");
    const uint32_t cursor = Word(base, skeleton + sk::kCursors);
    const uint32_t block = Word(base, cursor + sk::kCursorBlock);
    if (block == 0) return;
    for (int32_t j = 0; j < EntryCount(base, cursor); ++j) {
        const uint32_t entry = Entry(base, cursor, j);
        const int32_t n = SignedWord(base, entry + sk::kEntryNode);
        if (!IsNode(n, NodeCount(base, skeleton))) continue;
        const double t = Single(base, NodeTime(base, skeleton, n) + sk::kTimeCurrent);
        const uint32_t pose = NodePose(base, skeleton, n);
        uint32_t channel = block + Word(base, entry + sk::kEntryChannels);
        for (int32_t c = 0; c < SignedWord(base, entry + sk::kEntryChannelCount); ++c) {
            QEL_LOG_ONCE("sub_825A20E8 CursorCurve::Sample");
            const uint32_t k = Word(base, channel + ts::kChannelTarget);
            const uint32_t keys = Word(base, channel + ts::kChannelKeyCount);
            // qel-fix: the title stores a channel's value at pose + 4k and
            // keeps its segment at pose + 64 + 4k for any k, writing past the
            // record for a target of 16 or more; such a channel is not
            // sampled and stores nothing.
            if (k < sk::kPoseComponents) {
                uint32_t segment = channel + ts::kChannelKeys;
                const double value = CursorCurveSample(base, channel + ts::kChannelKeys,
                                                       pose + sk::kPoseKeyIndices + 4 * k,
                                                       static_cast<int32_t>(keys), t, &segment);
                // The target read again, as the store after the call reads it.
                PutSingle(base, pose + sk::kPoseValues + 4 * Word(base, channel + ts::kChannelTarget), value);
                if (left) *left = {true, segment, value};
            }
            channel += ts::kChannelKeys + ts::kKeySize * Word(base, channel + ts::kChannelKeyCount);
        }
    }
}

UpdateStatus SkeletonUpdateNodeMatrices(uint8_t* base, uint32_t skeleton, uint32_t* last_out) {
    // The solvers exist only in translated form: a skeleton that needs one
    // is composed by the translated function, from its start.
    for (int32_t i = 0; i < NodeCount(base, skeleton); ++i) {
        const int32_t kind = SignedWord(base, NodeRecord(base, skeleton, i) + sk::kNodeKind);
        if (kind == sk::kKindLookAt || kind == sk::kKindTwoBone) return UpdateStatus::kDeclined;
    }
    QEL_LOG_ONCE("sub_8259C3A8 Skeleton::UpdateNodeMatrices");
    const int32_t root = SignedWord(base, skeleton + sk::kRoot);
    if (IsNode(root, NodeCount(base, skeleton))) {
        const uint32_t m = NodeMatrix(base, skeleton, root);
        Compose(base, m, m, skeleton + sk::kBaseMatrix, sk::kRootMultiplyReturn, last_out);
    }
    for (int32_t i = 0; i < NodeCount(base, skeleton); ++i) {
        const uint32_t node = NodeRecord(base, skeleton, i);
        if (SignedWord(base, node + sk::kNodeKind) >= sk::kKindPlainBelow) continue;
        const uint32_t m = NodeMatrix(base, skeleton, i);
        const int32_t parent = SignedWord(base, node + sk::kNodeParent);
        if (IsNode(parent, NodeCount(base, skeleton)))
            Compose(base, m, m, NodeMatrix(base, skeleton, parent), sk::kFirstPassMultiplyReturn, last_out);
        const int32_t source = SignedWord(base, node + sk::kNodePositionSource);
        if (IsNode(source, NodeCount(base, skeleton))) {
            const uint32_t from = NodeMatrix(base, skeleton, source);
            for (uint32_t w = 0; w < sk::kRowSize; w += 4) PutWord(base, m + sk::kRow3 + w, Word(base, from + sk::kRow3 + w));
        }
    }
    // qel-fix: the title's second pass reads node S + j for every j below M,
    // past the node records when S + M exceeds N; it runs j < min(M, N - S)
    // (N - S as the 32-bit difference), and a node S + j below 0 is skipped.
    for (int32_t j = 0;; ++j) {
        const uint32_t header = Header(base, skeleton);
        if (j >= SignedWord(base, header + sk::kDataSecondCount)) break;
        const uint32_t first = Word(base, header + sk::kDataSecondFirst);
        const int32_t n = SignedWord(base, header + sk::kDataNodeCount);
        if (j >= static_cast<int32_t>(static_cast<uint32_t>(n) - first)) break;
        const auto i = static_cast<int32_t>(first + static_cast<uint32_t>(j));
        if (!IsNode(i, n)) continue;
        const uint32_t node = NodeRecord(base, skeleton, i);
        if ((Word(base, node + sk::kNodeKind) & sk::kKindSecondPass) == 0) continue;
        const int32_t parent = SignedWord(base, node + sk::kNodeParent);
        if (!IsNode(parent, n)) continue;
        const uint32_t m = NodeMatrix(base, skeleton, i);
        Compose(base, m, m, NodeMatrix(base, skeleton, parent), sk::kSecondPassMultiplyReturn, last_out);
    }
    return UpdateStatus::kComposed;
}

UpdateStatus SkeletonUpdateMatrices(uint8_t* base, uint32_t skeleton, uint32_t* last_out) {
    QEL_LOG_ONCE("sub_825998A0 Skeleton::UpdateMatrices");
    if (Word(base, skeleton + sk::kNodeTimes) == 0) return UpdateStatus::kNothing;
    return SkeletonUpdateNodeMatrices(base, skeleton, last_out);
}

}  // namespace model_animation
