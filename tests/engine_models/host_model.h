// The load's result written from the model file's description: the
// description and physical blocks a build of the file at `file` into blocks
// at B and D leaves, the weights normalised, computed on host copies of the
// file's bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "records/model.h"
#include "support/guest_image.h"
#include "support/model_files.h"

namespace engine_models_test {

// The title's floats the normalisation reads.
struct Quantisation {
    // The sums start from zero and the last record is taken from one, so both take part as values
    // and are not assumed to be 0 and 1.
    float scale, bias, step, one, zero;  // Fa, Fb, Fc, Fu, Fz
};

// Holds the file's two blocks as big-endian bytes and reaches them by offset. Once Build has
// turned a word into a guest address, the block's base must be subtracted before that word can
// index description again.
class HostModel {
public:
    HostModel(const test_support::GuestImage& image, uint32_t file)
        : S(image.Read<uint32_t>(file + model::kFileDescriptionSize)),
          P(image.Read<uint32_t>(file + model::kFilePhysicalSize)) {
        description.resize(S);
        physical.resize(P);
        for (uint32_t i = 0; i < S; ++i) description[i] = image.Read<uint8_t>(file + i);
        // The physical bytes follow the description directly, so they start at file + S.
        for (uint32_t i = 0; i < P; ++i) physical[i] = image.Read<uint8_t>(file + S + i);
    }

    // Steps 4 to 10 of the build and the load's normalisation.
    void Build(uint32_t B, uint32_t D, const Quantisation& q) {
        const uint32_t count = At(model::kFilePartCount);
        const uint32_t parts = At(model::kFileParts);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t part = parts + model::kPartSize * i;
            // Read before the loop below adds B to this same word, so table stays an offset into
            // description.
            const uint32_t table = At(part + model::kPartWeights);
            for (uint32_t field : {model::kPartMeshes, model::kPartWeights, model::kPartSource1, model::kPartSource2})
                Add(part + field, B);
            for (uint32_t field : {model::kWeightCounts, model::kWeightRecords, model::kWeightBones}) Add(table + field, B);
            for (uint32_t header : {model::kPartBuffer0, model::kPartBuffer1, model::kPartBuffer2}) {
                const uint32_t last = part + header + model::kBufferLastWord;
                // Bits 28 and 29 become 01 and the rest of the word is kept: 0x30000005 turns into
                // 0x10000005.
                Set(last, (At(last) & ~0x30000000u) | 0x10000000u);
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t meshes = At(parts + model::kPartSize * i + model::kPartMeshes) - B;
            for (uint32_t e = 0; e < At(meshes + model::kMeshTotal); ++e)
                Add(meshes + model::kMeshEntries + model::kEntrySize * e + model::kEntryAddress, B);
        }
        // Without parts D is never used, so it may be 0.
        if (count == 0) return;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t part = parts + model::kPartSize * i;
            const bool skinned = At(part + model::kPartKind) == model::kKindSkinned;
            // The data words count from the start of the file, so S comes off before D goes on:
            // with S = 0x1000 and D = 0xA0000000, 0x1040 becomes 0xA0000040.
            Set(part + model::kPartData0, At(part + model::kPartData0) - S + D);
            FixUp(part + model::kPartBuffer0, D);
            // A skinned part keeps its second and third data words and buffer addresses as the
            // file has them, although the first loop has marked all three headers.
            if (!skinned) {
                Set(part + model::kPartData1, At(part + model::kPartData1) - S + D);
                FixUp(part + model::kPartBuffer1, D);
                Set(part + model::kPartData2, At(part + model::kPartData2) - S + D);
                FixUp(part + model::kPartBuffer2, D);
            }
            const uint32_t meshes = At(part + model::kPartMeshes) - B;
            for (uint32_t e = 0; e < At(meshes + model::kMeshTotal); ++e)
                FixUp(meshes + model::kMeshEntries + model::kEntrySize * e + model::kEntryIndices, D);
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t part = parts + model::kPartSize * i;
            if (At(part + model::kPartKind) != model::kKindSkinned) continue;
            const uint32_t table = At(part + model::kPartWeights) - B;
            Normalise(At(table + model::kWeightVertices), At(table + model::kWeightCounts) - B,
                      At(table + model::kWeightRecords) - B, q);
        }
    }

    // One table's normalisation: each vertex's first k - 1 records' first
    // three floats quantised, its last record the complement of their sums;
    // a vertex with no influence skipped.
    void Normalise(uint32_t V, uint32_t counts, uint32_t records, const Quantisation& q) {
        // records runs on across vertices: with counts 2, 0, 1 the first vertex takes records 0
        // and 1, the second none, the third record 2.
        for (uint32_t v = 0; v < V; ++v) {
            const uint32_t k = At(counts + 4 * v);
            if (k == 0) continue;
            float sums[3] = {q.zero, q.zero, q.zero};
            for (uint32_t i = 0; i + 1 < k; ++i, records += model::kWeightRecordSize) {
                for (uint32_t c = 0; c < 3; ++c) {
                    const float value = Quantise(Float(records + 4 * c), q);
                    SetFloat(records + 4 * c, value);
                    // Adds the quantised value, not the one read, so the last record complements
                    // what is stored.
                    sums[c] = sums[c] + value;
                }
            }
            // With k = 1 the loop above does not run and the only record becomes one - zero,
            // whatever it held.
            for (uint32_t c = 0; c < 3; ++c) SetFloat(records + 4 * c, q.one - sums[c]);
            records += model::kWeightRecordSize;
        }
    }

    // trunc(fma(v, Fa, Fb)) as a 32-bit integer toward zero (saturating, a
    // NaN the most negative), taken back as unsigned, times Fc.
    static float Quantise(float v, const Quantisation& q) {
        // fma rounds once; a separate multiply and add could differ in the last bit and break the
        // byte comparison.
        const float t = std::fma(v, q.scale, q.bias);
        int32_t n;
        // The limits are settled before the cast, which is undefined in C++ for a NaN or a value
        // outside int32_t.
        if (std::isnan(t) || t <= -2147483648.0f) {
            n = INT32_MIN;
        } else if (t >= 2147483648.0f) {
            n = INT32_MAX;
        } else {
            n = static_cast<int32_t>(t);
        }
        // A negative n wraps to a large unsigned value: -1 gives 4294967295, which rounds to
        // 4294967296.0f before the multiplication.
        return static_cast<float>(static_cast<uint32_t>(n)) * q.step;
    }

    uint32_t At(uint32_t offset) const {
        return uint32_t{description[offset]} << 24 | uint32_t{description[offset + 1]} << 16 |
               uint32_t{description[offset + 2]} << 8 | description[offset + 3];
    }
    void Set(uint32_t offset, uint32_t word) {
        for (int k = 0; k < 4; ++k) description[offset + k] = static_cast<uint8_t>(word >> (24 - 8 * k));
    }
    float Float(uint32_t offset) const { return std::bit_cast<float>(At(offset)); }
    void SetFloat(uint32_t offset, float value) { Set(offset, std::bit_cast<uint32_t>(value)); }

    uint32_t S, P;
    // Build changes description only; physical stays as the file has it.
    std::vector<uint8_t> description, physical;

private:
    void Add(uint32_t offset, uint32_t block) { Set(offset, At(offset) + block); }
    // The low four bits of the header's first word choose the form. Kind 1 keeps the low two bits
    // of the word at +24 apart from the address, so 0x43 with D = 0xA0000000 gives 0xA0000043;
    // kind 2 moves the whole word; other kinds are left alone.
    void FixUp(uint32_t header, uint32_t D) {
        const uint32_t kind = At(header) & 0xF;
        const uint32_t word = At(header + 24);
        if (kind == 1) Set(header + 24, ((word & ~3u) + D) | (word & 3u));
        if (kind == 2) Set(header + 24, word + D);
    }
};

inline std::vector<uint8_t> Bytes(const test_support::GuestImage& image, uint32_t address, uint32_t size) {
    std::vector<uint8_t> out(size);
    // Counts by index because address + size wraps to 0 for a block ending at the top of guest
    // memory.
    for (uint32_t i = 0; i < size; ++i) out[i] = image.Read<uint8_t>(address + i);
    return out;
}

// The first offset at which two byte strings differ, or -1.
inline int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) return static_cast<int64_t>(i);
    }
    // When one string is a prefix of the other, the shorter length is the answer: 3 for lengths 3
    // and 5.
    return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()));
}

}  // namespace engine_models_test
