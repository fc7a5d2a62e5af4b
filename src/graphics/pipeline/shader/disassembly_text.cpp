/*
 * Writes decoded shader instructions as disassembly text, appending to a buffer the caller owns.
 * The text comes out in the order of the calls: a prefix function leaves its line open, and the
 * function for the instruction then fills and ends it. ALU and fetch lines are put together from
 * shared pieces for the predicate, the result and the operands. Modifiers are mostly printed only
 * where they differ from their default.
 */
#include "graphics/pipeline/shader/disassembly_text.h"

#include <fmt/format.h>

namespace kivo::graphics {
namespace {

using kivo::string::StringBuffer;

// Indexed by component selector, so 0 and 1 must stay at positions 4 and 5, the values of
// kSelectConstantZero and kSelectConstantOne.
constexpr char kComponentLetters[] = "xyzw01";
// The last entry has the value 3, which callers do not print, as it means the filter of the fetch
// constant.
constexpr const char* kFilterNames[4] = {"point", "linear", "basemap", "keep"};
constexpr const char* kAnisoFilterNames[7] = {"disabled", "max1to1",  "max2to1", "max4to1",
                                              "max8to1",  "max16to1", "keep"};

// Null for a format that is not listed; the caller then prints the number.
const char* VertexFormatName(uint32_t format) {
    switch (format) {
        case 6:
            return "FMT_8_8_8_8";
        case 7:
            return "FMT_2_10_10_10";
        case 16:
            return "FMT_10_11_11";
        case 17:
            return "FMT_11_11_10";
        case 25:
            return "FMT_16_16";
        case 26:
            return "FMT_16_16_16_16";
        case 31:
            return "FMT_16_16_FLOAT";
        case 32:
            return "FMT_16_16_16_16_FLOAT";
        case 33:
            return "FMT_32";
        case 34:
            return "FMT_32_32";
        case 35:
            return "FMT_32_32_32_32";
        case 36:
            return "FMT_32_FLOAT";
        case 37:
            return "FMT_32_32_FLOAT";
        case 38:
            return "FMT_32_32_32_32_FLOAT";
        case 57:
            return "FMT_32_32_32_FLOAT";
        default:
            return nullptr;
    }
}

// Formats into a fixed buffer, so one call adds at most 255 characters and cuts off the rest.
// Longer text has to be appended in pieces, as the functions below do.
template <class... Args>
void AppendFormat(StringBuffer& out, fmt::format_string<Args...> format, Args&&... args) {
    char text[256];
    const auto result = fmt::format_to_n(text, sizeof(text) - 1, format, std::forward<Args>(args)...);
    *result.out = '\0';
    out.Append(text);
}

// Six characters: " (p0) ", "(!p0) " or blanks.
const char* PredicatePrefix(bool predicated, bool sense) {
    // The blanks are as wide as the predicates, which keeps the opcodes in one column.
    if (!predicated) return "      ";
    return sense ? " (p0) " : "(!p0) ";
}

// The bound matters: position 6 of the string is its terminator, and larger selectors lie past its
// end.
char ComponentLetter(uint32_t selector) { return selector < 6 ? kComponentLetters[selector] : '?'; }

void AppendIndex(uint32_t index, IndexMode mode, StringBuffer& out) {
    switch (mode) {
        case IndexMode::kAbsolute:
            AppendFormat(out, "{}", index);
            break;
        case IndexMode::kAddressRegister:
            AppendFormat(out, "[{}+a0]", index);
            break;
        case IndexMode::kLoopIndex:
            AppendFormat(out, "[{}+aL]", index);
            break;
    }
}

// A bool constant is shown by the conditional name and the constant, a predicate by the prefix
// with the plain name. A jump on bool constant 5 being false to target 12 reads "cjmp !b5, L12".
void AppendBranchText(const DecodedBranch& branch, const char* name, const char* conditional_name, StringBuffer& out) {
    switch (branch.kind) {
        case 0:
            AppendFormat(out, "      {} ", name);
            break;
        case 1:
            AppendFormat(out, "      {} ", conditional_name);
            if (!branch.condition) out.Append('!');
            AppendFormat(out, "b{}, ", branch.bool_index);
            break;
        default:
            out.Append(branch.condition ? " (p0) " : "(!p0) ");
            AppendFormat(out, "{} ", name);
            break;
    }
    AppendFormat(out, "L{}\n", branch.target);
}

}  // namespace

// Uses the same L number as the branch and loop texts, so a target can be searched for.
void AppendLabelText(uint32_t cf_index, StringBuffer& out) {
    AppendFormat(out, "                label L{}\n", cf_index);
}

// Takes as many columns as the prefix of an ALU or fetch instruction, so both kinds of line start
// their text at the same place.
void AppendControlFlowPrefix(uint32_t pair, uint32_t half, StringBuffer& out) {
    AppendFormat(out, "/* {:4d}.{} */ ", pair, half);
}

void AppendInstructionPrefix(uint32_t address, bool serialize, StringBuffer& out) {
    AppendFormat(out, "/* {:4d}   */ ", address);
    // The blanks after the line break stand in for the address prefix, so the instruction still
    // lines up with its neighbours.
    if (serialize) out.Append("         serialize\n             ");
}

// Only targets that come in several numbered slots print an index; oPos, oPts, eA and oDepth stand
// alone.
void AppendResultText(const DecodedResult& result, StringBuffer& out) {
    bool indexed = false;
    switch (result.target) {
        case ResultTarget::kRegister:
            out.Append('r'), indexed = true;
            break;
        case ResultTarget::kInterpolator:
            out.Append('o'), indexed = true;
            break;
        case ResultTarget::kPosition:
            out.Append("oPos");
            break;
        case ResultTarget::kPointSizeEdgeFlagKillVertex:
            out.Append("oPts");
            break;
        case ResultTarget::kExportAddress:
            out.Append("eA");
            break;
        case ResultTarget::kExportData:
            out.Append("eM"), indexed = true;
            break;
        case ResultTarget::kColor:
            out.Append("oC"), indexed = true;
            break;
        case ResultTarget::kDepth:
            out.Append("oDepth");
            break;
        case ResultTarget::kNone:
            break;
    }
    if (indexed) AppendIndex(result.index, result.index_mode, out);
    // A full write in order needs no suffix. Otherwise each of the four places is shown, with an
    // underscore for one not written: mask 0b0101 gives ".x_z_", and selectors x, y, 1, 0 under a
    // full mask give ".xy10".
    if (result.write_mask == 0xF && result.IsIdentitySwizzle()) return;
    if (result.write_mask == 0) {
        out.Append("._");
        return;
    }
    out.Append('.');
    for (uint32_t i = 0; i < 4; ++i)
        out.Append((result.write_mask >> i) & 1 ? ComponentLetter(result.components[i]) : '_');
}

// The parts go from sign to register letter, absolute mark, index and swizzle, as in
// "-c_abs[12].x". Fetch constants have no letter here, since the fetch functions print them as vf
// and tf.
void AppendOperandText(const DecodedOperand& operand, StringBuffer& out) {
    if (operand.negate) out.Append('-');
    if (operand.source == OperandSource::kTemporaryRegister) out.Append('r');
    if (operand.source == OperandSource::kFloatConstant) out.Append('c');
    if (operand.absolute) out.Append("_abs");
    // A plain index would run into the mark as "c_abs12", so it gets brackets; relative indices
    // bring their own.
    if (operand.index_mode == IndexMode::kAbsolute && operand.absolute) {
        AppendFormat(out, "[{}]", operand.index);
    } else {
        AppendIndex(operand.index, operand.index_mode, out);
    }
    // The identity needs four components, so an operand with one or two always shows its swizzle.
    if (operand.IsIdentitySwizzle()) return;
    out.Append('.');
    for (uint32_t i = 0; i < operand.component_count && i < 4; ++i) out.Append(ComponentLetter(operand.components[i]));
}

void AppendNopText(StringBuffer& out) { out.Append("      cnop\n"); }

void AppendExecText(const DecodedExec& exec, StringBuffer& out) {
    switch (exec.kind) {
        case 0:
            AppendFormat(out, "      {}", exec.name);
            break;
        case 1:
            AppendFormat(out, "      {} {}b{}", exec.name, exec.condition ? "" : "!", exec.bool_index);
            break;
        default:
            out.Append(exec.condition ? " (p0) " : "(!p0) ");
            out.Append(exec.name);
            break;
    }
    if (exec.yields) {
        // The comma separates the bool constant from the attribute; the other kinds have no
        // argument before it.
        if (exec.kind == 1) out.Append(',');
        out.Append(" Yield=true");
    }
    // Written as a trailing comment, so it has to come after every other part of the line.
    if (!exec.predicate_clean) out.Append("    // PredicateClean=false");
    out.Append('\n');
}

// Prints one or two lines: the vector half, then the scalar half marked with a plus sign. A half
// that does nothing is left out, and two such halves become a single nop.
void AppendAluText(const DecodedAluInstruction& instruction, StringBuffer& out) {
    const char* predicate = PredicatePrefix(instruction.predicated, instruction.predicate_sense);
    const bool vector_nop = instruction.IsVectorPartNop();
    const bool scalar_nop = instruction.IsScalarPartNop();
    if (vector_nop && scalar_nop) {
        AppendFormat(out, "   {}nop\n", predicate);
        return;
    }
    if (!vector_nop) {
        AppendFormat(out, "   {}{}", predicate, instruction.vector_op_name);
        if (instruction.vector_result.saturate) out.Append("_sat");
        out.Append(' ');
        AppendResultText(instruction.vector_result, out);
        for (uint32_t k = 0; k < instruction.vector_operand_count; ++k) {
            out.Append(", ");
            AppendOperandText(instruction.vector_operands[k], out);
        }
        out.Append('\n');
    }
    if (!scalar_nop) {
        // Without a vector line the address prefix is still open on this line, so a short indent
        // is enough. After one, a new line has begun and the indent must cover the prefix's width
        // as well.
        out.Append(vector_nop ? "   " : "              + ");
        // Repeated on the scalar line, as the predicate holds for both halves.
        out.Append(predicate);
        out.Append(instruction.scalar_op_name);
        if (instruction.scalar_result.saturate) out.Append("_sat");
        out.Append(' ');
        AppendResultText(instruction.scalar_result, out);
        for (uint32_t k = 0; k < instruction.scalar_operand_count; ++k) {
            out.Append(", ");
            AppendOperandText(instruction.scalar_operands[k], out);
        }
        out.Append('\n');
    }
}

void AppendVertexFetchText(const DecodedVertexFetch& fetch, StringBuffer& out) {
    AppendFormat(out, "   {}{} ", PredicatePrefix(fetch.predicated, fetch.predicate_sense), fetch.op_name);
    AppendResultText(fetch.result, out);
    // Slots are numbered from the top: slot 0 prints as vf95, slot 95 as vf0 and slot 96 as vf-1.
    // A mini fetch shows neither address register, slot nor stride.
    if (!fetch.mini) {
        out.Append(", ");
        AppendOperandText(fetch.operands[0], out);
        // Signed: a slot past 95 (bits 25-26 of 3 in the last group) prints
        // below zero rather than as a huge number.
        AppendFormat(out, ", vf{}", 95 - static_cast<int32_t>(fetch.operands[1].index));
        if (fetch.round_index) out.Append(", RoundIndex=true");
    }
    if (fetch.exp_adjust) AppendFormat(out, ", ExpAdjust={}", fetch.exp_adjust);
    if (fetch.offset) AppendFormat(out, ", Offset={}", fetch.offset);
    if (fetch.format) {
        // A format without a name in the table prints its number.
        if (const char* name = VertexFormatName(fetch.format)) {
            AppendFormat(out, ", DataFormat={}", name);
        } else {
            AppendFormat(out, ", DataFormat={}", fetch.format);
        }
    }
    if (!fetch.mini && fetch.stride) AppendFormat(out, ", Stride={}", fetch.stride);
    if (fetch.is_signed) out.Append(", Signed=true");
    if (fetch.is_integer) out.Append(", NumFormat=integer");
    // The field holds the count less one: 3 prints as 4, and 0, a count of one, prints nothing.
    if (fetch.prefetch_count_minus_one) AppendFormat(out, ", PrefetchCount={}", fetch.prefetch_count_minus_one + 1);
    out.Append('\n');
}

void AppendTextureFetchText(const DecodedTextureFetch& fetch, StringBuffer& out) {
    // The opcode name may be null, which fmt does not accept as a string, so an empty one takes
    // its place.
    AppendFormat(out, "   {}{} ", PredicatePrefix(fetch.predicated, fetch.predicate_sense),
                 fetch.op_name ? fetch.op_name : "");
    // A fetch without a result prints only its coordinate operand and no texture constant.
    if (fetch.result.target != ResultTarget::kNone) {
        AppendResultText(fetch.result, out);
        out.Append(", ");
        AppendOperandText(fetch.operands[0], out);
        if (fetch.operand_count > 1) AppendFormat(out, ", tf{}", fetch.operands[1].index);
    } else {
        AppendOperandText(fetch.operands[0], out);
    }
    if (!fetch.fetch_valid_only) out.Append(", FetchValidOnly=false");
    if (fetch.unnormalized_coordinates) out.Append(", UnnormalizedTextureCoords=true");
    // The value 3 leaves the choice to the fetch constant, so a filter appears only where the
    // instruction overrides it.
    if (fetch.mag_filter != 3) AppendFormat(out, ", MagFilter={}", kFilterNames[fetch.mag_filter & 3]);
    if (fetch.min_filter != 3) AppendFormat(out, ", MinFilter={}", kFilterNames[fetch.min_filter & 3]);
    if (fetch.mip_filter != 3) AppendFormat(out, ", MipFilter={}", kFilterNames[fetch.mip_filter & 3]);
    // Here 7 is the value for the fetch constant's own setting; the remainder keeps the index
    // inside the seven names.
    if (fetch.aniso_filter != 7) AppendFormat(out, ", AnisoFilter={}", kAnisoFilterNames[fetch.aniso_filter % 7]);
    if (fetch.vol_mag_filter != 3) AppendFormat(out, ", VolMagFilter={}", kFilterNames[fetch.vol_mag_filter & 3]);
    if (fetch.vol_min_filter != 3) AppendFormat(out, ", VolMinFilter={}", kFilterNames[fetch.vol_min_filter & 3]);
    if (!fetch.use_computed_lod) out.Append(", UseComputedLOD=false");
    if (fetch.use_register_lod) out.Append(", UseRegisterLOD=true");
    if (fetch.use_register_gradients) out.Append(", UseRegisterGradients=true");
    if (fetch.lod_bias != 0.0f) AppendFormat(out, ", LODBias={:g}", fetch.lod_bias);
    if (fetch.offset_x != 0.0f) AppendFormat(out, ", OffsetX={:g}", fetch.offset_x);
    // Offsets along axes the dimension lacks are not shown: y needs at least 2D, z needs 3D or
    // cube.
    if (fetch.offset_y != 0.0f && fetch.dimension >= 1) AppendFormat(out, ", OffsetY={:g}", fetch.offset_y);
    if (fetch.offset_z != 0.0f && fetch.dimension >= 2) AppendFormat(out, ", OffsetZ={:g}", fetch.offset_z);
    out.Append('\n');
}

void AppendLoopStartText(const DecodedLoopStart& loop, StringBuffer& out) {
    AppendFormat(out, "      loop i{}, L{}", loop.loop_constant, loop.skip_address);
    if (loop.repeat) out.Append(", Repeat=true");
    out.Append('\n');
}

void AppendLoopEndText(const DecodedLoopEnd& loop, StringBuffer& out) {
    // The condition shows only for a predicated break; otherwise the prefix is blank.
    out.Append(PredicatePrefix(loop.predicated_break, loop.condition));
    AppendFormat(out, "endloop i{}, L{}\n", loop.loop_constant, loop.body_address);
}

// The second name is used only when a bool constant decides; a predicated call stays "call" after
// its prefix.
void AppendCallText(const DecodedCall& call, StringBuffer& out) { AppendBranchText(call, "call", "ccall", out); }
void AppendJumpText(const DecodedJump& jump, StringBuffer& out) { AppendBranchText(jump, "jmp", "cjmp", out); }
void AppendReturnText(const DecodedReturn&, StringBuffer& out) { out.Append("      ret\n"); }

void AppendAllocText(const DecodedAlloc& alloc, StringBuffer& out) {
    out.Append("      alloc ");
    switch (alloc.kind) {
        case 1:
            out.Append("position");
            break;
        case 2:
            // Kind 2 is one encoding for both stages, so the name depends on which shader is being
            // printed.
            out.Append(alloc.vertex_shader ? "interpolators" : "colors");
            break;
        case 3:
            // Only a memory export prints its size.
            AppendFormat(out, "export = {}", alloc.size);
            break;
        default:
            break;
    }
    out.Append('\n');
}

}  // namespace kivo::graphics
