// The back-end-independent half of translation: decoding of the microcode
// into records, and the walk of an analysed shader's control-flow program that
// hands each control-flow, ALU and fetch instruction to a virtual operation of
// the back end, collecting the errors it reports.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/pipeline/shader/control_flow.h"
#include "graphics/pipeline/shader/decoded_instructions.h"
#include "graphics/pipeline/shader/shader.h"

namespace kivo::graphics {

class ShaderTranslator {
public:
    ShaderTranslator() = default;
    virtual ~ShaderTranslator() = default;
    ShaderTranslator(const ShaderTranslator&) = delete;
    ShaderTranslator& operator=(const ShaderTranslator&) = delete;

    // Decoding; each output record starts at its initial value.
    static void ParseAluInstruction(const uint32_t words[3], uint32_t stage, DecodedAluInstruction& out);
    // True for a full fetch, whose words the caller then keeps as the last full.
    static bool ParseVertexFetchInstruction(const uint32_t words[3], const uint32_t last_full_words[3],
                                            DecodedVertexFetch& out);
    static void ParseTextureFetchInstruction(const uint32_t words[3], DecodedTextureFetch& out);
    static void ParseAluOperand(const uint32_t words[3], uint32_t operand, uint32_t component_count,
                                DecodedOperand& out);
    static void ParseFetchResult(uint32_t register_index, uint32_t swizzle, bool relative, DecodedResult& out);

    // Translates an analysed shader's translation in place; true when valid.
    bool TranslateAnalyzedShader(Shader::Translation& translation);

    virtual uint64_t DefaultVertexModification(uint32_t indexed_register_count, uint32_t host_vertex_shader_type) {
        (void)indexed_register_count, (void)host_vertex_shader_type;
        return 0;
    }
    virtual uint64_t DefaultPixelModification(uint32_t indexed_register_count) {
        (void)indexed_register_count;
        return 0;
    }

    // What the back end calls when it meets something it can't translate;
    // the translation goes on.
    virtual void EmitTranslationError(const char* message, bool fatal);

protected:
    virtual void Reset();
    virtual uint32_t ModificationRegisterCount() const { return 64; }

    virtual void StartTranslation() {}
    virtual std::vector<uint8_t> CompleteTranslation() { return {}; }
    virtual void PostTranslation() {}

    // Whether the microcode's instructions are walked at all: a back end that
    // emits only the interface and the render back end walks none.
    virtual bool WalksMicrocode() const { return true; }
    virtual void ReviewControlFlow(std::vector<uint64_t> instructions) { (void)instructions; }
    virtual void ProcessLabel(uint32_t cf_index) { (void)cf_index; }
    virtual void ProcessNop(uint32_t cf_index) { (void)cf_index; }
    virtual void EnterControlFlowInstruction(uint32_t cf_index) { (void)cf_index; }
    virtual void LeaveControlFlowInstruction(uint32_t cf_index) { (void)cf_index; }
    virtual void ProcessExecBegin(const DecodedExec& exec) { (void)exec; }
    virtual void ProcessExecEnd(const DecodedExec& exec) { (void)exec; }
    virtual void ProcessLoopStart(const DecodedLoopStart& loop) { (void)loop; }
    virtual void ProcessLoopEnd(const DecodedLoopEnd& loop) { (void)loop; }
    virtual void ProcessCall(const DecodedCall& call) { (void)call; }
    virtual void ProcessReturn(const DecodedReturn& ret) { (void)ret; }
    virtual void ProcessJump(const DecodedJump& jump) { (void)jump; }
    virtual void ProcessAlloc(const DecodedAlloc& alloc, uint8_t export_data_pending) {
        (void)alloc, (void)export_data_pending;
    }
    virtual void ProcessVertexFetchInstruction(const DecodedVertexFetch& fetch) { (void)fetch; }
    virtual void ProcessTextureFetchInstruction(const DecodedTextureFetch& fetch) { (void)fetch; }
    virtual void ProcessAluInstruction(const DecodedAluInstruction& instruction, uint8_t export_data_pending) {
        (void)instruction, (void)export_data_pending;
    }

    // The translation being made, and its shader (valid inside a translation).
    Shader::Translation* translation() const { return translation_; }
    Shader& current_shader() const { return translation_->shader(); }
    uint64_t modification() const { return translation_->modification(); }
    uint32_t register_count() const { return register_count_; }
    uint32_t cf_index() const { return cf_index_; }
    const std::vector<TranslationError>& errors() const { return errors_; }

private:
    void DispatchControlFlowInstruction(uint64_t instruction);
    void WalkExecInstructions(const DecodedExec& exec);

    Shader::Translation* translation_ = nullptr;
    std::vector<TranslationError> errors_;
    uint32_t register_count_ = 0;
    uint32_t cf_index_ = 0;
    uint32_t last_full_vfetch_[3] = {};
};

}  // namespace kivo::graphics
