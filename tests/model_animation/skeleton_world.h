// A skeleton in plain guest memory for the skeleton's tests: the data
// header, node records, node matrices (translations, exact in single
// precision), node times, pose records, a cursor and an animation block, on
// the image of the scrambled title constants.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "animation_world.h"
#include "model_animation/skeleton_natives.h"
#include "records/skeleton.h"

namespace skeleton_world {

using namespace track_set_forms;
namespace sk = skeleton;
namespace ma = model_animation;

inline constexpr uint32_t kKeys = kBlock + 0x1000;
inline constexpr uint32_t kIndex = kBlock + 0x0F00;

inline void WriteKeys(const GuestImage& image, const std::vector<KeyPlan>& keys) {
    uint32_t at = kKeys;
    for (const KeyPlan& k : keys) {
        for (uint32_t w : {k.time, k.flags, k.value, k.in_tangent, k.out_tangent}) {
            image.Write<uint32_t>(at, w);
            at += 4;
        }
    }
}

// A skeleton in plain memory: header, node records, matrices, node times and
// pose records, with canaries just before and after each array.
inline constexpr uint32_t kSkeleton = kModel;
inline constexpr uint32_t kData = kModel + 0x1000;
inline constexpr uint32_t kNodeRecords = kModel + 0x2000;
inline constexpr uint32_t kMatrices = kModel + 0x8000;
inline constexpr uint32_t kTimes = kModel + 0xC000;
inline constexpr uint32_t kPoses = kModel + 0xD000;
inline constexpr uint32_t kCursor = kModel + 0x12000;
inline constexpr uint32_t kAnimation = kModel + 0x13000;
inline constexpr uint32_t kCanary = 0x7FA5A5A5u;

struct Node {
    int32_t parent = -1, source = -1, kind = 0;
};

struct Skeleton {
    std::vector<Node> nodes;
    int32_t second_count = 0, second_first = 0, root = 0;
};

// Node i's matrix: a translation by (i + 1, 10 (i + 1), 100 (i + 1)), exact
// in single precision, so that a product is a sum of translations.
inline void WriteSkeleton(const GuestImage& image, const Skeleton& s) {
    const uint32_t n = static_cast<uint32_t>(s.nodes.size());
    image.Write<uint32_t>(kSkeleton + sk::kVtable, sk::kSkeletonVtable);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            image.Write<float>(kSkeleton + sk::kBaseMatrix + 16 * r + 4 * c, r == c ? 1.0f : (r == 3 && c == 0 ? 0.5f : 0.0f));
    image.Write<uint32_t>(kSkeleton + sk::kHeader, kData);
    image.Write<uint32_t>(kSkeleton + sk::kNodes, kNodeRecords);
    image.Write<uint32_t>(kSkeleton + sk::kMatrices, kMatrices);
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, kTimes);
    image.Write<uint32_t>(kSkeleton + sk::kPoses, kPoses);
    image.Write<uint32_t>(kSkeleton + sk::kCursors, kCursor);
    image.Write<int32_t>(kSkeleton + sk::kRoot, s.root);
    image.Write<int32_t>(kData + sk::kDataNodeCount, static_cast<int32_t>(n));
    image.Write<int32_t>(kData + sk::kDataSecondCount, s.second_count);
    image.Write<int32_t>(kData + sk::kDataSecondFirst, s.second_first);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t node = kNodeRecords + sk::kNodeSize * i;
        image.Write<int32_t>(node + sk::kNodeParent, s.nodes[i].parent);
        image.Write<int32_t>(node + sk::kNodePositionSource, s.nodes[i].source);
        image.Write<int32_t>(node + sk::kNodeKind, s.nodes[i].kind);
        const uint32_t m = kMatrices + sk::kMatrixSize * i;
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) image.Write<float>(m + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
        image.Write<float>(m + sk::kRow3 + 0, static_cast<float>(i + 1));
        image.Write<float>(m + sk::kRow3 + 4, static_cast<float>(10 * (i + 1)));
        image.Write<float>(m + sk::kRow3 + 8, static_cast<float>(100 * (i + 1)));
    }
}

inline float RowX(const GuestImage& image, uint32_t i) { return image.Read<float>(kMatrices + sk::kMatrixSize * i + sk::kRow3); }

// Twelve nodes: a chain with a parent after its child (node 3's parent is
// 7), position sources, and second-pass nodes 8..11 with and without 0x80
// and with and without a parent.
inline Skeleton TwelveNodes() {
    Skeleton s;
    s.nodes = {{-1, -1, 0}, {0, -1, 1}, {1, -1, 2}, {7, -1, 0},  {2, 0, 3},         {4, -1, 0},
               {5, 2, 4},   {0, -1, 0}, {6, -1, 0x80}, {-1, -1, 0x80}, {1, -1, 0x40}, {9, -1, 0x80}};
    s.second_count = 4;
    s.second_first = 8;
    s.root = 0;
    return s;
}

inline Skeleton Three(std::vector<Node> nodes, int32_t root = 0, int32_t second_count = 0, int32_t second_first = 0) {
    return {std::move(nodes), second_count, second_first, root};
}

// The animation block: entries for the nodes named, one channel each.
inline void WriteAnimation(const GuestImage& image, const std::vector<std::pair<int32_t, uint32_t>>& entries) {
    image.Write<uint32_t>(kAnimation + sk::kBlockStart, Bits(0.25f));
    image.Write<int32_t>(kAnimation + sk::kBlockCount, static_cast<int32_t>(entries.size()));
    uint32_t channel = kAnimation + sk::kBlockEntries + sk::kEntrySize * static_cast<uint32_t>(entries.size());
    for (uint32_t j = 0; j < entries.size(); ++j) {
        const uint32_t entry = kAnimation + sk::kBlockEntries + sk::kEntrySize * j;
        image.Write<int32_t>(entry + sk::kEntryNode, entries[j].first);
        image.Write<int32_t>(entry + sk::kEntryChannelCount, 1);
        image.Write<uint32_t>(entry + sk::kEntryChannels, channel - kAnimation);
        image.Write<float>(entry + sk::kEntryStart, 1.0f + static_cast<float>(j));
        image.Write<float>(entry + sk::kEntryEnd, 9.0f + static_cast<float>(j));
        image.Write<uint32_t>(channel + ts::kChannelKeyCount, 2);
        image.Write<uint32_t>(channel + ts::kChannelTarget, entries[j].second);
        uint32_t key = channel + ts::kChannelKeys;
        for (const KeyPlan& k : {KeyAt(0.0f, 2, 0.0f), KeyAt(10.0f, 2, 20.0f)}) {
            for (uint32_t w : {k.time, k.flags, k.value, k.in_tangent, k.out_tangent}) {
                image.Write<uint32_t>(key, w);
                key += 4;
            }
        }
        channel = key;
    }
}

struct HostileCase {
    const char* name;
    Skeleton skeleton;
    size_t multiplies;
    friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
};

}  // namespace skeleton_world
