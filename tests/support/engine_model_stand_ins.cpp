/*
 * Lays out and fills a small model record, its node and part tables and its embedded skeleton in
 * guest memory. PackedLayout only computes addresses; the Write functions then store tables at
 * those addresses and put the pointers and counts into the model record. WriteNamedModel builds
 * its node table and part names and passes them to WriteModel, while WriteSkeleton fills the bone
 * side separately.
 */
#include "support/engine_model_stand_ins.h"

#include <bit>
#include <cmath>

#include "records/model_part.h"

namespace test_support::engine_model_stand_ins {
namespace {

namespace model = model_part::model;
namespace skeleton = model_part::skeleton;

constexpr uint32_t kModelSize = 0x200;  // past the part count at +412
constexpr uint32_t kSkeletonDataSize = 16;
// A fixed reserve, whatever the node count; WriteSkeleton stores the array's address but writes no
// matrices there.
constexpr uint32_t kNodeMatricesSize = 64;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

Layout PackedLayout(uint32_t at, uint32_t nodes, uint32_t bones) {
    Layout layout{};
    layout.model = at;
    layout.nodes = layout.model + kModelSize;
    // With the header's sizes, `at` 0, two nodes and one bone: nodes at 512, parts at 512 + 384 +
    // 544 = 1440, skeleton data at 2528, bones at 2544, bone matrices at 2704 and node matrices at
    // 2768. There are as many part records as nodes, so more part names than nodes would run into
    // the skeleton data.
    layout.parts = layout.nodes + nodes * model::kNodeSize + model::kPartRecordSize;  // room for the record before
    layout.skeleton_data = layout.parts + nodes * model::kPartRecordSize;
    layout.bones = layout.skeleton_data + kSkeletonDataSize;
    layout.bone_matrices = layout.bones + bones * skeleton::kBoneSize;
    layout.node_matrices = layout.bone_matrices + bones * skeleton::kBoneMatrixSize;
    return layout;
}

uint32_t PackedSize(uint32_t nodes, uint32_t bones) {
    // Packing from 0 makes the last table's address its offset, so adding that table's size gives
    // the whole span: 2832 bytes for two nodes and one bone.
    const Layout layout = PackedLayout(0, nodes, bones);
    return layout.node_matrices + kNodeMatricesSize;
}

void WriteModel(const GuestImage& image, const Layout& layout, const std::vector<int32_t>& node_parts,
                const std::vector<std::string>& part_names, const char* decoy) {
    // Part index -1 reaches this record, so a reader that fails to reject -1 finds the decoy's
    // name.
    image.WriteText(layout.parts - model::kPartRecordSize, decoy);
    image.Write<uint32_t>(layout.model + model::kNodes, layout.nodes);
    image.Write<uint32_t>(layout.model + model::kParts, layout.parts);
    image.Write<uint32_t>(layout.model + model::kNodeCount, static_cast<uint32_t>(node_parts.size()));
    image.Write<uint32_t>(layout.model + model::kPartCount, static_cast<uint32_t>(part_names.size()));
    for (size_t i = 0; i < node_parts.size(); ++i)
        image.Write<uint32_t>(layout.nodes + static_cast<uint32_t>(i) * model::kNodeSize + model::kNodePartIndex,
                              static_cast<uint32_t>(node_parts[i]));
    for (size_t i = 0; i < part_names.size(); ++i)
        image.WriteText(layout.parts + static_cast<uint32_t>(i) * model::kPartRecordSize, part_names[i]);
}

std::vector<int32_t> WriteNamedModel(const GuestImage& image, const Layout& layout,
                                     const std::vector<std::string>& names) {
    const int32_t n = static_cast<int32_t>(names.size());
    // The leading -1 makes one node more than there are names, so the layout needs room for
    // names.size() + 1 nodes.
    std::vector<int32_t> node_parts{-1};
    std::vector<std::string> records(names.size());
    std::vector<int32_t> indexes;
    for (int32_t k = 0; k < n; ++k) {
        // For names a, b, c the node table becomes -1, 2, 1, 0, the records c, b, a and the answer
        // 2, 1, 0.
        node_parts.push_back(n - 1 - k);
        records[static_cast<size_t>(n - 1 - k)] = names[static_cast<size_t>(k)];
        indexes.push_back(n - 1 - k);
    }
    WriteModel(image, layout, node_parts, records, "no part record");
    return indexes;
}

void WriteSkeleton(const GuestImage& image, const Layout& layout, const std::vector<std::string>& names) {
    const uint32_t at = layout.model + model::kSkeleton;
    image.Write<uint32_t>(at + 80, layout.skeleton_data);
    image.Write<uint32_t>(layout.skeleton_data + 4, static_cast<uint32_t>(names.size()));
    image.Write<uint32_t>(at + 176, layout.node_matrices);
    image.Write<uint32_t>(at + skeleton::kBones, layout.bones);
    image.Write<uint32_t>(at + skeleton::kBoneMatrices, layout.bone_matrices);
    for (size_t i = 0; i < names.size(); ++i) {
        const uint32_t n = static_cast<uint32_t>(i);
        image.WriteText(layout.bones + n * skeleton::kBoneSize, names[i]);
        const float c = std::cos(0.3f * (n + 1)), s = std::sin(0.3f * (n + 1));
        // The float literals keep the arithmetic out of unsigned: for n = 0, 2.0f * n - 3 is -3
        // and does not wrap. Bone 0 gets the translation (1, -3, 0.75) and bone 1 gets (2, -1,
        // -0.25), so mixing up two bones changes the result.
        const float m[16] = {c, 0.125f, -s, 0, 0, 1, 0.0625f, 0, s, 0, c, 0, n + 1.0f, 2.0f * n - 3, 0.75f - n, 1};
        for (uint32_t e = 0; e < 16; ++e)
            image.Write<uint32_t>(layout.bone_matrices + skeleton::kBoneMatrixSize * n + 4 * e, Bits(m[e]));
    }
}

}  // namespace test_support::engine_model_stand_ins
