// What the graphics library's vertex shader load leaves for the draw: how
// many loads ran, the last one's object and declaration, and the microcode
// the last load that wrote new microcode put in place. Loads may come from
// any guest thread, so the records are read and written whole under a lock.
#pragma once

#include <cstdint>
#include <vector>

namespace native {

struct VertexShaderLoadNote {
    uint32_t object = 0;
    uint32_t declaration = 0;
    uint32_t declaration_id = 0;  // the word at declaration +0x30, 0 without one
};

struct LoadedVertexShaderRecord {
    uint32_t object = 0;  // 0 when the last load wrote nothing new
    uint32_t declaration_id = 0;
    std::vector<uint8_t> microcode;
};

uint32_t VertexShaderLoadCount();
VertexShaderLoadNote LastVertexShaderLoad();
LoadedVertexShaderRecord LoadedVertexShader();
// Loads whose microcode would have been read past guest memory or past the
// size of the physical window: their microcode is not kept.
uint32_t RefusedVertexShaderCopies();

// For tests: every record back to its start.
void ResetVertexShaderLoads();

}  // namespace native
