// The readable listing of a shader's microcode, one line per control-flow
// instruction, exec instruction and label. Its exact text is an interface:
// the dump files carry it and the shader cache counts substrings in it.
#pragma once

#include <cstdint>

#include "graphics/pipeline/shader/control_flow.h"
#include "graphics/pipeline/shader/decoded_instructions.h"
#include "kivo/string_buffer.h"

namespace kivo::graphics {

void AppendLabelText(uint32_t cf_index, kivo::string::StringBuffer& out);
// "/* ppp.h */ " before control-flow instruction h of triple p.
void AppendControlFlowPrefix(uint32_t pair, uint32_t half, kivo::string::StringBuffer& out);
// "/* iiii   */ " before exec instruction i, with the serialize line.
void AppendInstructionPrefix(uint32_t address, bool serialize, kivo::string::StringBuffer& out);

void AppendResultText(const DecodedResult& result, kivo::string::StringBuffer& out);
void AppendOperandText(const DecodedOperand& operand, kivo::string::StringBuffer& out);
void AppendNopText(kivo::string::StringBuffer& out);
void AppendExecText(const DecodedExec& exec, kivo::string::StringBuffer& out);
void AppendAluText(const DecodedAluInstruction& instruction, kivo::string::StringBuffer& out);
void AppendVertexFetchText(const DecodedVertexFetch& fetch, kivo::string::StringBuffer& out);
void AppendTextureFetchText(const DecodedTextureFetch& fetch, kivo::string::StringBuffer& out);
void AppendLoopStartText(const DecodedLoopStart& loop, kivo::string::StringBuffer& out);
void AppendLoopEndText(const DecodedLoopEnd& loop, kivo::string::StringBuffer& out);
void AppendCallText(const DecodedCall& call, kivo::string::StringBuffer& out);
void AppendReturnText(const DecodedReturn& ret, kivo::string::StringBuffer& out);
void AppendJumpText(const DecodedJump& jump, kivo::string::StringBuffer& out);
void AppendAllocText(const DecodedAlloc& alloc, kivo::string::StringBuffer& out);

}  // namespace kivo::graphics
