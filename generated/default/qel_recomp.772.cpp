// Translated functions: the graphics library's shader calls in their least
// form (records/shader_objects.h). The header reader gives a compiled
// shader's sizes, the set-ups make the object the renderer reads a shader
// from, the bindings attach the microcode copy. The shader library and the
// engine model build their shaders through them.
#include "qel_pch.h"
#include "records/shader_library.h"
#include "records/shader_objects.h"

namespace so = shader_objects;
namespace sl = shader_library;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The object at r3 of r4 bytes zeroed; r5 = the header record.
void ZeroObject(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    for (ctx.r10 = 0; Low(ctx.r10) + 4 <= Low(ctx.r4); ctx.r10 = Low(ctx.r10 + 4)) {
        PPC_STORE_U32(Low(ctx.r3 + ctx.r10), Low(ctx.r11));
    }
}

// qel-fix: the set-up object carries the creator's reference, as a created
// resource does. With a count of 0 the device's first binding and unbinding
// of the shader (Device::SetVertexShader's AddRef and Release of the one it
// replaces) took it back to 0 and destroyed the library's shader mid-frame.
void HoldCreatorsReference(PPCContext& ctx, uint8_t* base) {
    if (Low(ctx.r4) < so::kReferenceCount + 4) return;
    ctx.r11 = so::kCreatorsReferences;
    PPC_STORE_U32(Low(ctx.r3) + so::kReferenceCount, Low(ctx.r11));
}

// The object's size word from the header record, when the object holds it.
void StoreSize(PPCContext& ctx, uint8_t* base, uint32_t field) {
    if (Low(ctx.r4) < field + 4) return;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r5) + sl::kHeaderMicrocodeSize);
    PPC_STORE_U32(Low(ctx.r3) + field, Low(ctx.r11));
}

}  // namespace

// The shader header reader (0x822A8568): r3 = compiled shader, r4 = the
// 16-byte header record {data, object size, microcode, microcode size}.
PPC_FUNC_IMPL(__imp__sub_822A8568) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + so::kCompiledMicrocodeOffset);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + so::kCompiledMicrocodeSize);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
    ctx.r9 = so::kObjectSize;
    PPC_STORE_U32(Low(ctx.r4) + sl::kHeaderData, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r4) + sl::kHeaderObjectSize, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r4) + sl::kHeaderMicrocode, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r4) + sl::kHeaderMicrocodeSize, Low(ctx.r10));
}

// The vertex shader object set-up (0x822A9FD8): r3 = object, r4 = its size,
// r5 = header record. The object zeroed (not patched, no microcode yet) with
// the creator's reference, the microcode's size at +0x258.
PPC_FUNC_IMPL(__imp__sub_822A9FD8) {
    ZeroObject(ctx, base);
    HoldCreatorsReference(ctx, base);
    StoreSize(ctx, base, so::kVertexMicrocodeSize);
}

// The pixel shader object set-up (0x822A9EA8): the same with the size at
// +0x40.
PPC_FUNC_IMPL(__imp__sub_822A9EA8) {
    ZeroObject(ctx, base);
    HoldCreatorsReference(ctx, base);
    StoreSize(ctx, base, so::kPixelMicrocodeSize);
}

// The vertex shader microcode binding (0x822A8740): r3 = object, r4 =
// microcode. The address at +0x30.
PPC_FUNC_IMPL(__imp__sub_822A8740) { PPC_STORE_U32(Low(ctx.r3) + so::kVertexMicrocode, Low(ctx.r4)); }

// The pixel shader microcode binding (0x822A85B8): the address at +0x18.
PPC_FUNC_IMPL(__imp__sub_822A85B8) { PPC_STORE_U32(Low(ctx.r3) + so::kPixelMicrocode, Low(ctx.r4)); }
