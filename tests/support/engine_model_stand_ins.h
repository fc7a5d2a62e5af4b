// Stand-in engine models for tests of the model parts' binding: a model
// record with just what binding by part name and by bone name reads (the
// node table at +36 of 192-byte nodes naming 544-byte part records through
// their word +40, the part table at +40, the node count at +408 and the part
// count at +412) and its embedded skeleton at +112 (the bone table of
// 160-byte records beginning with their name, a 64-byte matrix per bone, the
// data block whose word +4 is the bone count, a non-zero node-matrix array).
// The skeleton's posing calls are not run on it: suites that bind by bone
// name record them with stand-ins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/guest_image.h"

namespace test_support::engine_model_stand_ins {

// Where a model and its tables lie; regions must not overlap.
struct Layout {
    uint32_t model;          // the record; its skeleton at +112
    uint32_t nodes;          // 192-byte nodes
    uint32_t parts;          // 544-byte part records; the record before them is written too (a node's -1 reaches it)
    uint32_t skeleton_data;  // 8 bytes: +4 the bone count
    uint32_t bones;          // 160-byte bone records
    uint32_t bone_matrices;  // 64 bytes per bone
    uint32_t node_matrices;  // the skeleton's node-matrix array (only tested for non-zero)
};

// A layout packed from `at` with room for `nodes` nodes and part records and
// `bones` bones; PackedSize gives the bytes it spans.
Layout PackedLayout(uint32_t at, uint32_t nodes, uint32_t bones);
uint32_t PackedSize(uint32_t nodes, uint32_t bones);

// Node i names part record node_parts[i] (-1: none), part record i is named
// part_names[i], the record before the table holds `decoy`, and the part
// count is part_names.size().
void WriteModel(const GuestImage& image, const Layout& layout, const std::vector<int32_t>& node_parts,
                const std::vector<std::string>& part_names, const char* decoy = "");

// A model whose parts are named `names`, stored in reverse order and reached
// through a node table that opens with a node without a part record: name k
// is part record n - 1 - k of node k + 1, so that a part's node index is
// never its place in `names`. Answers the part record index of each name.
std::vector<int32_t> WriteNamedModel(const GuestImage& image, const Layout& layout,
                                     const std::vector<std::string>& names);

// The skeleton: bone i named names[i], its matrix a rotation about y by
// 0.3 (i + 1) with small shears and the translation (i + 1, 2i - 3, 0.75 - i).
void WriteSkeleton(const GuestImage& image, const Layout& layout, const std::vector<std::string>& names);

}  // namespace test_support::engine_model_stand_ins
