// Model files for tests: a model file described as parts (kinds 0 and 1, two
// mesh lists of entries), weight tables, vertex source blocks, a skeleton
// with its animation block, the five track blocks and a shader section,
// written into guest memory in the layout Model::Load reads. The answer says
// where everything landed (file offsets and, for the physical part, offsets
// from its start), so that tests can compute what the load writes and poke
// single words for hostile files. Floats are held as their bits.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/guest_image.h"
#include "support/skeleton_blocks.h"
#include "support/track_blocks.h"

namespace test_support::model_files {

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// (byte offset, word) pairs written over a record after its defaults.
using Words = std::vector<std::pair<uint32_t, uint32_t>>;

struct EntryPlan {
    // Defaults: all zero but the texture and special texture indexes (-1),
    // the 32-byte track index (-1), E+0..15 = (seed, seed+1, seed+2, seed+3)
    // as floats, E+384 the file offset of the entry's own 16 bytes of
    // description data (so the build's added B is visible), and the index
    // buffer header at E+352: kind 2, its data word the offset of the entry's
    // index data in the physical part.
    uint32_t seed = 0;
    uint32_t index_bytes = 64;  // index data in the physical part
    std::vector<uint16_t> indices;  // the index data's first halfwords (the rest PhysicalByte's)
    Words words;                // written last
};

struct SourcePlan {
    uint32_t vertices = 0;
    uint32_t code = 0;
    uint32_t computed_bytes = 0;     // +12
    std::vector<uint32_t> data;      // from +16
};

struct WeightPlan {
    std::vector<uint32_t> counts;                  // influence count of each vertex
    std::vector<std::array<uint32_t, 4>> records;  // one per influence, in order
    std::vector<uint32_t> bones;                   // one per influence
    // The table's V; -1: counts.size().
    int64_t vertices = -1;
};

struct PartPlan {
    uint32_t kind = 0;  // 1: skinned
    // The part record's name, its first bytes (at most 31 characters);
    // empty: the record begins with zeros.
    std::string name;
    std::vector<EntryPlan> list0;
    std::vector<EntryPlan> list1;
    // The mesh block's total; -1: the entries written.
    int64_t total = -1;
    std::array<uint32_t, 3> codes{4, 5, 7};
    std::array<uint32_t, 3> strides{16, 16, 16};
    std::array<uint32_t, 3> stream_bytes{64, 64, 64};  // vertex data in the physical part
    std::vector<uint32_t> stream0_words;               // stream 0's first words (the rest PhysicalByte's)
    uint32_t sampler = 0x1234;                         // +432
    std::optional<WeightPlan> weights;
    std::optional<SourcePlan> source1, source2;
    Words words;  // written last over the part record
};

// A shader pair. Each compiled shader is written as the graphics library's
// least form reads it (records/shader_objects.h): its microcode offset (8)
// and size, then the microcode; with `raw`, the bytes alone as given.
struct ShaderPlan {
    std::vector<uint8_t> vertex;  // microcode
    std::vector<uint8_t> pixel;
    bool raw = false;
};

struct ModelPlan {
    uint32_t version = 0x00150000u;
    uint32_t word4 = 0x44440004u;
    uint32_t nodes = 0;  // word 8
    // A named node table in place of the array of word 24: node i's part
    // index (-1: a node without a part), one 192-byte node each, its other
    // words zero; the node count (word 8) is then its size. Empty: the
    // array of word 24 is 16 bytes of marks and word 8 is `nodes`.
    std::vector<int32_t> node_parts;
    uint32_t word16 = 0x16161616u;
    std::vector<PartPlan> parts;
    // The part count word; -1: parts.size().
    int64_t part_count = -1;
    bool animated = false;  // word 76
    std::optional<skeleton_blocks::SkeletonPlan> skeleton;
    std::optional<skeleton_blocks::AnimationPlan> animation;
    // The five track blocks: float4 (always referenced: an absent one is an
    // empty block), two float, 32-byte, 208-byte.
    std::optional<track_blocks::BlockPlan> float4, float_a, float_b, tracks32, tracks208;
    std::vector<ShaderPlan> shaders;
    Words header_words;  // written last over the header
};

struct PartLayout {
    uint32_t record = 0;   // file offset of the MeshPart
    uint32_t meshes = 0;   // of the mesh block
    uint32_t weights = 0;  // of the weight table, 0 none
    uint32_t counts = 0, records = 0, bones = 0;
    uint32_t source1 = 0, source2 = 0;
    std::array<uint32_t, 3> streams{};    // offsets in the physical part
    std::vector<uint32_t> entries;        // file offsets of the MeshEntry records
    std::vector<uint32_t> entry_data;     // file offsets of each entry's description data (E+384)
    std::vector<uint32_t> entry_indices;  // offsets of each entry's index data in the physical part
};

struct ModelFile {
    uint32_t address = 0;  // where the file was written
    uint32_t size = 0;     // every byte of it, the shader section included
    uint32_t description_bytes = 0;  // S (word 64)
    uint32_t physical_bytes = 0;     // word 68
    uint32_t shaders = 0;            // file offset of the shader section (word 72)
    std::array<uint32_t, 3> arrays{};  // file offsets of the arrays of words 20, 24 (the node table), 32
    uint32_t parts = 0;                // of the part records (word 28)
    std::vector<PartLayout> part;
    uint32_t skeleton = 0, animation = 0;  // file offsets, 0 none
    std::array<uint32_t, 5> tracks{};      // words 44 to 60 (0 none)
    std::vector<uint32_t> shader_entries;  // file offsets of each shader entry's head
    // The file's word at `offset`, the address of file byte `offset`.
    uint32_t At(uint32_t offset) const { return address + offset; }
};

// The byte the physical part holds at offset i (the vertex and index data).
inline uint8_t PhysicalByte(uint32_t i) { return static_cast<uint8_t>(i * 13 + 5); }
// The byte a compiled shader holds at offset i of shader `pair`, `pixel` or not.
inline uint8_t ShaderByte(uint32_t pair, bool pixel, uint32_t i) {
    return static_cast<uint8_t>(i * 3 + pair * 17 + (pixel ? 101 : 7));
}

ModelFile WriteModelFile(const GuestImage& image, uint32_t address, const ModelPlan& plan);
// The file's bytes, for an archive to serve: written as WriteModelFile
// writes it, in a window of its own (its words are offsets from the file's
// start and from the physical part's, so the bytes may lie anywhere).
std::vector<uint8_t> ModelFileBytes(const ModelPlan& plan);

// A small model of every kind of record: a plain part with two entries in
// list 0 and one in list 1; a skinned part (kind 1) with one entry in list 0,
// a weight table of three vertices (1, 2 and 3 influences) and two source
// blocks; a skeleton of two nodes with an animation block; the five track
// blocks; two shader pairs.
ModelPlan SmallModel();

// Weights: `count` influences of records (x, y, z, w) from the seeds given.
std::array<uint32_t, 4> WeightRecord(float x, float y, float z, float w = 1.0f);

}  // namespace test_support::model_files
