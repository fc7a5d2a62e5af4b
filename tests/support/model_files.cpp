/*
 * Lays a whole model file out in guest memory from a plan, and also supplies a small two-part plan
 * and a copy of the file as plain bytes. WriteModelFile works in two passes: cursors first hand
 * out an offset for each block and record it in the ModelFile, then the fields are written from
 * those offsets. The file runs description part, physical part, shader section, and the sizes of
 * the first two must be settled before any field that points past them is written. The offsets
 * stored here count from the start of the file or of the physical part, never from the guest
 * address. Overrides from the plan go in last, so they win over computed values.
 */
#include "support/model_files.h"

#include "records/model.h"
#include "records/model_part.h"
#include "records/shader_objects.h"
#include "support/compiled_shader_file.h"

namespace test_support::model_files {

namespace {

// Size of the placeholder arrays: four words of recognisable filler.
constexpr uint32_t kArrayBytes = 16;
constexpr uint32_t kEntryDataBytes = 16;
// First word of a buffer header, telling a vertex buffer from an index buffer.
constexpr uint32_t kVertexKind = 1;
constexpr uint32_t kIndexKind = 2;
// The buffer headers' last words as the file holds them: bits 28-29 are 10,
// so that the build's 01 shows.
constexpr uint32_t kFileLastBits = 0x20000000u;

// Rounds up to a multiple of `to`, which must be a power of two for the mask to work: Align(17,
// 16) is (17 + 15) & ~15 = 32, and Align(32, 16) stays 32.
uint32_t Align(uint32_t value, uint32_t to) { return (value + to - 1) & ~(to - 1); }

// A cursor over the description part.
struct Cursor {
    // The next free offset, left unaligned after a Take; the following Take does the rounding.
    uint32_t at;
    // Reserves bytes and returns their aligned offset. Taking 0 bytes still aligns the cursor but
    // reserves nothing, so the next block gets the same offset.
    uint32_t Take(uint32_t bytes, uint32_t align = 16) {
        at = Align(at, align);
        const uint32_t start = at;
        at += bytes;
        return start;
    }
};

// Writes raw words at byte offsets from the address. Callers run it after their own fields, so
// that a plan can replace any one of them.
void WriteWords(const GuestImage& image, uint32_t address, const Words& words) {
    for (const auto& [offset, word] : words) image.Write<uint32_t>(address + offset, word);
}

// The entry total a part claims. A total of zero or more is taken as it stands, even if it
// disagrees with the lists; a negative one means the real count of both lists.
uint32_t Total(const PartPlan& part) {
    return part.total >= 0 ? static_cast<uint32_t>(part.total)
                           : static_cast<uint32_t>(part.list0.size() + part.list1.size());
}

// Writes a vertex buffer header as the file stores it, before any load. `data` is an offset into
// the physical part; Take aligned it to 16, so its low bits are free for the 3. The size loses its
// two low bits and everything above bit 25: 48 bytes give 0x20000000 | 2 | 0x30 = 0x20000032. The
// header's other words keep the zeros written earlier.
void WriteVertexHeader(const GuestImage& image, uint32_t header, uint32_t data, uint32_t bytes) {
    image.Write<uint32_t>(header + 0, kVertexKind);
    image.Write<uint32_t>(header + 4, 1);
    image.Write<uint32_t>(header + 24, data | 3u);
    image.Write<uint32_t>(header + 28, kFileLastBits | 2u | (bytes & 0x03FFFFFCu));
}

// Unlike the vertex header, the index header holds its offset and byte count plain, with no bits
// mixed in.
void WriteIndexHeader(const GuestImage& image, uint32_t header, uint32_t data, uint32_t bytes) {
    image.Write<uint32_t>(header + 0, kIndexKind);
    image.Write<uint32_t>(header + 4, 1);
    image.Write<uint32_t>(header + 24, data);
    image.Write<uint32_t>(header + 28, bytes);
}

// Fills one mesh entry. `data` counts from the start of the file, while `indices` counts from the
// start of the physical part.
void WriteEntry(const GuestImage& image, uint32_t entry, const EntryPlan& plan, uint32_t data, uint32_t indices) {
    // Four consecutive floats make an entry recognisable: seed 10 gives 10, 11, 12, 13.
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(entry + 4 * k, Bits(static_cast<float>(plan.seed + k)));
    image.Write<uint32_t>(entry + model::kEntrySpecialResource, 0xFFFFFFFFu);
    image.Write<uint32_t>(entry + model::kEntrySpecialPackage, 0xFFFFFFFFu);
    // All texture track slots start as 0xFFFFFFFF, like the other index fields here; a plan that
    // wants a real value sets it through its words.
    for (uint32_t k = 0; k < model::kTexturesMost; ++k) {
        image.Write<uint32_t>(entry + model::kEntryTextureTracks + 4 * k, 0xFFFFFFFFu);
    }
    image.Write<uint32_t>(entry + model::kEntryTrack32, 0xFFFFFFFFu);
    WriteIndexHeader(image, entry + model::kEntryIndices, indices, plan.index_bytes);
    image.Write<uint32_t>(entry + model::kEntryAddress, data);
    WriteWords(image, entry, plan.words);
}

}  // namespace

// Builds the file in a private image and copies out exactly file.size bytes, so the caller's
// memory is not touched.
std::vector<uint8_t> ModelFileBytes(const ModelPlan& plan) {
    const GuestImage own;
    const ModelFile file = WriteModelFile(own, kScratch, plan);
    return std::vector<uint8_t>(own.base() + file.address, own.base() + file.address + file.size);
}

std::array<uint32_t, 4> WeightRecord(float x, float y, float z, float w) { return {Bits(x), Bits(y), Bits(z), Bits(w)}; }

// Writes the file at `address` and returns where everything landed. Tests can use the returned
// offsets to find a block without reading the header back.
ModelFile WriteModelFile(const GuestImage& image, uint32_t address, const ModelPlan& plan) {
    ModelFile file;
    file.address = address;
    Cursor c{model::kFileHeaderSize};
    const uint32_t node_bytes = model_part::model::kNodeSize * static_cast<uint32_t>(plan.node_parts.size());
    // The second array becomes the node table when the plan names node parts; otherwise all three
    // are 16-byte placeholders.
    for (uint32_t k = 0; k < 3; ++k) file.arrays[k] = c.Take(k == 1 && node_bytes != 0 ? node_bytes : kArrayBytes);
    file.parts = c.Take(model::kPartSize * static_cast<uint32_t>(plan.parts.size()));
    // Description records first, the physical offsets after (they need S).
    for (const PartPlan& part : plan.parts) {
        PartLayout layout;
        // The layout is pushed at the end of the loop body, so file.part.size() is still the index
        // of the current part here.
        layout.record = file.parts + model::kPartSize * static_cast<uint32_t>(file.part.size());
        // Space follows the entries really present, not the claimed total, which may differ.
        const uint32_t written = static_cast<uint32_t>(part.list0.size() + part.list1.size());
        layout.meshes = c.Take(model::kMeshEntries + model::kEntrySize * written);
        // Entries sit back to back after the mesh header, list0 first and then list1, in one
        // running index. The index offsets and both write loops below rely on this same order.
        for (uint32_t i = 0; i < written; ++i) {
            layout.entries.push_back(layout.meshes + model::kMeshEntries + model::kEntrySize * i);
            layout.entry_data.push_back(c.Take(kEntryDataBytes));
        }
        // A part without weights still gets a weight table, with zero counts. Its counts, records
        // and bones then take 0 bytes each and share one offset.
        const WeightPlan empty;
        const WeightPlan& weights = part.weights ? *part.weights : empty;
        layout.weights = c.Take(model::kWeightTableSize);
        layout.counts = c.Take(4 * static_cast<uint32_t>(weights.counts.size()));
        layout.records = c.Take(model::kWeightRecordSize * static_cast<uint32_t>(weights.records.size()));
        layout.bones = c.Take(4 * static_cast<uint32_t>(weights.bones.size()));
        if (part.source1) layout.source1 = c.Take(model::kSourceData + 4 * static_cast<uint32_t>(part.source1->data.size()));
        if (part.source2) layout.source2 = c.Take(model::kSourceData + 4 * static_cast<uint32_t>(part.source2->data.size()));
        file.part.push_back(std::move(layout));
    }
    // Everything so far is written field by field over zeros; the skeleton
    // and track blocks follow, written in place as the cursor reaches them.
    for (uint32_t i = 0; i < Align(c.at, 16); i += 4) image.Write<uint32_t>(address + i, 0);
    // Take cannot serve here because a block's size is known only once it is written. The writer
    // gets the guest address and returns its byte count, which moves the cursor; the result is the
    // offset within the file.
    const auto place = [&](auto write) {
        const uint32_t start = Align(c.at, 16);
        c.at = start + write(address + start);
        return start;
    };
    if (plan.skeleton) {
        file.skeleton = place([&](uint32_t at) { return skeleton_blocks::WriteSkeletonData(image, at, *plan.skeleton); });
    }
    if (plan.animation) {
        file.animation = place([&](uint32_t at) { return skeleton_blocks::WriteAnimation(image, at, *plan.animation); });
    }
    const track_blocks::BlockPlan empty_block;
    // The order fixes what file.tracks[k] means, and the header fields below read it by the same
    // index. The last block has its own writer.
    const std::optional<track_blocks::BlockPlan>* blocks[5] = {&plan.float4, &plan.float_a, &plan.float_b,
                                                               &plan.tracks32, &plan.tracks208};
    for (uint32_t k = 0; k < 5; ++k) {
        // The float4 block is always referenced: an absent one is empty.
        if (!blocks[k]->has_value() && k != 0) continue;
        const track_blocks::BlockPlan& block = blocks[k]->has_value() ? **blocks[k] : empty_block;
        file.tracks[k] = place([&](uint32_t at) {
            return k == 4 ? track_blocks::WriteBlock352(image, at, block) : track_blocks::WriteBlock(image, at, block);
        });
    }
    // From here the description size is final. Shader and stream offsets are built on it, so
    // nothing may be added to the description part after this point.
    file.description_bytes = Align(c.at, 16);
    for (uint32_t i = c.at; i < file.description_bytes; ++i) image.Write<uint8_t>(address + i, 0);

    // The physical part: every part's three streams, then every entry's
    // index data.
    Cursor p{0};
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        for (uint32_t s = 0; s < 3; ++s) file.part[i].streams[s] = p.Take(plan.parts[i].stream_bytes[s]);
    }
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        for (const auto* list : {&plan.parts[i].list0, &plan.parts[i].list1}) {
            for (const EntryPlan& entry : *list) file.part[i].entry_indices.push_back(p.Take(entry.index_bytes));
        }
    }
    file.physical_bytes = Align(p.at, 16);
    // The shader section is aligned to 32, not 16: 4096 description bytes and 48 physical bytes
    // end at 4144, and the section starts at 4160.
    file.shaders = Align(file.description_bytes + file.physical_bytes, 32);

    // Write the description part.
    const uint32_t S = file.description_bytes;
    image.Write<uint32_t>(address + model::kFileVersion, plan.version);
    image.Write<uint32_t>(address + model::kFileWord4, plan.word4);
    // A node table, when given, decides the node count and plan.nodes is ignored.
    image.Write<uint32_t>(address + model::kFileNodes,
                          plan.node_parts.empty() ? plan.nodes : static_cast<uint32_t>(plan.node_parts.size()));
    // A part_count of zero or more goes in unchecked, so a test can make the header disagree with
    // the parts present.
    image.Write<uint32_t>(address + model::kFilePartCount,
                          plan.part_count >= 0 ? static_cast<uint32_t>(plan.part_count)
                                               : static_cast<uint32_t>(plan.parts.size()));
    image.Write<uint32_t>(address + model::kFileWord16, plan.word16);
    image.Write<uint32_t>(address + model::kFileArray20, file.arrays[0]);
    image.Write<uint32_t>(address + model::kFileArray24, file.arrays[1]);
    image.Write<uint32_t>(address + model::kFileParts, file.parts);
    image.Write<uint32_t>(address + model::kFileArray32, file.arrays[2]);
    image.Write<uint32_t>(address + model::kFileSkeleton, file.skeleton);
    image.Write<uint32_t>(address + model::kFileSkeletonAnimation, file.animation);
    image.Write<uint32_t>(address + model::kFileFloat4Tracks, file.tracks[0]);
    image.Write<uint32_t>(address + model::kFileFloatTracks, file.tracks[1]);
    image.Write<uint32_t>(address + model::kFileFloatTracks2, file.tracks[2]);
    image.Write<uint32_t>(address + model::kFileTracks32, file.tracks[3]);
    image.Write<uint32_t>(address + model::kFileTracks208, file.tracks[4]);
    image.Write<uint32_t>(address + model::kFileDescriptionSize, S);
    image.Write<uint32_t>(address + model::kFilePhysicalSize, file.physical_bytes);
    image.Write<uint32_t>(address + model::kFileShaders, file.shaders);
    image.Write<uint32_t>(address + model::kFileAnimated, plan.animated ? 1u : 0u);
    for (uint32_t k = 0; k < 3; ++k) {
        // The node table occupies this array and must not be covered with filler.
        if (k == 1 && node_bytes != 0) continue;
        // The filler names its own place: array 2 at byte 8 holds 0xA0000208.
        for (uint32_t w = 0; w < kArrayBytes; w += 4) image.Write<uint32_t>(address + file.arrays[k] + w, 0xA0000000u + 0x100u * k + w);
    }
    for (size_t i = 0; i < plan.node_parts.size(); ++i) {
        const uint32_t node = address + file.arrays[1] + model_part::model::kNodeSize * static_cast<uint32_t>(i);
        // Only the part index of a node is set; its other fields stay zero.
        image.Write<uint32_t>(node + model_part::model::kNodePartIndex, static_cast<uint32_t>(plan.node_parts[i]));
    }

    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const PartPlan& part = plan.parts[i];
        const PartLayout& layout = file.part[i];
        const uint32_t record = address + layout.record;
        // The corners of a box from -1 to 1. Bit 0 of k picks the sign of x, bit 1 of y and bit 2
        // of z, so corner 5 (binary 101) is (1, -1, 1), with w 1.
        for (uint32_t k = 0; k < model::kCornerCount; ++k) {
            const uint32_t corner = record + model::kPartCorners + model::kCornerSize * k;
            image.Write<uint32_t>(corner + 0, Bits(k & 1 ? 1.0f : -1.0f));
            image.Write<uint32_t>(corner + 4, Bits(k & 2 ? 1.0f : -1.0f));
            image.Write<uint32_t>(corner + 8, Bits(k & 4 ? 1.0f : -1.0f));
            image.Write<uint32_t>(corner + 12, Bits(1.0f));
        }
        // No terminator is written; a zero after the name comes from the earlier clearing.
        for (uint32_t k = 0; k < part.name.size(); ++k)
            image.Write<uint8_t>(record + k, static_cast<uint8_t>(part.name[k]));
        const uint32_t streams[3] = {model::kPartStream0, model::kPartStream1, model::kPartStream2};
        const uint32_t buffers[3] = {model::kPartBuffer0, model::kPartBuffer1, model::kPartBuffer2};
        const uint32_t datas[3] = {model::kPartData0, model::kPartData1, model::kPartData2};
        for (uint32_t s = 0; s < 3; ++s) {
            image.Write<uint32_t>(record + streams[s] + model::kStreamCode, part.codes[s]);
            image.Write<uint32_t>(record + streams[s] + model::kStreamStride, part.strides[s]);
            image.Write<uint32_t>(record + streams[s] + model::kStreamBytes, part.stream_bytes[s]);
            // The same stream is recorded against two bases: the buffer header takes the offset
            // within the physical part, the data field the offset within the file. With S = 0x1000
            // and a stream at 0x30, the header word is 0x33 and the data field 0x1030.
            WriteVertexHeader(image, record + buffers[s], layout.streams[s], part.stream_bytes[s]);
            image.Write<uint32_t>(record + datas[s], S + layout.streams[s]);
        }
        image.Write<uint32_t>(record + model::kPartMeshes, layout.meshes);
        image.Write<uint32_t>(record + model::kPartSource1, layout.source1);
        image.Write<uint32_t>(record + model::kPartSource2, layout.source2);
        image.Write<uint32_t>(record + model::kPartWeights, layout.weights);
        image.Write<uint32_t>(record + model::kPartKind, part.kind);
        image.Write<uint32_t>(record + model::kPartSampler, part.sampler);

        const uint32_t meshes = address + layout.meshes;
        image.Write<uint32_t>(meshes + model::kMeshTotal, Total(part));
        image.Write<uint32_t>(meshes + model::kMeshList0, static_cast<uint32_t>(part.list0.size()));
        image.Write<uint32_t>(meshes + model::kMeshList1, static_cast<uint32_t>(part.list1.size()));
        // Runs on across both lists without a reset, to match the layout's single index.
        uint32_t e = 0;
        for (const auto* list : {&part.list0, &part.list1}) {
            for (const EntryPlan& entry : *list) {
                const uint32_t data = address + layout.entry_data[e];
                // Filler that names its entry and byte: entry 2 at byte 4 holds 0xE0000204.
                for (uint32_t w = 0; w < kEntryDataBytes; w += 4) image.Write<uint32_t>(data + w, 0xE0000000u + 0x100u * e + w);
                WriteEntry(image, address + layout.entries[e], entry, layout.entry_data[e], layout.entry_indices[e]);
                ++e;
            }
        }

        const WeightPlan empty;
        const WeightPlan& weights = part.weights ? *part.weights : empty;
        const uint32_t table = address + layout.weights;
        // A negative vertex count means one vertex per element of counts.
        image.Write<uint32_t>(table + model::kWeightVertices,
                              weights.vertices >= 0 ? static_cast<uint32_t>(weights.vertices)
                                                    : static_cast<uint32_t>(weights.counts.size()));
        image.Write<uint32_t>(table + model::kWeightCounts, layout.counts);
        image.Write<uint32_t>(table + model::kWeightRecords, layout.records);
        image.Write<uint32_t>(table + model::kWeightBones, layout.bones);
        for (size_t k = 0; k < weights.counts.size(); ++k) image.Write<uint32_t>(address + layout.counts + 4 * static_cast<uint32_t>(k), weights.counts[k]);
        for (size_t k = 0; k < weights.records.size(); ++k) {
            for (uint32_t w = 0; w < 4; ++w) {
                image.Write<uint32_t>(address + layout.records + model::kWeightRecordSize * static_cast<uint32_t>(k) + 4 * w, weights.records[k][w]);
            }
        }
        for (size_t k = 0; k < weights.bones.size(); ++k) image.Write<uint32_t>(address + layout.bones + 4 * static_cast<uint32_t>(k), weights.bones[k]);

        const std::pair<const std::optional<SourcePlan>*, uint32_t> sources[2] = {{&part.source1, layout.source1},
                                                                                  {&part.source2, layout.source2}};
        for (const auto& [source, at] : sources) {
            // An absent source has no space reserved, so nothing may be written for it.
            if (!source->has_value()) continue;
            const SourcePlan& s = **source;
            image.Write<uint32_t>(address + at + model::kSourceVertices, s.vertices);
            image.Write<uint32_t>(address + at + model::kSourceCode, s.code);
            // The byte count comes from the plan, not from data.size(), so the two can be made to
            // differ.
            image.Write<uint32_t>(address + at + model::kSourceBytes, s.computed_bytes);
            for (size_t k = 0; k < s.data.size(); ++k) image.Write<uint32_t>(address + at + model::kSourceData + 4 * static_cast<uint32_t>(k), s.data[k]);
        }
        // Last for this part, so the plan's words replace record fields written above.
        WriteWords(image, record, part.words);
    }
    // The physical part and the shader section.
    for (uint32_t i = 0; i < file.physical_bytes; ++i) image.Write<uint8_t>(address + S + i, PhysicalByte(i));
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const PartPlan& part = plan.parts[i];
        const PartLayout& layout = file.part[i];
        for (size_t w = 0; w < part.stream0_words.size(); ++w)
            image.Write<uint32_t>(address + S + layout.streams[0] + 4 * static_cast<uint32_t>(w), part.stream0_words[w]);
        // Counts entries again in list0, list1 order, as when the index offsets were handed out.
        uint32_t e = 0;
        for (const auto* list : {&part.list0, &part.list1}) {
            for (const EntryPlan& entry : *list) {
                for (size_t n = 0; n < entry.indices.size(); ++n)
                    image.Write<uint16_t>(address + S + layout.entry_indices[e] + 2 * static_cast<uint32_t>(n), entry.indices[n]);
                ++e;
            }
        }
    }
    // Clears the gap that the 32-byte alignment leaves before the shader section.
    for (uint32_t i = S + file.physical_bytes; i < file.shaders; ++i) image.Write<uint8_t>(address + i, 0);
    const uint32_t section = address + file.shaders;
    image.Write<uint32_t>(section + model::kSectionCount, static_cast<uint32_t>(plan.shaders.size()));
    for (uint32_t w = 4; w < model::kSectionEntries; w += 4) image.Write<uint32_t>(section + w, 0);
    uint32_t at = file.shaders + model::kSectionEntries;
    for (size_t k = 0; k < plan.shaders.size(); ++k) {
        const ShaderPlan& shader = plan.shaders[k];
        // Raw shaders go in byte for byte; others are wrapped as a compiled shader file first. The
        // sizes in the head below are those of the result, not of the plan's bytes.
        const auto compiled = [&](const std::vector<uint8_t>& microcode) {
            if (shader.raw) return microcode;
            return CompiledShaderFileOfBytes(microcode);
        };
        const std::vector<uint8_t> vertex = compiled(shader.vertex), pixel = compiled(shader.pixel);
        // Recorded before the cursor moves, so it is the offset of the entry's head. Entries are
        // packed without padding: raw shaders of 48 and 32 bytes put the next head kShaderHeadSize
        // + 80 bytes further on.
        file.shader_entries.push_back(at);
        for (uint32_t w = 0; w < model::kShaderHeadSize; w += 4) image.Write<uint32_t>(address + at + w, 0);
        image.Write<uint32_t>(address + at + model::kShaderHeadVertexSize, static_cast<uint32_t>(vertex.size()));
        image.Write<uint32_t>(address + at + model::kShaderHeadPixelSize, static_cast<uint32_t>(pixel.size()));
        at += model::kShaderHeadSize;
        image.WriteBytes(address + at, vertex);
        at += static_cast<uint32_t>(vertex.size());
        image.WriteBytes(address + at, pixel);
        at += static_cast<uint32_t>(pixel.size());
    }
    // The file ends right after the last pixel shader, with no padding.
    file.size = at;
    // Header overrides come after everything else. They change only the stored words; the returned
    // ModelFile still tells where the blocks really are.
    WriteWords(image, address, plan.header_words);
    return file;
}

// A plan that exercises each optional block once: a plain part and a skinned one, a skeleton with
// an animation, all five track blocks and two shaders.
ModelPlan SmallModel() {
    ModelPlan plan;
    plan.nodes = 2;
    plan.animated = true;

    PartPlan plain;
    // Seeds ten apart keep the entries' four floats from overlapping: 10 to 13, 20 to 23, 30 to 33
    // and, in the skinned part, 40 to 43.
    plain.list0 = {EntryPlan{.seed = 10}, EntryPlan{.seed = 20}};
    plain.list1 = {EntryPlan{.seed = 30}};
    plan.parts.push_back(plain);

    PartPlan skinned;
    skinned.kind = model::kKindSkinned;
    skinned.codes = {4, 5, 7};
    skinned.list0 = {EntryPlan{.seed = 40}};
    WeightPlan weights;
    // The counts 1, 2 and 3 add up to the six records and the six bones. Taken in such runs, the
    // records' x, y and z each sum to 1: the last run has x 0.2 + 0.3 + 0.5. Changing a count
    // means changing records and bones with it.
    weights.counts = {1, 2, 3};
    weights.records = {WeightRecord(1.0f, 1.0f, 1.0f),     WeightRecord(0.25f, 0.5f, 0.75f),
                       WeightRecord(0.75f, 0.5f, 0.25f),   WeightRecord(0.2f, 0.3f, 0.1f),
                       WeightRecord(0.3f, 0.3f, 0.6f),     WeightRecord(0.5f, 0.4f, 0.3f)};
    weights.bones = {0, 0, 1, 0, 1, 1};
    skinned.weights = weights;
    // The sources' codes 5 and 7 repeat the skinned part's second and third stream codes. Each
    // source gets 12 words below, 4 for each of 3 vertices, which is the 48 bytes stated here.
    SourcePlan source1{.vertices = 3, .code = 5, .computed_bytes = 48, .data = {}};
    SourcePlan source2{.vertices = 3, .code = 7, .computed_bytes = 48, .data = {}};
    for (uint32_t k = 0; k < 12; ++k) {
        // Different steps, 0.5 and 0.25, make the two sources differ from the second word on, so a
        // mix-up shows.
        source1.data.push_back(Bits(static_cast<float>(k) * 0.5f));
        source2.data.push_back(Bits(static_cast<float>(k) * 0.25f));
    }
    skinned.source1 = source1;
    skinned.source2 = source2;
    plan.parts.push_back(skinned);

    skeleton_blocks::SkeletonPlan skeleton;
    // Two nodes, matching plan.nodes; the second is a child of node 0, and the animation below
    // drives that child.
    skeleton.nodes = {skeleton_blocks::NodePlan{}, skeleton_blocks::NodePlan{.parent = 0}};
    plan.skeleton = skeleton;
    skeleton_blocks::AnimationPlan animation;
    animation.entries = {skeleton_blocks::EntryPlan{
        .node = 1,
        .channels = {{0, {track_blocks::KeyAt(0.0f, 2, 1.0f), track_blocks::KeyAt(1.0f, 2, 2.0f)}}}}};
    plan.animation = animation;

    // Builds a block with a single track for the given target; the four blocks below share it and
    // differ only in that target.
    const auto one_track = [](uint32_t target) {
        return track_blocks::BlockOf(
            0.0f, 1.0f,
            {track_blocks::CountedTrack({{target, track_blocks::EvenKeys(2, 0.0f, 1.0f, 2)}}, 0.0f, 1.0f)});
    };
    plan.float4 = one_track(0);
    plan.float_a = one_track(0);
    plan.float_b = one_track(0);
    plan.tracks32 = one_track(1);
    plan.tracks208 = track_blocks::BlockOf(0.0f, 1.0f, {track_blocks::TrackPlan{.seed352 = 0x5200}});

    ShaderPlan first, second;
    // The four shaders have different lengths (48, 32, 64, 16), and their bytes are made from
    // shader number, stage and position, so swapped or shifted shaders can be told apart.
    for (uint32_t i = 0; i < 48; ++i) first.vertex.push_back(ShaderByte(0, false, i));
    for (uint32_t i = 0; i < 32; ++i) first.pixel.push_back(ShaderByte(0, true, i));
    for (uint32_t i = 0; i < 64; ++i) second.vertex.push_back(ShaderByte(1, false, i));
    for (uint32_t i = 0; i < 16; ++i) second.pixel.push_back(ShaderByte(1, true, i));
    plan.shaders = {first, second};
    return plan;
}

}  // namespace test_support::model_files
