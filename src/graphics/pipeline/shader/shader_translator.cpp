// The translation walk: one virtual operation per control-flow instruction and
// per ALU, vertex fetch and texture fetch instruction, in program order.
#include "graphics/pipeline/shader/shader_translator.h"

#include <algorithm>
#include <utility>

#include "graphics/pipeline/shader/gpu_error.h"

namespace kivo::graphics {

// It runs at the start of each translation, before StartTranslation. Zeroing the kept fetch words
// makes a mini fetch that precedes any full fetch decode against zeros instead of the previous
// shader's last full fetch. An override has to call this one to keep that.
void ShaderTranslator::Reset() {
    errors_.clear();
    std::fill(std::begin(last_full_vfetch_), std::end(last_full_vfetch_), 0u);
}

// A null message is stored as an empty string. Reporting an error does not stop the walk; a fatal
// one shows up as valid_ being false at the end.
void ShaderTranslator::EmitTranslationError(const char* message, bool fatal) {
    errors_.push_back(TranslationError{fatal, message ? message : ""});
    LogGpuError("Shader translation {}error: {}", fatal ? "fatal " : "", message ? message : "");
}

bool ShaderTranslator::TranslateAnalyzedShader(Shader::Translation& translation) {
    Shader& shader = translation.shader();
    if (!shader.is_analyzed()) {
        LogGpuError("AnalyzeUcode must be done on the shader before translation");
        return false;
    }
    translation_ = &translation;
    Reset();

    register_count_ = shader.register_count();
    // Relative addressing can reach registers that the analysis could not count, so the
    // modification's count becomes a lower bound: 5 registers found with the default of 64 gives
    // 64.
    if (shader.registers_indexed()) register_count_ = std::max(register_count_, ModificationRegisterCount());

    StartTranslation();

    const std::vector<uint32_t>& microcode = shader.microcode();
    // qel-fix: a translation without a shader body made no main loop to
    // branch into, so walking the instructions crashed on the first exec end.
    const uint32_t cf_count = WalksMicrocode() ? shader.cf_pair_count() * 2 : 0;
    std::vector<uint64_t> instructions;
    instructions.reserve(cf_count);
    for (uint32_t c = 0; c < cf_count; ++c) instructions.push_back(ControlFlowInstructionAt(microcode, c));
    // Runs before the first label or instruction is processed, so the back end can look at the
    // whole program first; the list is empty when the microcode is not walked.
    ReviewControlFlow(instructions);

    const std::set<uint32_t>& labels = shader.label_indices();
    for (uint32_t c = 0; c < cf_count; ++c) {
        cf_index_ = c;
        if (labels.count(c)) ProcessLabel(c);
        EnterControlFlowInstruction(c);
        DispatchControlFlowInstruction(instructions[c]);
        LeaveControlFlowInstruction(c);
    }

    translation.errors_ = std::move(errors_);
    errors_.clear();
    translation.binary_ = CompleteTranslation();
    translation.translated_ = true;
    // Non-fatal errors are kept in the translation but leave it valid.
    translation.valid_ = std::none_of(translation.errors_.begin(), translation.errors_.end(),
                                      [](const TranslationError& error) { return error.fatal; });
    PostTranslation();
    return translation.valid_;
}

void ShaderTranslator::DispatchControlFlowInstruction(uint64_t instruction) {
    switch (ControlFlowOpcodeOf(instruction)) {
        case 0:
            ProcessNop(cf_index_);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 13:
        case 14:
            WalkExecInstructions(DecodeExec(instruction, cf_index_));
            break;
        case 7:
            ProcessLoopStart(DecodeLoopStart(instruction, cf_index_));
            break;
        case 8:
            ProcessLoopEnd(DecodeLoopEnd(instruction, cf_index_));
            break;
        case 9:
            ProcessCall(DecodeCall(instruction, cf_index_));
            break;
        case 10:
            ProcessReturn(DecodedReturn{cf_index_});
            break;
        case 11:
            ProcessJump(DecodeJump(instruction, cf_index_));
            break;
        case 12: {
            const Shader& shader = current_shader();
            ProcessAlloc(DecodeAlloc(instruction, cf_index_, shader.type() == kVertexShader),
                         shader.ExportDataPendingAt(cf_index_));
            break;
        }
        default:
            break;  // 15
    }
}

void ShaderTranslator::WalkExecInstructions(const DecodedExec& exec) {
    ProcessExecBegin(exec);
    const Shader& shader = current_shader();
    // Starts from the export data that can reach this exec. Each ALU instruction is given the mask
    // as it stood before its own writes: with 00001 pending, one that writes index 2 still
    // receives 00001 and the next receives 00101.
    uint8_t pending = shader.ExportDataPendingAt(exec.cf_index);
    // Two bits per instruction, lowest first, of which bit 0 tells fetch from ALU. A sequence of
    // 0100 makes the first instruction ALU (00) and the second a fetch (01).
    uint32_t sequence = exec.sequence;
    for (uint32_t address = exec.address; address < exec.address + exec.count; ++address, sequence >>= 2) {
        // qel-fix: the exec stops where the microcode ends (as the analysis
        // does, which logged it) instead of reading past the words.
        const uint32_t* words = InstructionWords(shader.microcode(), address);
        // Leaving the loop instead of returning lets ProcessExecEnd still match ProcessExecBegin.
        if (!words) break;
        if (sequence & 1) {
            if ((words[0] & 0x1F) == 0) {
                DecodedVertexFetch fetch;
                // The words of a full fetch are kept in a member, so a mini fetch in a later exec
                // can still complete itself from them.
                if (ParseVertexFetchInstruction(words, last_full_vfetch_, fetch)) {
                    std::copy(words, words + 3, last_full_vfetch_);
                }
                ProcessVertexFetchInstruction(fetch);
            } else {
                DecodedTextureFetch fetch;
                ParseTextureFetchInstruction(words, fetch);
                ProcessTextureFetchInstruction(fetch);
            }
        } else {
            DecodedAluInstruction alu;
            ParseAluInstruction(words, shader.type(), alu);
            ProcessAluInstruction(alu, pending);
            // One instruction can write export data through both its vector and its scalar half,
            // so both are added.
            for (const DecodedResult* result : {&alu.vector_result, &alu.scalar_result}) {
                if (result->target == ResultTarget::kExportData && (result->write_mask & 0xF)) {
                    pending |= static_cast<uint8_t>(1u << result->index);
                }
            }
        }
    }
    ProcessExecEnd(exec);
}

}  // namespace kivo::graphics
