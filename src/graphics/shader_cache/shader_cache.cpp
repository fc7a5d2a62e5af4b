// The shader cache's lookups: analysis once per microcode, the interface of
// a shader pair, and translation once per key, answered from the disk
// records first.
#include "graphics/shader_cache/shader_cache.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "base/hash64.h"
#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/shader_cache/shader_cache_state.h"
#include "graphics/shader_cache/shader_keys.h"

namespace native {
namespace {

using kivo::graphics::Shader;
using kivo::graphics::SpirvShader;

// How often `needle` stands in `text`, each search starting after the
// previous match.
size_t Occurrences(std::string_view text, std::string_view needle) {
    size_t count = 0;
    // The needle must not be empty: an empty one matches where it stands, and the search would
    // never move on.
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Copies what the analysis found into the translated shader, so the result can be used and
// recorded without the SpirvShader. The shader must have been analyzed first. Stage, hash and the
// SPIR-V words are left to the caller.
void FillFromAnalysis(const SpirvShader& shader, TranslatedShader& out) {
    const Shader::UsedConstants& used = shader.used_constants();
    for (size_t i = 0; i < out.float_constants.size(); ++i) out.float_constants[i] = used.float_used[i];
    for (size_t i = 0; i < out.vertex_fetch_constants.size(); ++i) out.vertex_fetch_constants[i] = used.fetch_used[i];
    out.color_targets_written = shader.colors_written();
    // Each list is cleared first, so filling the same object again does not double its entries.
    out.textures.clear();
    for (uint32_t packed : shader.texture_binding_layout()) out.textures.push_back(UnpackTextureBinding(packed));
    out.samplers.clear();
    for (uint32_t packed : shader.sampler_binding_layout()) out.samplers.push_back(UnpackSamplerBinding(packed));
    out.vertex_bindings.clear();
    for (const Shader::VertexBinding& binding : shader.vertex_bindings()) {
        out.vertex_bindings.emplace_back(binding.fetch_constant, binding.stride);
    }
}

// Whether the microcode log names this hash.
bool UcodeLogNames(uint64_t hash) {
    const std::string wanted = FLAGS_native_renderer_log_shader_ucode_storage_().get();
    // Read as hexadecimal, with or without a leading 0x. The empty text is ruled out first, since
    // it would parse as 0 and name a shader whose hash is 0.
    return !wanted.empty() && std::strtoull(wanted.c_str(), nullptr, 16) == hash;
}

}  // namespace

const char* StageName(ShaderStage stage) { return stage == ShaderStage::kVertex ? "vertex" : "pixel"; }

// Bits 0-4 hold the fetch constant, bits 5-6 the dimension and bit 7 the flag: 0xC3 is fetch
// constant 3, a 3D view, flag 1. Dimensions 0 and 1 both become a 2D array view.
ShaderTexture UnpackTextureBinding(uint32_t packed) {
    ShaderTexture texture;
    texture.fetch_constant = packed & 31;
    switch ((packed >> 5) & 3) {
        case 2: texture.view_type = VK_IMAGE_VIEW_TYPE_3D; break;
        case 3: texture.view_type = VK_IMAGE_VIEW_TYPE_CUBE; break;
        default: texture.view_type = VK_IMAGE_VIEW_TYPE_2D_ARRAY; break;
    }
    texture.binding_flag = (packed >> 7) & 1;
    return texture;
}

// From bit 0 up the fields are 5, 2, 2, 2 and 3 bits wide: 0xAA5 is fetch constant 5 with all
// three filters and the anisotropy at 1.
ShaderSampler UnpackSamplerBinding(uint32_t packed) {
    ShaderSampler sampler;
    sampler.fetch_constant = packed & 31;
    sampler.mag_filter = (packed >> 5) & 3;
    sampler.min_filter = (packed >> 7) & 3;
    sampler.mip_filter = (packed >> 9) & 3;
    sampler.aniso_filter = (packed >> 11) & 7;
    return sampler;
}

uint64_t MicrocodeHash(const void* microcode, size_t size) {
    return base::Hash64(std::span(static_cast<const uint8_t*>(microcode), size));
}

kivo::graphics::SpirvShaderTranslator::Features TranslatorFeatures(const ShaderFeatures& features) {
    return kivo::graphics::SpirvShaderTranslator::Features::FromHost(
        features.max_storage_buffer_range, features.clip_distance, features.cull_distance,
        features.demote_to_helper_invocation);
}

ShaderCache::State::State(const ShaderFeatures& shader_features)
    : features(shader_features), translator(TranslatorFeatures(shader_features)) {}

ShaderCache::State::~State() {
    if (disk_file) std::fclose(disk_file);
}

// Answers the analyzed shader for a stage and hash, making it on the first request. The microcode
// is read only then, so the hash must belong to these bytes. GetInterface and Get share the
// result, and the reference outlives later insertions because the map holds a pointer to the
// shader.
SpirvShader& ShaderCache::State::Analyzed(ShaderStage stage, const uint8_t* microcode, size_t size, uint64_t hash) {
    const AnalyzedKey key{stage, hash};
    if (auto found = analyzed.find(key); found != analyzed.end()) return *found->second;

    // Whole words only: a trailing partial word is dropped.
    std::vector<uint32_t> words(size / 4);
    // Copied byte for byte, so the source needs no alignment. The words stay in guest byte order,
    // which the constructor is told.
    if (!words.empty()) std::memcpy(words.data(), microcode, words.size() * 4);
    auto made = std::make_unique<SpirvShader>(
        stage == ShaderStage::kVertex ? kivo::graphics::kVertexShader : kivo::graphics::kPixelShader, hash,
        words.data(), words.size(), kivo::graphics::kByteOrderGuest);
    SpirvShader& shader = *analyzed.emplace(key, std::move(made)).first->second;
    // Has to run before the shader is handed out: the register counts, bindings and disassembly
    // read by the callers come from it.
    shader.AnalyzeUcode(text);

    // The counts search the whole disassembly several times, so they are made only when the line
    // will be logged.
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        const std::string_view disassembly = shader.disassembly();
        base::Log(base::LogLevel::kInfo,
                  "native renderer: analyzed {} shader {:016X}: memexport eM {:02X}, {} stream constants; fetches: {} "
                  "unnormalized, {} getWeights, {} with offsets",
                  StageName(stage), hash, shader.export_data_written(), shader.export_stream_constants().size(),
                  Occurrences(disassembly, "UnnormalizedTextureCoords=true"), Occurrences(disassembly, "getWeights"),
                  Occurrences(disassembly, "OffsetX=") + Occurrences(disassembly, "OffsetY="));
    }
    return shader;
}

ShaderCache::ShaderCache(const ShaderFeatures& features) : state_(std::make_unique<State>(features)) {}

// Defaulted here, where State is a complete type, as the unique_ptr needs to delete it.
ShaderCache::~ShaderCache() = default;

ShaderCache::Interface ShaderCache::GetInterface(const uint8_t* vs_microcode, size_t vs_size, uint64_t vs_hash,
                                                 const uint8_t* ps_microcode, size_t ps_size, uint64_t ps_hash,
                                                 uint32_t program_control, uint32_t context_misc) {
    // Without a pixel shader there is nothing to match up: the default interface is returned,
    // neither kept nor recorded.
    if (!ps_microcode) return Interface{};
    // The two control words are part of the key because ComputeInterface takes them as inputs: the
    // same pair under another program_control is worked out anew.
    const InterfaceKey key{vs_hash, ps_hash, program_control, context_misc};
    if (auto found = state_->interfaces.find(key); found != state_->interfaces.end()) return found->second;

    const SpirvShader& vertex = state_->Analyzed(ShaderStage::kVertex, vs_microcode, vs_size, vs_hash);
    const SpirvShader& pixel = state_->Analyzed(ShaderStage::kPixel, ps_microcode, ps_size, ps_hash);
    InterfaceInputs inputs;
    inputs.program_control = program_control;
    inputs.context_misc = context_misc;
    inputs.pixel_registers_indexed = pixel.registers_indexed();
    inputs.pixel_register_bound = pixel.register_count();
    inputs.vertex_interpolators_written = vertex.interpolators_written();
    const Interface interface = ComputeInterface(inputs);
    state_->interfaces.emplace(key, interface);
    // Reached only when the key was not found, so an interface is appended once, when it is first
    // computed.
    state_->Append(DiskRecord::kInterface, EncodeInterfaceRecord(key, interface));
    return interface;
}

// Looks in the kept translations, then in the disk records still waiting, and only then runs the
// translator. The result stays owned by the cache; null means the translation failed, now or on an
// earlier call.
const TranslatedShader* ShaderCache::Get(ShaderStage stage, const uint8_t* microcode, size_t size, uint64_t hash,
                                         uint32_t register_count, const Interface& interface) {
    State& state = *state_;
    const TranslationKey key = MakeTranslationKey(stage, hash, register_count, interface);
    if (auto found = state.translations.find(key); found != state.translations.end()) {
        // Empty SPIR-V marks a translation that failed before; it answers null without counting or
        // logging the failure again.
        return found->second->spirv.empty() ? nullptr : found->second.get();
    }

    // Done before the disk lookup, so a shader whose module comes from disk is logged too. The
    // mark is set even when the info level is off, after which the flag is not read again.
    if (!state.ucode_logged && UcodeLogNames(hash)) {
        state.ucode_logged = true;
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            const SpirvShader& shader = state.Analyzed(stage, microcode, size, hash);
            base::Log(base::LogLevel::kInfo, "native renderer: shader {:016X}'s microcode:\n{}", hash,
                      shader.disassembly());
        }
    }

    if (auto waiting = state.waiting.find(key); waiting != state.waiting.end()) {
        auto shader = std::make_unique<TranslatedShader>();
        shader->stage = stage;
        shader->hash = hash;
        // qel-fix: a module read back goes to the driver only when its
        // record matches the check written with it. Records are written only
        // for modules the validator took, so words that are still those
        // written need no validation again, which costs several times the
        // translation; words damaged since (even into a module of the right
        // shape, that a driver's compiler may fail on or crash in) never
        // match.
        const bool decoded = waiting->second.Decode(*shader);
        // Erased whether or not it decoded: a good record moves into the translations and a bad
        // one is not tried again. It must follow Decode, because erasing ends the iterator's use.
        state.waiting.erase(waiting);
        if (decoded) {
            ++disk_reuses_;
            return state.translations.emplace(key, std::move(shader)).first->second.get();
        }
        base::Log(base::LogLevel::kWarning, "native renderer: shader disk cache: bad record for {:016X}; translating",
                  hash);
    }

    const bool timed = base::LevelEnabled(base::LogLevel::kInfo);
    const auto started = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    // Counts attempts, so a translation that fails below is included; modules taken from disk are
    // not.
    ++frame_costs.shaders_translated;
    base::Log(base::LogLevel::kDebug, "native renderer: translating {} shader {:016X}, {} bytes, num_reg {}",
              StageName(stage), hash, size, register_count);

    // The entry stays, empty, when the translation fails: the key is not retried.
    auto made = std::make_unique<TranslatedShader>();
    made->stage = stage;
    made->hash = hash;
    TranslatedShader& stored = *state.translations.emplace(key, std::move(made)).first->second;
    SpirvShader& shader = state.Analyzed(stage, microcode, size, hash);
    // Needs the register facts of the analysis, so it can only be worked out after Analyzed.
    const uint64_t modification = ModificationWord(key, shader.registers_indexed(), shader.register_count());
    Shader::Translation& translation = *shader.TranslationFor(modification);

    if (!translation.is_translated()) {
        const bool translated = state.translator.TranslateAnalyzedShader(translation);
        // A false result alone does not end here: a translation that is marked translated but has
        // errors goes on to the validity check, which logs it as invalid. Each kind of failure is
        // counted once.
        if (!translated && !translation.is_translated()) {
            ++translation_failures_;
            base::Log(base::LogLevel::kError, "native renderer: couldn't translate {} shader {:016X}",
                      StageName(stage), hash);
            return nullptr;
        }
    }
    // Returning here leaves the stored SPIR-V empty, which later calls read as failure, and keeps
    // an invalid module out of the disk file.
    if (!translation.is_valid()) {
        ++translation_failures_;
        base::Log(base::LogLevel::kError, "native renderer: {} shader {:016X} is invalid", StageName(stage), hash);
        return nullptr;
    }

    const std::vector<uint8_t>& binary = translation.binary();
    // The translator gives bytes and the cache keeps 32-bit words: 1000 bytes become 250 words.
    stored.spirv.resize(binary.size() / 4);
    if (!stored.spirv.empty()) std::memcpy(stored.spirv.data(), binary.data(), stored.spirv.size() * 4);
    // Must come before AppendTranslation, which records the stored shader with its bindings and
    // constants.
    FillFromAnalysis(shader, stored);
    ++translations_made_;
    state.AppendTranslation(key, stored);
    base::Log(base::LogLevel::kDebug, "native renderer: translated {} shader {:016X}: {} SPIR-V words",
              StageName(stage), hash, stored.spirv.size());
    // Uses the answer taken at the start rather than asking for the level again. Had the level
    // been raised meanwhile, `started` would be the clock's zero and the sum would gain a huge
    // time.
    if (timed) {
        frame_costs.shader_translate_ns +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    }
    return &stored;
}

}  // namespace native
