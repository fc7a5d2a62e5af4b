// What the shader cache keeps: the translator made for the device's
// features, the analysed shaders, the translations (failed ones included),
// the interfaces, the disk records waiting to be asked for, and the disk file
// new results are appended to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_disk_format.h"
#include "graphics/shader_cache/shader_keys.h"
#include "kivo/string_buffer.h"

namespace native {

// The translator's features for the device's: SPIR-V 1.5, the storage buffer
// range, clip and cull distances and demotion as the device offers them.
kivo::graphics::SpirvShaderTranslator::Features TranslatorFeatures(const ShaderFeatures& features);

struct AnalyzedKey {
    ShaderStage stage = ShaderStage::kVertex;
    uint64_t hash = 0;
    bool operator==(const AnalyzedKey&) const = default;
};
struct AnalyzedKeyHash {
    size_t operator()(const AnalyzedKey& key) const {
        return static_cast<size_t>(uint64_t(int64_t(int32_t(static_cast<uint32_t>(key.stage)))) ^ key.hash);
    }
};

struct ShaderCache::State {
    explicit State(const ShaderFeatures& features);
    ~State();

    // The analysed shader object of the microcode, made and analysed once
    // per (stage, hash).
    kivo::graphics::SpirvShader& Analyzed(ShaderStage stage, const uint8_t* microcode, size_t size, uint64_t hash);

    // Appends one record of the payload, sealed with its check, to the disk
    // file; a failed write closes the file for the rest of the run.
    void Append(DiskRecord kind, std::span<const uint8_t> payload);

    // Appends the translation's record when its module passes SpirvValid;
    // a module the validator refuses is used but not written, with a line.
    void AppendTranslation(const TranslationKey& key, const TranslatedShader& shader);

    ShaderFeatures features;
    kivo::graphics::SpirvShaderTranslator translator;
    kivo::string::StringBuffer text;
    bool ucode_logged = false;
    std::unordered_map<TranslationKey, std::unique_ptr<TranslatedShader>, TranslationKeyHash> translations;
    std::unordered_map<InterfaceKey, Interface, InterfaceKeyHash> interfaces;
    std::unordered_map<TranslationKey, WaitingTranslation, TranslationKeyHash> waiting;
    std::FILE* disk_file = nullptr;
    std::unordered_map<AnalyzedKey, std::unique_ptr<kivo::graphics::SpirvShader>, AnalyzedKeyHash> analyzed;
};

}  // namespace native
