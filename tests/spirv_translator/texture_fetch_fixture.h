// Texture fetches translated in a pixel shader and run on the software
// driver. Interpolators 0-3 reach r0-r3 (r0 the coordinates, r1 the pixel's
// position); the fetches write r4 onwards, and the one ALU instruction after
// them stands in for the shader's output: it stores r4.. of each pixel into
// guest memory, kWordsPerPixel words per pixel.
//
// The images and samplers are bound by the words the shader publishes, so a
// wrong word binds the wrong image (or none) and the run shows it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {

inline constexpr uint32_t kFirstResultRegister = 4;
inline constexpr uint32_t kWordsPerPixel = 16;  // four result registers

// Six fetch constant words of a texture, as the translator reads them.
struct TextureConstant {
    uint32_t width = 1, height = 1, depth = 1;  // depth: layers of a stacked texture
    bool true_3d = false;                       // word 5 dimension 2
    int32_t exp_adjust = 0;                     // word 3 bits 13-18
    int32_t lod_bias_32nds = 0;                 // word 4 bits 12-21
    uint32_t volume_filters = 0;                // word 4 bits 0 (mag) and 1 (min) linear
    bool dimension_1d = false;                  // word 2 holds a 24-bit width

    std::array<uint32_t, 6> Words() const {
        std::array<uint32_t, 6> w{};
        w[0] = 2;
        if (dimension_1d) {
            w[2] = width - 1;
        } else if (true_3d) {
            w[2] = (width - 1) | (height - 1) << 11 | (depth - 1) << 22;
        } else {
            w[2] = (width - 1) | (height - 1) << 13 | (depth - 1) << 26;
        }
        w[3] = (uint32_t(exp_adjust) & 63) << 13;
        w[4] = (uint32_t(lod_bias_32nds) & 0x3FF) << 12 | (volume_filters & 3);
        w[5] = (true_3d ? 2u : 1u) << 9;
        return w;
    }
};

inline void PutTextureConstant(std::vector<uint32_t>& fetch_constants, uint32_t n, const TextureConstant& constant) {
    fetch_constants.resize(192, 0);
    const auto words = constant.Words();
    for (uint32_t k = 0; k < 6; ++k) fetch_constants[6 * n + k] = words[k];
}

// System constants: the four 2-bit sign modes (x first) of fetch constant n,
// and its four 3-bit swizzle selectors.
inline void PutTextureSigns(std::vector<uint32_t>& system_constants, uint32_t n, std::array<uint32_t, 4> modes) {
    system_constants.resize(126, 0);
    uint32_t byte = 0;
    for (uint32_t c = 0; c < 4; ++c) byte |= (modes[c] & 3) << (2 * c);
    uint32_t& word = system_constants[176 / 4 + n / 16 * 4 + n / 4 % 4];
    word = (word & ~(0xFFu << (8 * (n % 4)))) | byte << (8 * (n % 4));
}
inline void PutTextureSwizzle(std::vector<uint32_t>& system_constants, uint32_t n, std::array<uint32_t, 4> selectors) {
    system_constants.resize(126, 0);
    uint32_t bits = 0;
    for (uint32_t c = 0; c < 4; ++c) bits |= (selectors[c] & 7) << (3 * c);
    uint32_t& word = system_constants[208 / 4 + n / 8 * 4 + n / 2 % 4];
    word = (word & ~(0xFFFu << (12 * (n % 2)))) | bits << (12 * (n % 2));
}

// RGBA32F texels as image bytes.
inline std::vector<uint8_t> TexelBytes(const std::vector<Float4>& texels) {
    std::vector<uint8_t> bytes(texels.size() * sizeof(Float4));
    if (!texels.empty()) std::memcpy(bytes.data(), texels.data(), bytes.size());
    return bytes;
}

// An image the test offers for one view of a texture.
struct OfferedImage {
    uint32_t dimension = 1;  // as in the binding words: 1 2D array, 2 3D, 3 cube
    bool is_signed = false;
    FixtureTexture texture;  // set and binding are filled in by the probe
};

// Texels whose value tells where they came from: (x, y, layer, level) plus
// the view's tag: 100 for a signed view, 1000 for a 3D one.
inline float ViewTag(uint32_t dimension, bool is_signed) {
    return (is_signed ? 100.0f : 0.0f) + (dimension == 2 ? 1000.0f : 0.0f);
}
inline Float4 Tag(uint32_t level, uint32_t layer, uint32_t x, uint32_t y, float view = 0.0f) {
    return {float(x) + view, float(y) + view, float(layer) + view, float(level) + view};
}
inline OfferedImage TaggedImage(uint32_t dimension, bool is_signed, uint32_t width, uint32_t height, uint32_t layers,
                                uint32_t levels = 1) {
    OfferedImage image;
    image.dimension = dimension;
    image.is_signed = is_signed;
    FixtureTexture& t = image.texture;
    t.view_type = dimension == 2   ? VK_IMAGE_VIEW_TYPE_3D
                  : dimension == 3 ? VK_IMAGE_VIEW_TYPE_CUBE
                                   : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    t.format = VK_FORMAT_R32G32B32A32_SFLOAT;
    t.width = width;
    t.height = height;
    t.depth = dimension == 2 ? layers : 1;
    t.layers = dimension == 2 ? 1 : layers;
    const float view = ViewTag(dimension, is_signed);
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        const uint32_t l = dimension == 2 ? std::max(layers >> level, 1u) : layers;
        std::vector<Float4> texels;
        for (uint32_t layer = 0; layer < l; ++layer) {
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) texels.push_back(Tag(level, layer, x, y, view));
            }
        }
        t.levels.push_back(TexelBytes(texels));
    }
    return image;
}

// A 2D texture of one texel per view.
inline std::vector<OfferedImage> OneTexel(const Float4& unsigned_texel, const Float4& signed_texel) {
    std::vector<OfferedImage> images;
    for (bool is_signed : {false, true}) {
        OfferedImage image;
        image.is_signed = is_signed;
        image.texture.format = VK_FORMAT_R32G32B32A32_SFLOAT;
        image.texture.levels = {TexelBytes({is_signed ? signed_texel : unsigned_texel})};
        images.push_back(image);
    }
    return images;
}

inline VkSamplerCreateInfo ClampedSampler(VkFilter filter = VK_FILTER_NEAREST,
                                          VkSamplerMipmapMode mip = VK_SAMPLER_MIPMAP_MODE_NEAREST) {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = info.minFilter = filter;
    info.mipmapMode = mip;
    info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.maxLod = 16.0f;
    return info;
}

// The stand-in for the shader's output: r4.. of each pixel into guest memory
// at the pixel's index from r1.xy.
class TextureProbeTranslator : public SpirvShaderTranslator {
public:
    TextureProbeTranslator(const Features& features, uint32_t width) : SpirvShaderTranslator(features), width_(width) {}

protected:
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction&, uint8_t) override {
        EnsureInsertionBlock();
        kivo::graphics::SpirvBuilder& b = *builder();
        kivo::graphics::DecodedOperand position;
        position.index = 1;
        const spv::Id p = LoadOperandVector(position);
        auto whole = [&](uint32_t c) {
            return b.createUnaryOp(spv::OpConvertFToS, type_int(),
                                   b.EmitExtUnary(type_float(), glsl_std_450(), 8 /* Floor */,
                                                  b.createCompositeExtract(p, type_float(), c)));
        };
        const spv::Id index =
            b.createBinOp(spv::OpIAdd, type_int(), whole(0),
                          b.createBinOp(spv::OpIMul, type_int(), whole(1), b.makeIntConstant(int(width_))));
        const spv::Id base = b.createBinOp(spv::OpIMul, type_int(), index, b.makeIntConstant(int(kWordsPerPixel)));
        for (uint32_t r = 0; r < kWordsPerPixel / 4; ++r) {
            kivo::graphics::DecodedOperand result;
            result.index = kFirstResultRegister + r;
            const spv::Id value = LoadOperandVector(result);
            for (uint32_t c = 0; c < 4; ++c) {
                WriteSharedMemoryDword(
                    b.createUnaryOp(spv::OpBitcast, type_uint(), b.createCompositeExtract(value, type_float(), c)),
                    b.createBinOp(spv::OpIAdd, type_int(), base, b.makeIntConstant(int(4 * r + c))), 0);
            }
        }
    }

private:
    uint32_t width_;
};

struct TextureProbe {
    std::vector<mc::Triple> fetches;  // at most five
    uint32_t width = 1, height = 1;
    // Interpolators 2 and 3 (r2, r3): the same at every vertex.
    Float4 r2{}, r3{};
    // r0 at the vertices of the full-screen triangle: at (-1, -1), (3, -1)
    // and (-1, 3) in clip space.
    std::array<Float4, 3> coordinates{};
    std::vector<uint32_t> fetch_constants = std::vector<uint32_t>(192, 0);
    std::vector<uint32_t> system_constants = std::vector<uint32_t>(126, 0);
    std::vector<OfferedImage> images;
    VkSamplerCreateInfo sampler = ClampedSampler();
    SpirvShaderTranslator::Features features = [] {
        SpirvShaderTranslator::Features f;
        f.fragment_stores_and_atomics_ = true;
        return f;
    }();

    // The same coordinates at every pixel.
    void At(const Float4& r0) { coordinates = {r0, r0, r0}; }
};

struct ProbeRun {
    bool ran = false;
    std::string error;
    bool valid = false;
    std::vector<kivo::graphics::TranslationError> errors;
    std::vector<uint32_t> texture_words, sampler_words;
    uint32_t width = 1;
    std::vector<uint32_t> memory;
    SpirvModule module{{}};

    // Register r4 + result of pixel (x, y).
    Float4 Result(uint32_t result = 0, uint32_t x = 0, uint32_t y = 0) const {
        Float4 v{};
        const size_t base = (size_t(y) * width + x) * kWordsPerPixel + 4 * result;
        for (uint32_t c = 0; c < 4; ++c) v[c] = std::bit_cast<float>(memory[base + c]);
        return v;
    }
};

// The program: every fetch, then the output stand-in.
inline std::vector<uint32_t> ProbeProgram(const std::vector<mc::Triple>& fetches) {
    std::vector<mc::Triple> instructions = fetches;
    mc::Alu output;
    output.is_export = true;
    output.vector_dest = 33;  // eM0: the stage may write guest memory
    output.vector_mask = "x";
    output.sources[0] = mc::R(kFirstResultRegister + 3);  // the registers the probe reads
    instructions.push_back(mc::Encode(output));
    const std::string sequence = std::string(fetches.size(), 'f') + "a";
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})}, instructions);
}

inline ProbeRun RunProbe(const TextureProbe& probe) {
    ProbeRun out;
    out.width = probe.width;
    auto shader = AnalyzedShader(ProbeProgram(probe.fetches), kivo::graphics::kPixelShader);
    TextureProbeTranslator translator(probe.features, probe.width);
    const uint64_t modification = 0xF;  // interpolators 0-3
    Shader::Translation& translation = *shader->TranslationFor(modification);
    out.valid = translator.TranslateAnalyzedShader(translation);
    out.errors = translation.errors();
    out.module = SpirvModule::FromBytes(translation.binary());
    out.texture_words = shader->texture_binding_layout();
    out.sampler_words = shader->sampler_binding_layout();
    const Validation validation = Validate(out.module.words());
    if (!validation.ok) {
        out.error = "spirv-val: " + validation.output;
        return out;
    }

    GraphicsDraw draw;
    draw.width = probe.width;
    draw.height = probe.height;
    std::vector<FixtureVertex> vertices;
    const Float4 corners[3] = {{-1.0f, -1.0f, 0.0f, 1.0f}, {3.0f, -1.0f, 0.0f, 1.0f}, {-1.0f, 3.0f, 0.0f, 1.0f}};
    const Float4 positions[3] = {{0.0f, 0.0f, 0.0f, 0.0f},
                                 {2.0f * float(probe.width), 0.0f, 0.0f, 0.0f},
                                 {0.0f, 2.0f * float(probe.height), 0.0f, 0.0f}};
    for (int v = 0; v < 3; ++v) {
        vertices.push_back({corners[v], {probe.coordinates[v], positions[v], probe.r2, probe.r3}});
    }
    std::string log;
    draw.vertex_module = FixtureVertexShader(vertices, &log);
    if (draw.vertex_module.empty()) {
        out.error = "fixture vertex shader: " + log;
        return out;
    }
    draw.fragment_module = out.module.words();
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    draw.guest_memory = {std::vector<uint32_t>(size_t(probe.width) * probe.height * kWordsPerPixel, 0)};
    draw.fetch_constants = probe.fetch_constants;
    draw.system_constants = probe.system_constants;
    for (uint32_t i = 0; i < out.texture_words.size(); ++i) {
        const uint32_t word = out.texture_words[i];
        const uint32_t dimension = (word >> 5) & 3;
        const bool is_signed = (word >> 7) & 1;
        bool found = false;
        for (const OfferedImage& image : probe.images) {
            if (image.dimension != dimension || image.is_signed != is_signed) continue;
            FixtureTexture texture = image.texture;
            texture.set = 3;
            texture.binding = i;
            draw.textures.push_back(std::move(texture));
            found = true;
            break;
        }
        if (!found) {
            out.error = "no image offered for binding word " + std::to_string(word);
            return out;
        }
    }
    for (uint32_t j = 0; j < out.sampler_words.size(); ++j) {
        FixtureSampler sampler;
        sampler.set = 3;
        sampler.binding = uint32_t(out.texture_words.size()) + j;
        sampler.info = probe.sampler;
        draw.samplers.push_back(sampler);
    }
    GraphicsRun run = RunDrawOnLavapipe(draw);
    out.ran = run.ran;
    out.error = run.error;
    if (run.ran) out.memory = run.guest_memory[0];
    return out;
}

}  // namespace spirv_translator_test
