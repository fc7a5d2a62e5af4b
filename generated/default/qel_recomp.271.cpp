// Translated functions: the light billboards' shaders and vertex ring. Their
// vertex and pixel shaders are compiled from HLSL texts of the title's image at
// start-up and created, with their vertex declaration, under the video
// output's device lock; the ring of billboard vertices changes halves once a
// tick.
#include "base/log.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/billboard_shaders.h"
#include "records/guest_call.h"

namespace bs = billboard_shaders;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Init's frame: the compiler's ninth and tenth arguments at r1 + 0x54 and
// r1 + 0x5C, its two out-words (code, errors) at r1 + 0x60 and r1 + 0x64, the
// locked device at r1 + 0x68.
constexpr uint32_t kFrame = 144;
constexpr uint32_t kNinthArgument = 0x54;
constexpr uint32_t kTenthArgument = 0x5C;
constexpr uint32_t kCodeWord = 0x60;
constexpr uint32_t kErrorWord = 0x64;
constexpr uint32_t kDeviceWord = 0x68;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29); }

// The ring half flipped (1 from 0, 0 from anything else) and the vertices
// used cleared.
void FlipRing(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(bs::kRingHalf);
    ctx.r10 = 0;
    PPC_STORE_U32(bs::kRingUsed, Low(ctx.r10));
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);
    PPC_STORE_U32(bs::kRingHalf, Low(ctx.r11));
}

// The engine's video output, reached through the resolve targets' component:
// its slot 7, then slot 3 of what that answers. r3 = the video output.
void ReachVideoOutput(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(bs::kComponentWord);
    CallSlot(ctx, base, Low(ctx.r3), bs::kComponentSlot, return_address);
    CallSlot(ctx, base, Low(ctx.r3), bs::kVideoOutputSlot, return_address + 0x10);
}

void LockDevice(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ReachVideoOutput(ctx, base, return_address);
    Call(ctx, base, &sub_8258D8C8, return_address + 0x18);
    PPC_STORE_U32(Low(ctx.r1) + kDeviceWord, Low(ctx.r3));
}

void UnlockDevice(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ReachVideoOutput(ctx, base, return_address);
    ctx.r4 = Low(ctx.r1) + kDeviceWord;
    Call(ctx, base, &sub_8258D908, return_address + 0x1C);
}

// One shader: the zero-terminated text whose address is at source_word,
// compiled with the profile, then created with `create` under the device
// lock into shader_word; the code buffer released.
void CompileAndCreate(PPCContext& ctx, uint8_t* base, const char* kind, uint32_t source_word, uint32_t profile,
                      PPCFunc* create, uint32_t shader_word, uint32_t return_base) {
    const uint32_t frame = Low(ctx.r1);
    ctx.r3 = PPC_LOAD_U32(source_word);
    ctx.r11 = ctx.r3;
    while (PPC_LOAD_U8(Low(ctx.r11)) != 0) ctx.r11 = Low(ctx.r11 + 1);
    ctx.r4 = Low(ctx.r11 - ctx.r3);
    ctx.r11 = 0;
    PPC_STORE_U32(frame + kCodeWord, Low(ctx.r11));
    PPC_STORE_U32(frame + kErrorWord, Low(ctx.r11));
    PPC_STORE_U32(frame + kTenthArgument, Low(ctx.r11));
    ctx.r10 = frame + kErrorWord;
    PPC_STORE_U32(frame + kNinthArgument, Low(ctx.r10));
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = bs::kFunctionName;
    ctx.r8 = profile;
    ctx.r9 = 0;
    ctx.r10 = frame + kCodeWord;
    Call(ctx, base, &sub_822B8F10, return_base);
    ctx.r29 = ctx.r3;
    const bool failed = static_cast<int32_t>(Low(ctx.r29)) < 0;
    if (failed) {
        ctx.r3 = PPC_LOAD_U32(frame + kErrorWord);
        if (Low(ctx.r3) != 0) CallSlot(ctx, base, Low(ctx.r3), bs::kBufferRelease, return_base + 0x20);
    }
    ctx.r31 = PPC_LOAD_U32(frame + kCodeWord);
    // qel-fix: a failed compilation (or one that gave no code) has nothing to
    // create a shader from: no shader is created, the word is 0, and a code
    // buffer that came back all the same is released.
    if (failed || Low(ctx.r31) == 0) {
        base::Log(base::LogLevel::kError, "LightBillboards: the {} shader did not compile (status {:08X})", kind,
                  Low(ctx.r29));
        ctx.r11 = 0;
        PPC_STORE_U32(shader_word, Low(ctx.r11));
        if (Low(ctx.r31) != 0) CallSlot(ctx, base, Low(ctx.r31), bs::kBufferRelease, return_base + 0x80);
        return;
    }
    LockDevice(ctx, base, return_base + 0x28);
    CallSlot(ctx, base, Low(ctx.r31), bs::kBufferData, return_base + 0x48);
    Call(ctx, base, create, return_base + 0x4C);
    PPC_STORE_U32(shader_word, Low(ctx.r3));
    UnlockDevice(ctx, base, return_base + 0x54);
    CallSlot(ctx, base, Low(ctx.r31), bs::kBufferRelease, return_base + 0x80);
}

}  // namespace

// LightBillboards::FlipRing (0x8209BD18): no arguments.
PPC_FUNC_IMPL(__imp__sub_8209BD18) { FlipRing(ctx, base); }

// WordPair::Set (0x8209BD40): r3 = record, r4 = first word, r6 = second word;
// r5 is not read.
PPC_FUNC_IMPL(__imp__sub_8209BD40) {
    PPC_STORE_U32(Low(ctx.r3) + bs::kViewCameraPass, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r3) + bs::kViewBucket, Low(ctx.r6));
}

// LightBillboards::Init (0x8209BE88): no arguments. The ring flipped; the
// vertex shader, the pixel shader and the vertex declaration created, each
// under a lock of its own; the glow state value copied from the image.
PPC_FUNC_IMPL(__imp__sub_8209BE88) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    FlipRing(ctx, base);
    CompileAndCreate(ctx, base, "vertex", bs::kVertexSourceWord, bs::kVertexProfile, &sub_822AA018, bs::kVertexShader,
                     0x8209BF14u);
    CompileAndCreate(ctx, base, "pixel", bs::kPixelSourceWord, bs::kPixelProfile, &sub_822A9EE8, bs::kPixelShader,
                     0x8209BFE4u);
    LockDevice(ctx, base, 0x8209C0A0u);
    ctx.r3 = bs::kElementArray;
    Call(ctx, base, &sub_822A8980, 0x8209C0C4u);
    PPC_STORE_U32(bs::kDeclaration, Low(ctx.r3));
    UnlockDevice(ctx, base, 0x8209C0CCu);
    ctx.r11 = PPC_LOAD_U32(bs::kGlowStateSource);
    PPC_STORE_U32(bs::kGlowState, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
