// "shaders.bin" images for the tests: a header for some features and
// records appended one by one (sealed with their checks as the program
// writes them, or raw as damage leaves them), with the little-endian
// patching the corruption cases need, one translation whose value layout the
// cases address by offset, and the smallest module the validator takes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/shader_cache/shader_disk_format.h"
#include "shader_cache/shader_fixtures.h"

namespace shader_cache_test {

inline void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

class DiskImage {
public:
    explicit DiskImage(const native::ShaderFeatures& features = SmallDevice(),
                       uint64_t translator = native::TranslatorIdentity()) {
        const native::ShaderDiskHeader header = native::MakeShaderDiskHeader(features, translator);
        bytes_.assign(header.begin(), header.end());
    }
    // A record of any kind, sealed for the header's translator or another;
    // answers where its payload starts.
    size_t Record(uint32_t kind, const std::vector<uint8_t>& payload) {
        return Record(kind, payload, native::HeaderTranslator(Header()));
    }
    size_t Record(uint32_t kind, const std::vector<uint8_t>& payload, uint64_t translator) {
        const size_t head = bytes_.size();
        const std::vector<uint8_t> record = native::SealRecord(kind, payload, translator);
        bytes_.insert(bytes_.end(), record.begin(), record.end());
        return head + 8;
    }
    // A head of any kind and length, and the bytes after it as given, no
    // check added; answers where those bytes start.
    size_t Raw(uint32_t kind, uint32_t claimed_length, const std::vector<uint8_t>& body) {
        const size_t head = bytes_.size();
        bytes_.resize(head + 8);
        PutLe32(bytes_, head, kind);
        PutLe32(bytes_, head + 4, claimed_length);
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return head + 8;
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    native::ShaderDiskHeader Header() const {
        native::ShaderDiskHeader header{};
        std::memcpy(header.data(), bytes_.data(), header.size());
        return header;
    }
    std::vector<uint8_t> bytes_;
};

// A module's outline: the header (bound 8), OpCapability Shader and
// OpFunctionEnd.
inline std::vector<uint32_t> SmallModule() {
    return {0x07230203, 0x00010500, 0, 8, 0, (2u << 16) | 17, 1, (1u << 16) | 56};
}

// A translation with one of each binding; its value is laid out as the
// offsets below say (into the value, after the 32-byte key, with N = 8).
inline native::TranslatedShader SampleShader() {
    native::TranslatedShader shader;
    shader.stage = native::ShaderStage::kPixel;
    shader.hash = 0x1122334455667788ull;
    shader.spirv = SmallModule();
    shader.float_constants = {0x1, 0x8000000000000000ull, 0x3, 0x4};
    shader.vertex_fetch_constants = {0x5, 0x6, 0x80000000};
    shader.textures = {{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY, true}};
    shader.samplers = {{3, 1, 2, 0, 7}};
    shader.vertex_bindings = {{95, 4}};
    shader.color_targets_written = 0x1;
    return shader;
}
namespace value_at {
inline constexpr size_t kWordCount = 0, kSpirv = 4, kSpirvVersion = 8, kSpirvBound = 16, kSpirvSchema = 20,
                        kSpirvInstruction = 24, kSpirvLastInstruction = 32, kTextureCount = 80, kTextureFetch = 84,
                        kViewType = 88, kBindingFlag = 92, kSamplerCount = 96, kSamplerFetch = 100, kMagFilter = 104,
                        kMinFilter = 108, kMipFilter = 112, kAnisoFilter = 116, kVertexBindingCount = 120,
                        kVertexFetch = 124, kStride = 128, kColorTargets = 132, kEnd = 136;
}

// The smallest fragment shader: its entry point, which returns at once.
inline std::vector<uint32_t> EmptyFragmentShader() {
    return {0x07230203, 0x00010500, 0x00070000, 0x00000005, 0x00000000, 0x00020011, 0x00000001, 0x0003000e,
            0x00000000, 0x00000001, 0x0005000f, 0x00000004, 0x00000001, 0x6e69616d, 0x00000000, 0x00030010,
            0x00000001, 0x00000007, 0x00020013, 0x00000002, 0x00030021, 0x00000003, 0x00000002, 0x00050036,
            0x00000002, 0x00000001, 0x00000000, 0x00000003, 0x000200f8, 0x00000004, 0x000100fd, 0x00010038};
}

inline native::TranslationKey SampleKey() {
    return native::TranslationKey{native::ShaderStage::kPixel, 0x1122334455667788ull, 3, 0xB, 2, true, false};
}

}  // namespace shader_cache_test
