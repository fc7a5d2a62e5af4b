/*
 * Builds skeleton and animation blocks in guest memory from plans, and an object that refers to
 * them. The two block writers lay out headers, records and arrays by offsets from the block's
 * start and return the block's size. PlaceSkeleton reads those headers back and turns the offsets
 * into guest addresses, so the data block, and the animation if one is used, must be written
 * first. The filler values come from fixed formulas, so a test can work out the expected words
 * again.
 */
#include "support/skeleton_blocks.h"

#include <algorithm>

namespace test_support::skeleton_blocks {

namespace {

constexpr uint32_t kHeaderSize = 64;
constexpr uint32_t kNodeSize = 160;
constexpr uint32_t kVectorSize = 16;
constexpr uint32_t kMatrixSize = 64;
constexpr uint32_t kPoseSize = 144;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kKeySize = 20;

// Gives values from -0.5 to 1.375 in steps of 1/16, which floats hold exactly. Spread(15, 9) is
// 0.25 - 0.5 + 0.125 = -0.125.
float Spread(uint32_t a, uint32_t b) {
    return 0.125f * static_cast<float>(a % 13) - 0.5f + 0.0625f * static_cast<float>(b % 7);
}

}  // namespace

// Vector 2 of node 3 is 203, 203.25, 203.5, 203.75, so a wrong array, node or component shows in
// the value. This holds for node numbers below 100; node 100 of one array equals node 0 of the
// next.
std::array<uint32_t, 4> RestVector(uint32_t which, uint32_t node) {
    std::array<uint32_t, 4> v{};
    for (uint32_t k = 0; k < 4; ++k)
        v[k] = Bits(static_cast<float>(which * 100 + node) + 0.25f * static_cast<float>(k));
    return v;
}

uint32_t WriteSkeletonData(const GuestImage& image, uint32_t address, const SkeletonPlan& skeleton) {
    const auto written = static_cast<uint32_t>(skeleton.nodes.size());
    // Arrays sized for the larger of the header's count and the nodes given.
    const uint32_t count = std::max<uint32_t>(written, skeleton.N() > 0 ? static_cast<uint32_t>(skeleton.N()) : 0);
    // Offsets from the block's start, each following from the one before. With two nodes and no
    // quads: nodes 64, rest0 384, rest1 416, rest2 448, word100 480, bases 496, word108 624,
    // word112 640, quads 672, end 688.
    const uint32_t nodes = kHeaderSize;
    const uint32_t rest0 = nodes + kNodeSize * count;
    const uint32_t rest1 = rest0 + kVectorSize * count;
    const uint32_t rest2 = rest1 + kVectorSize * count;
    const uint32_t word100 = rest2 + kVectorSize * count;
    const uint32_t bases = word100 + 16;
    const uint32_t word108 = bases + kMatrixSize * count;
    const uint32_t word112 = word108 + 16;
    const uint32_t quads = word112 + 32;
    const uint32_t end = quads + 16 + 16 * static_cast<uint32_t>(skeleton.quads.size());

    image.Write<uint32_t>(address + 0, 0x5CE10000u);
    // The count is stored as planned, even when negative or different from the nodes given; only
    // the array sizes are adjusted to it.
    image.Write<int32_t>(address + 4, skeleton.N());
    image.Write<int32_t>(address + 8, skeleton.second_count);
    image.Write<int32_t>(address + 12, skeleton.second_first);
    // The order is fixed: these nine words fill +16 to +48, and PlaceSkeleton picks them out by
    // position. The areas at word100, word108 and word112 are only reserved here, and their
    // contents are not written.
    const uint32_t offsets[] = {nodes, rest0, rest1, rest2, word100, bases, word108, word112, quads};
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(address + 16 + 4 * k, offsets[k]);
    for (uint32_t k = 52; k < kHeaderSize; k += 4) image.Write<uint32_t>(address + k, 0x5CE10000u + k);

    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = address + nodes + kNodeSize * i;
        // Fills the whole record with words that tell node and offset, such as 0x40E000A8 for node
        // 1 at +8. It must come before the planned fields, which overwrite their own words.
        for (uint32_t k = 0; k < kNodeSize; k += 4) image.Write<uint32_t>(record + k, 0x40E00000u + i * kNodeSize + k);
        // Nodes that the header counts but the plan doesn't give take NodePlan's defaults.
        const NodePlan node = i < written ? skeleton.nodes[i] : NodePlan{};
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(record + 64 + 4 * k, node.vector[k]);
        image.Write<int32_t>(record + 92, node.source);
        image.Write<int32_t>(record + 128, node.parent);
        image.Write<int32_t>(record + 132, node.kind);
        image.Write<uint32_t>(record + 140, node.rest_length);
        for (uint32_t which = 0; which < 3; ++which) {
            const auto v = RestVector(which, i);
            const uint32_t at = address + (which == 0 ? rest0 : which == 1 ? rest1 : rest2) + kVectorSize * i;
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(at + 4 * k, v[k]);
        }
        for (uint32_t k = 0; k < 16; ++k)
            image.Write<uint32_t>(address + bases + kMatrixSize * i + 4 * k, MatrixWord(7, i, k));
    }
    // The quads start 16 bytes after their count; the three words in between are not written.
    image.Write<int32_t>(address + quads, static_cast<int32_t>(skeleton.quads.size()));
    for (uint32_t q = 0; q < skeleton.quads.size(); ++q)
        for (uint32_t k = 0; k < 4; ++k)
            image.Write<int32_t>(address + quads + 16 + 16 * q + 4 * k, skeleton.quads[q][k]);
    return end;
}

uint32_t WriteAnimation(const GuestImage& image, uint32_t address, const AnimationPlan& animation) {
    const auto entries = static_cast<uint32_t>(animation.entries.size());
    image.Write<uint32_t>(address + 0, 0xA0100000u);
    image.Write<uint32_t>(address + 4, animation.start);
    image.Write<uint32_t>(address + 8, 0xA0100008u);
    image.Write<uint32_t>(address + 12, 0xA010000Cu);
    // A planned count of -2 stands for the real number of entries. Any other value is stored as it
    // is, while the layout still follows the entries given, so a test can make the header disagree
    // with the data. The channel count below works the same way.
    image.Write<int32_t>(address + 16,
                         animation.entry_count == -2 ? static_cast<int32_t>(entries) : animation.entry_count);
    // Channel data begins after all the entry records and is packed without gaps. With two
    // entries, the first having one channel of two keys, the first offset is 20 + 40 = 60 and the
    // second is 60 + 8 + 40 = 108.
    uint32_t offset = 20 + kEntrySize * entries;
    for (uint32_t e = 0; e < entries; ++e) {
        const EntryPlan& entry = animation.entries[e];
        const uint32_t record = address + 20 + kEntrySize * e;
        image.Write<int32_t>(record + 0, entry.node);
        image.Write<int32_t>(
            record + 4, entry.channel_count == -2 ? static_cast<int32_t>(entry.channels.size()) : entry.channel_count);
        // Counted from the animation's start, not from the record. An entry without channels gets
        // the offset at which the next entry's data begins.
        image.Write<uint32_t>(record + 8, offset);
        image.Write<uint32_t>(record + 12, entry.start);
        image.Write<uint32_t>(record + 16, entry.end);
        for (const ChannelPlan& channel : entry.channels) {
            const uint32_t at = address + offset;
            image.Write<uint32_t>(at + 0, static_cast<uint32_t>(channel.keys.size()));
            image.Write<uint32_t>(at + 4, channel.target);
            for (uint32_t k = 0; k < channel.keys.size(); ++k) {
                const KeyPlan& key = channel.keys[k];
                const uint32_t words[] = {key.time, key.flags, key.value, key.in_tangent, key.out_tangent};
                for (uint32_t w = 0; w < 5; ++w) image.Write<uint32_t>(at + 8 + kKeySize * k + 4 * w, words[w]);
            }
            offset += 8 + kKeySize * static_cast<uint32_t>(channel.keys.size());
        }
    }
    return offset;
}

uint32_t MatrixWord(uint32_t seed, uint32_t node, uint32_t k) {
    // The last word of each group of four is fixed: 0 for k = 3, 7 and 11, and 1 for k = 15.
    if (k % 4 == 3) return Bits(k == 15 ? 1.0f : 0.0f);
    const float diagonal = (k / 4 == k % 4) ? 1.0f : 0.0f;
    // The identity plus a spread that differs by seed, node and word. For seed 7, node 0, k = 0,
    // 217 % 13 = 9 gives 0.625, and the diagonal makes it 1.625. WriteSkeletonData uses seed 7 for
    // its base matrices, so WriteMatrices with that seed repeats them.
    return Bits(diagonal + Spread(seed * 31 + node * 5 + k, node + k));
}

void WriteMatrices(const GuestImage& image, uint32_t address, uint32_t count, uint32_t seed) {
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = 0; k < 16; ++k)
            image.Write<uint32_t>(address + kMatrixSize * i + 4 * k, MatrixWord(seed, i, k));
}

void PlaceSkeleton(const GuestImage& image, const Placement& at, uint32_t animation) {
    const uint32_t o = at.object;
    const int32_t n = image.Read<int32_t>(at.data + 4);
    const int32_t s = image.Read<int32_t>(at.data + 12);
    image.Write<uint32_t>(o + 0, 0x8206CE50u);
    // Words 0, 5, 10 and 15 become 1, which makes an identity matrix.
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(o + 16 + 4 * k, Bits(k % 5 == 0 ? 1.0f : 0.0f));
    // The data view as SkeletonBase::BuildDataView makes it.
    image.Write<uint32_t>(o + 80, at.data);
    // Covers the first seven offsets, nodes to word108, as absolute addresses. The last two,
    // word112 and quads, are read separately below because word112 fills two fields.
    for (uint32_t k = 0; k < 7; ++k)
        image.Write<uint32_t>(o + 84 + 4 * k, at.data + image.Read<uint32_t>(at.data + 16 + 4 * k));
    const uint32_t word112 = at.data + image.Read<uint32_t>(at.data + 44);
    image.Write<uint32_t>(o + 112, word112);
    // Points to the second half of the 32 bytes reserved at word112.
    image.Write<uint32_t>(o + 116, word112 + 16);
    image.Write<uint32_t>(o + 120, at.data + image.Read<uint32_t>(at.data + 48));
    // The nodes left after the second count: 5 nodes with a second count of 2 give 3.
    image.Write<int32_t>(o + 124, n - image.Read<int32_t>(at.data + 8));
    image.Write<uint32_t>(o + 128, at.cursors);
    image.Write<uint32_t>(o + 132, 0);
    image.Write<uint32_t>(o + 136, at.poses);
    // The pose of node s, s being the header's word at +12: for s = 3 it lies 432 bytes into the
    // poses.
    image.Write<uint32_t>(o + 140, at.poses + static_cast<uint32_t>(kPoseSize * s));
    image.Write<uint32_t>(o + 144, 0);
    // Only the address is stored; the matrices themselves are left as they are.
    image.Write<uint32_t>(o + 148, at.matrices);
    image.Write<uint32_t>(o + 152, 0);
    image.Write<int32_t>(o + 156, 0);
    image.Write<int32_t>(o + 160, 1);
    image.Write<uint32_t>(o + 176, at.node_times);
    // The cursor.
    if (animation != 0) {
        // The cursor refers to the animation's count word at +16 and its first entry at +20, and
        // starts from the start value copied out of the block. An animation of 0 means none, and
        // the cursor is cleared instead.
        image.Write<uint32_t>(at.cursors + 0, animation);
        image.Write<uint32_t>(at.cursors + 4, animation + 16);
        image.Write<uint32_t>(at.cursors + 8, animation + 20);
        image.Write<uint32_t>(at.cursors + 12, image.Read<uint32_t>(animation + 4));
    } else {
        for (uint32_t k = 0; k < 12; k += 4) image.Write<uint32_t>(at.cursors + k, 0);
        image.Write<uint32_t>(at.cursors + 12, 0);
    }
    image.Write<uint32_t>(at.cursors + 16, 0);
    // A negative count is taken as 0; cast directly, -1 would make the loop run over four billion
    // poses.
    const uint32_t count = n > 0 ? static_cast<uint32_t>(n) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < kPoseSize; k += 4) image.Write<uint32_t>(at.poses + kPoseSize * i + k, 0);
        // A node_times of 0 means the object has no such array, and clearing it would write at
        // guest address 0 onwards.
        if (at.node_times != 0)
            for (uint32_t k = 0; k < 16; k += 4) image.Write<uint32_t>(at.node_times + 16 * i + k, 0);
    }
}

}  // namespace test_support::skeleton_blocks
