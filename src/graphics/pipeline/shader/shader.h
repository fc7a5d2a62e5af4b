// One guest shader: its stage, its microcode, what the one-time analysis found
// in it (with the disassembly text), and the translations made from it, one
// per 64-bit modification key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/pipeline/shader/control_flow.h"
#include "graphics/pipeline/shader/decoded_instructions.h"

namespace kivo::string {
class StringBuffer;
}

namespace kivo::graphics {

class ShaderTranslator;

// Byte orders of the words handed to a shader: host order, or the guest's.
inline constexpr int kByteOrderHost = 1234;
inline constexpr int kByteOrderGuest = 4321;

inline constexpr uint32_t kVertexShader = 0;
inline constexpr uint32_t kPixelShader = 1;

struct TranslationError {
    bool fatal = false;
    std::string message;
};

class Shader {
public:
    struct UsedConstants {
        uint64_t float_used[4] = {};  // bit N = float constant N
        uint32_t loop_used = 0;
        uint32_t bool_used[8] = {};
        uint32_t fetch_used[3] = {};  // fetch constant slots 0-95
        uint32_t float_count = 0;
        bool float_indexed = false;  // read relative to a0 or aL
    };

    struct VertexBinding {
        uint32_t binding_index = 0;
        uint32_t fetch_constant = 0;  // slot 0-95
        uint32_t stride = 0;          // in 32-bit words
        std::vector<DecodedVertexFetch> attributes;
    };

    struct TextureBinding {
        uint64_t binding_index = 0;
        uint32_t fetch_constant = 0;  // 0-31
        DecodedTextureFetch fetch;
    };

    class Translation {
    public:
        Translation(Shader& shader, uint64_t modification) : shader_(&shader), modification_(modification) {}
        virtual ~Translation() = default;
        Translation(const Translation&) = delete;
        Translation& operator=(const Translation&) = delete;

        Shader& shader() const { return *shader_; }
        uint64_t modification() const { return modification_; }
        bool is_valid() const { return valid_; }
        bool is_translated() const { return translated_; }
        const std::vector<TranslationError>& errors() const { return errors_; }
        const std::vector<uint8_t>& binary() const { return binary_; }

    private:
        friend class ShaderTranslator;

        Shader* shader_;
        uint64_t modification_;
        bool valid_ = false;
        bool translated_ = false;
        std::vector<TranslationError> errors_;
        std::vector<uint8_t> binary_;  // the module's 32-bit words, host order
    };

    // Copies word_count words; any byte order other than host order swaps the
    // bytes of each word.
    Shader(uint32_t type, uint64_t microcode_hash, const uint32_t* words, size_t word_count, int byte_order);
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // A new translation of this shader, owned by the caller and not stored.
    virtual Translation* NewTranslation(uint64_t modification);

    // The translation of the modification, made (and stored) when there is
    // none yet; *is_new (when given) tells which.
    Translation* TranslationFor(uint64_t modification, bool* is_new = nullptr);

    // The interpolators a pixel shader reads, given its program-control and
    // context words; *param_gen_interpolator gets the one the parameter
    // generation takes over, or 0xFFFFFFFF.
    uint32_t InterpolatorInputMask(uint32_t program_control, uint32_t context, uint32_t* param_gen_interpolator) const;

    // Reads the microcode once; a second call does nothing.
    void AnalyzeUcode(kivo::string::StringBuffer& text);

    // Writes the microcode (and, once analysed, its disassembly) into the
    // folder; answers the two paths (the text path empty when not written).
    std::pair<std::filesystem::path, std::filesystem::path> DumpUcode(const std::filesystem::path& folder) const;

    uint32_t type() const { return type_; }
    const std::vector<uint32_t>& microcode() const { return microcode_; }
    uint64_t microcode_hash() const { return microcode_hash_; }
    bool is_analyzed() const { return analyzed_; }
    const std::string& disassembly() const { return disassembly_; }
    const std::vector<VertexBinding>& vertex_bindings() const { return vertex_bindings_; }
    const std::vector<TextureBinding>& texture_bindings() const { return texture_bindings_; }
    const UsedConstants& used_constants() const { return used_constants_; }
    const std::set<uint32_t>& label_indices() const { return label_indices_; }
    uint32_t cf_pair_count() const { return cf_pair_count_; }
    uint32_t register_count() const { return register_count_; }
    uint32_t interpolators_written() const { return interpolators_written_; }
    uint32_t pts_components_written() const { return pts_components_written_; }
    uint32_t colors_written() const { return colors_written_; }
    bool registers_indexed() const { return registers_indexed_; }
    bool discards_pixels() const { return discards_pixels_; }
    bool outputs_depth() const { return outputs_depth_; }
    const std::vector<uint16_t>& export_per_cf() const { return export_per_cf_; }
    uint8_t export_data_written() const { return export_data_written_; }
    uint8_t export_data_at_end() const { return export_data_at_end_; }
    const std::set<uint32_t>& export_stream_constants() const { return export_stream_constants_; }
    const std::unordered_map<uint64_t, Translation*>& translations() const { return translations_; }

    // The export data that may be pending when control-flow instruction
    // cf_index starts (0 for an index without an entry).
    uint8_t ExportDataPendingAt(uint32_t cf_index) const {
        return cf_index < export_per_cf_.size() ? static_cast<uint8_t>(export_per_cf_[cf_index]) : 0;
    }

private:
    struct AnalysisState;

    void AnalyzeExec(const DecodedExec& exec, AnalysisState& state);
    void NoteResultWrite(const DecodedResult& result, uint32_t cf_index);
    void NoteOperandRead(const DecodedOperand& operand);
    void NoteRegisterUse(uint32_t index, IndexMode mode);
    void PropagateExports();

    uint32_t type_;
    std::vector<uint32_t> microcode_;
    uint64_t microcode_hash_;
    bool analyzed_ = false;
    std::string disassembly_;
    std::vector<VertexBinding> vertex_bindings_;
    std::vector<TextureBinding> texture_bindings_;
    UsedConstants used_constants_;
    std::set<uint32_t> label_indices_;
    uint32_t cf_pair_count_ = 0;
    uint32_t register_count_ = 0;
    uint32_t interpolators_written_ = 0;
    uint32_t pts_components_written_ = 0;
    uint32_t colors_written_ = 0;
    bool registers_indexed_ = false;
    bool discards_pixels_ = false;
    bool outputs_depth_ = false;
    std::vector<uint16_t> export_per_cf_;
    uint8_t export_data_written_ = 0;
    uint8_t export_data_at_end_ = 0;
    std::set<uint32_t> export_stream_constants_;
    std::unordered_map<uint64_t, Translation*> translations_;
};

}  // namespace kivo::graphics
