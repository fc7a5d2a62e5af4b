// The one-time analysis of a shader's microcode: where the control-flow
// program ends and which instructions are branch targets, what registers,
// constants, outputs and fetch constants it uses, how memory-export data flows
// through the control flow, and the disassembly text written on the way.
#include <algorithm>
#include <bit>

#include "graphics/pipeline/shader/disassembly_text.h"
#include "graphics/pipeline/shader/dump_shaders_setting.h"
#include "graphics/pipeline/shader/gpu_error.h"
#include "graphics/pipeline/shader/opcode_tables.h"
#include "graphics/pipeline/shader/shader.h"
#include "graphics/pipeline/shader/shader_translator.h"
#include "kivo/string_buffer.h"

namespace kivo::graphics {

// What lives for one analysis only.
struct Shader::AnalysisState {
    kivo::string::StringBuffer& text;
    uint32_t last_full_vfetch[3] = {};
    uint64_t texture_binding_count = 0;
};

namespace {

bool IsTextureStateFetch(uint32_t op) { return op == 24 || op == 25 || op == 26; }

}  // namespace

void Shader::AnalyzeUcode(kivo::string::StringBuffer& text) {
    if (analyzed_) return;

    // Pass one: the program ends where the first instructions begin.
    cf_pair_count_ = static_cast<uint32_t>(microcode_.size() / 3);
    for (uint32_t p = 0; p < cf_pair_count_; ++p) {
        for (uint32_t half = 0; half < 2; ++half) {
            const uint64_t instruction = ControlFlowInstructionAt(microcode_, 2 * p + half);
            const uint32_t opcode = ControlFlowOpcodeOf(instruction);
            if (IsExecOpcode(opcode)) {
                cf_pair_count_ = std::min(cf_pair_count_, DecodeExec(instruction, 0).address);
            } else if (opcode == 7 || opcode == 8 || opcode == 9 || opcode == 11) {
                label_indices_.insert(ControlFlowTarget(instruction));
            }
        }
    }

    // Pass two: the text and what the instructions use.
    text.Reset();
    AnalysisState state{text};
    for (uint32_t p = 0; p < cf_pair_count_; ++p) {
        for (uint32_t half = 0; half < 2; ++half) {
            const uint32_t cf_index = 2 * p + half;
            const uint64_t instruction = ControlFlowInstructionAt(microcode_, cf_index);
            if (label_indices_.count(cf_index)) AppendLabelText(cf_index, text);
            AppendControlFlowPrefix(p, half, text);
            const uint32_t opcode = ControlFlowOpcodeOf(instruction);
            switch (opcode) {
                case 0:
                    AppendNopText(text);
                    break;
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                case 6:
                case 13:
                case 14: {
                    const DecodedExec exec = DecodeExec(instruction, cf_index);
                    AnalyzeExec(exec, state);
                    if (exec.kind == 1) used_constants_.bool_used[exec.bool_index / 32] |= 1u << (exec.bool_index % 32);
                    break;
                }
                case 7: {
                    const DecodedLoopStart loop = DecodeLoopStart(instruction, cf_index);
                    AppendLoopStartText(loop, text);
                    used_constants_.loop_used |= 1u << loop.loop_constant;
                    break;
                }
                case 8: {
                    const DecodedLoopEnd loop = DecodeLoopEnd(instruction, cf_index);
                    AppendLoopEndText(loop, text);
                    used_constants_.loop_used |= 1u << loop.loop_constant;
                    break;
                }
                case 9:
                case 11: {
                    const DecodedBranch branch = opcode == 9 ? DecodedBranch(DecodeCall(instruction, cf_index))
                                                             : DecodedBranch(DecodeJump(instruction, cf_index));
                    if (opcode == 9) {
                        AppendCallText(DecodedCall{branch}, text);
                    } else {
                        AppendJumpText(DecodedJump{branch}, text);
                    }
                    if (branch.kind == 1) {
                        used_constants_.bool_used[branch.bool_index / 32] |= 1u << (branch.bool_index % 32);
                    }
                    break;
                }
                case 10:
                    AppendReturnText(DecodedReturn{cf_index}, text);
                    break;
                case 12:
                    AppendAllocText(DecodeAlloc(instruction, cf_index, type_ == kVertexShader), text);
                    break;
                default:
                    break;  // 15 writes nothing, not even a line end
            }
        }
    }
    disassembly_ = text.to_string();

    if (used_constants_.float_indexed) {
        std::fill(std::begin(used_constants_.float_used), std::end(used_constants_.float_used), ~uint64_t(0));
        used_constants_.float_count = 256;
    } else {
        used_constants_.float_count = 0;
        for (uint64_t bits : used_constants_.float_used) used_constants_.float_count += std::popcount(bits);
    }

    if (!export_per_cf_.empty() && cf_pair_count_) PropagateExports();
    analyzed_ = true;

    const std::string& dump_folder = FLAGS_dump_shaders_storage_();
    if (!dump_folder.empty() && !microcode_.empty()) DumpUcode(dump_folder);
}

void Shader::AnalyzeExec(const DecodedExec& exec, AnalysisState& state) {
    kivo::string::StringBuffer& text = state.text;
    AppendExecText(exec, text);
    uint32_t sequence = exec.sequence;
    for (uint32_t address = exec.address; address < exec.address + exec.count; ++address, sequence >>= 2) {
        const uint32_t* words = InstructionWords(microcode_, address);
        if (!words) {
            // qel-fix: an exec whose instructions run past the end of the
            // microcode stops there instead of reading beyond the words.
            LogGpuError(
                "Shader {:016X}: exec at control-flow instruction {} runs past the end of the microcode "
                "at instruction {}",
                microcode_hash_, exec.cf_index, address);
            break;
        }
        AppendInstructionPrefix(address, sequence & 2, text);

        if (!(sequence & 1)) {
            DecodedAluInstruction alu;
            ShaderTranslator::ParseAluInstruction(words, type_, alu);
            AppendAluText(alu, text);
            if ((alu.vector_op >= 24 && alu.vector_op <= 27) || (ScalarOpcode(alu.scalar_op).flags & kAluKills)) {
                discards_pixels_ = true;
            }
            NoteResultWrite(alu.vector_result, exec.cf_index);
            NoteResultWrite(alu.scalar_result, exec.cf_index);
            for (uint32_t k = 0; k < alu.vector_operand_count; ++k) NoteOperandRead(alu.vector_operands[k]);
            for (uint32_t k = 0; k < alu.scalar_operand_count; ++k) NoteOperandRead(alu.scalar_operands[k]);
            if (alu.vector_result.target == ResultTarget::kExportAddress) {
                const uint32_t stream_constant = alu.ExportStreamConstant();
                if (stream_constant != 0xFFFFFFFFu) {
                    export_stream_constants_.insert(stream_constant);
                } else {
                    LogGpuError(
                        "ShaderTranslator::GatherAluInstructionInformation: Couldn't extract memexport stream "
                        "constant index");
                }
            }
        } else if ((words[0] & 0x1F) == 0) {
            DecodedVertexFetch fetch;
            if (ShaderTranslator::ParseVertexFetchInstruction(words, state.last_full_vfetch, fetch)) {
                std::copy(words, words + 3, state.last_full_vfetch);
            }
            AppendVertexFetchText(fetch, text);
            if (fetch.result.UsedWriteMask()) NoteRegisterUse(fetch.result.index, fetch.result.index_mode);
            if (!fetch.mini) {
                for (uint32_t k = 0; k < fetch.operand_count; ++k) NoteOperandRead(fetch.operands[k]);
            }
            const uint32_t slot = fetch.operands[1].index;
            if (fetch.result.UsedSourceComponents() && slot >= kVertexFetchConstantSlots) {
                // qel-fix: slot 96 is no fetch constant; a binding for it
                // would be one the draw path never feeds (its fetch-used bit
                // is not set either) and one the shader disk cache refuses to
                // read back, so the shader would be translated and appended
                // again on every run.
                LogGpuError(
                    "Shader::AnalyzeExec: vertex fetch from slot {}, past the {} fetch constants; "
                    "no binding",
                    slot, kVertexFetchConstantSlots);
            } else if (fetch.result.UsedSourceComponents()) {
                // qel-fix: a mini fetch reads the slot of the last full fetch
                // (as its decoding and translation do), so it is filed under
                // the decoded slot, not under the bits of its own w0.
                auto binding = std::find_if(vertex_bindings_.begin(), vertex_bindings_.end(),
                                            [slot](const VertexBinding& b) { return b.fetch_constant == slot; });
                if (binding == vertex_bindings_.end()) {
                    VertexBinding added;
                    added.binding_index = static_cast<uint32_t>(vertex_bindings_.size());
                    added.fetch_constant = slot;
                    added.stride = fetch.stride;
                    added.attributes.push_back(fetch);
                    vertex_bindings_.push_back(std::move(added));
                } else {
                    binding->attributes.push_back(fetch);
                }
            }
        } else {
            DecodedTextureFetch fetch;
            ShaderTranslator::ParseTextureFetchInstruction(words, fetch);
            AppendTextureFetchText(fetch, text);
            if (fetch.result.UsedWriteMask()) NoteRegisterUse(fetch.result.index, fetch.result.index_mode);
            for (uint32_t k = 0; k < fetch.operand_count; ++k) NoteOperandRead(fetch.operands[k]);
            // qel-fix: a fetch with an opcode the unit does not have decodes to
            // nothing (opcode 0, no fetch constant) and binds no texture.
            if (fetch.op != 0 && !IsTextureStateFetch(fetch.op)) {
                const uint32_t constant = fetch.operands[1].index;
                TextureBinding added;
                added.fetch_constant = constant;
                auto earlier =
                    std::find_if(texture_bindings_.begin(), texture_bindings_.end(),
                                 [constant](const TextureBinding& b) { return b.fetch_constant == constant; });
                added.binding_index =
                    earlier != texture_bindings_.end() ? earlier->binding_index : state.texture_binding_count++;
                added.fetch = fetch;
                texture_bindings_.push_back(std::move(added));
            }
        }
    }
}

void Shader::NoteRegisterUse(uint32_t index, IndexMode mode) {
    if (mode != IndexMode::kAbsolute) {
        registers_indexed_ = true;
    } else {
        register_count_ = std::max(register_count_, index + 1);
    }
}

void Shader::NoteResultWrite(const DecodedResult& result, uint32_t cf_index) {
    const uint32_t used = result.UsedWriteMask();
    if (!used) return;
    switch (result.target) {
        case ResultTarget::kRegister:
            NoteRegisterUse(result.index, result.index_mode);
            break;
        case ResultTarget::kInterpolator:
            interpolators_written_ |= 1u << result.index;
            break;
        case ResultTarget::kPointSizeEdgeFlagKillVertex:
            pts_components_written_ |= used;
            break;
        case ResultTarget::kExportData:
            export_data_written_ |= static_cast<uint8_t>(1u << result.index);
            if (export_per_cf_.empty()) export_per_cf_.assign(size_t(cf_pair_count_) * 2, 0);
            if (cf_index < export_per_cf_.size())
                export_per_cf_[cf_index] |= static_cast<uint16_t>(1u << (8 + result.index));
            break;
        case ResultTarget::kColor:
            colors_written_ |= 1u << result.index;
            break;
        case ResultTarget::kDepth:
            outputs_depth_ = true;
            break;
        default:
            break;  // position and export address
    }
}

void Shader::NoteOperandRead(const DecodedOperand& operand) {
    switch (operand.source) {
        case OperandSource::kTemporaryRegister:
            NoteRegisterUse(operand.index, operand.index_mode);
            break;
        case OperandSource::kFloatConstant:
            if (operand.index_mode != IndexMode::kAbsolute) {
                used_constants_.float_indexed = true;
            } else {
                used_constants_.float_used[(operand.index / 64) & 3] |= uint64_t(1) << (operand.index % 64);
            }
            break;
        case OperandSource::kVertexFetchConstant:
            // qel-fix: the slot bits can name slot 96 ((31 x 3) + 3), one past
            // the 96 slots; it marks nothing rather than a bit past the mask.
            if (operand.index < kVertexFetchConstantSlots) {
                used_constants_.fetch_used[operand.index / 32] |= 1u << (operand.index % 32);
            }
            break;
        case OperandSource::kTextureFetchConstant:
            break;
    }
}

void Shader::PropagateExports() {
    const uint32_t cf_count = cf_pair_count_ * 2;
    std::vector<uint32_t> pending;
    for (uint32_t c = 0; c < cf_count; ++c) {
        const uint32_t seed_opcode = ControlFlowOpcodeOf(ControlFlowInstructionAt(microcode_, c));
        const uint8_t m = seed_opcode == 9 ? export_data_written_ : static_cast<uint8_t>(export_per_cf_[c] >> 8);
        if (!m) continue;
        auto push = [&](uint32_t successor) {
            if (successor >= cf_count) {
                export_data_at_end_ |= m;
            } else {
                pending.push_back(successor);
            }
        };
        pending.push_back(c);
        bool is_seed = true;
        while (!pending.empty()) {
            const uint32_t x = pending.back();
            pending.pop_back();
            const bool seed = is_seed;
            is_seed = false;
            // qel-fix: an index that already holds all of m is skipped and the
            // walk goes on with what is still on the stack under this mask;
            // ending the walk here left branch successors to the next seed's
            // mask (or to none), so exports pending at a later alloc were lost.
            if ((export_per_cf_[x] & m) == m) continue;
            if (!seed) export_per_cf_[x] |= m;
            const uint64_t instruction = ControlFlowInstructionAt(microcode_, x);
            switch (ControlFlowOpcodeOf(instruction)) {
                case 2:
                    export_data_at_end_ |= m;
                    break;
                case 4:
                case 6:
                case 14:
                    export_data_at_end_ |= m;
                    push(x + 1);
                    break;
                case 7:
                case 8:
                case 9:
                    push(ControlFlowTarget(instruction));
                    push(x + 1);
                    break;
                case 11:
                    push(ControlFlowTarget(instruction));
                    if (!((instruction >> 13) & 1)) push(x + 1);
                    break;
                case 10:
                case 12:
                    break;
                default:
                    push(x + 1);
                    break;
            }
        }
    }
}

}  // namespace kivo::graphics
