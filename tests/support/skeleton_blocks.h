// Skeleton data for tests: a skeleton data block (header, node records, the
// three rest vector arrays, the base matrices, the quad list) and an
// animation block (entries, their channels and keys) written from a
// description into a guest image in the layout the skeleton code reads, node
// matrices with distinct values, and a skeleton object placed by hand as
// loading and the node times' allocation leave it. Floats are held as their
// bits so that NaNs and denormals reach the image exactly.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "support/guest_image.h"
#include "support/track_blocks.h"

namespace test_support::skeleton_blocks {

using track_blocks::ChannelPlan;
using track_blocks::KeyPlan;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

struct NodePlan {
    int32_t parent = -1;
    int32_t source = -1;  // position source
    int32_t kind = 0;
    std::array<uint32_t, 4> vector{};  // +64, copied by the pose reset with 0x40
    uint32_t rest_length = 0x3F800000u;
};

struct SkeletonPlan {
    std::vector<NodePlan> nodes;
    int32_t second_count = 0;  // M
    int32_t second_first = 0;  // S
    // The header's node count; by default the number of nodes (a larger one
    // reads records past those written).
    int32_t node_count = -1;
    std::vector<std::array<int32_t, 4>> quads;
    int32_t N() const { return node_count == -1 ? static_cast<int32_t>(nodes.size()) : node_count; }
};

// The rest vector `which` (0 to 2) of node i as SkeletonData writes it: four
// distinct floats.
std::array<uint32_t, 4> RestVector(uint32_t which, uint32_t node);

// Writes the data block at `address`: a 64-byte header (+4 N, +8 M, +12 S,
// +16..+48 the offsets of the arrays), then the 160-byte node records, the
// three rest vector arrays, a 16-byte array for each of the view words at
// +100, +108 and +112, the base matrices and the quad list. Answers the
// bytes written.
uint32_t WriteSkeletonData(const GuestImage& image, uint32_t address, const SkeletonPlan& skeleton);

struct EntryPlan {
    int32_t node = 0;
    std::vector<ChannelPlan> channels;
    uint32_t start = Bits(0.0f);
    uint32_t end = Bits(1.0f);
    // The entry's channel count; -2: the number of channels.
    int32_t channel_count = -2;
};

struct AnimationPlan {
    uint32_t start = Bits(0.0f);
    std::vector<EntryPlan> entries;
    int32_t entry_count = -2;  // -2: the number of entries
};

// Writes the animation block at `address`: +4 the start time, +16 the entry
// count, the 20-byte entries from +20, then every entry's channels one after
// another (each entry's +8 counted from `address`). Answers the bytes written.
uint32_t WriteAnimation(const GuestImage& image, uint32_t address, const AnimationPlan& animation);

// Node matrix i's word k as WriteMatrices writes it: small distinct floats,
// w of each row 1, so that products stay finite and differ per node.
uint32_t MatrixWord(uint32_t seed, uint32_t node, uint32_t k);
void WriteMatrices(const GuestImage& image, uint32_t address, uint32_t count, uint32_t seed = 0);

// Where a placed skeleton's arrays go.
struct Placement {
    uint32_t object;
    uint32_t data;
    uint32_t cursors;     // one cursor (20 bytes)
    uint32_t poses;       // N pose records
    uint32_t matrices;    // N node matrices
    uint32_t node_times;  // N node times; 0: not animated
};

// A constructed skeleton bound to the data block as loading leaves it: the
// Skeleton vtable, the identity base matrix, the data view, the arrays'
// words, the root 0, one cleared cursor (viewing `animation` when it is not
// 0), node times of c0-like zero bits (start 0, end 0, current 0) and pose
// records with their remembered indices 0. The data block must be written
// first.
void PlaceSkeleton(const GuestImage& image, const Placement& at, uint32_t animation = 0);

}  // namespace test_support::skeleton_blocks
