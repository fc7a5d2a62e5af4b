// Translated function: the font's shaders. The caller holds the video
// output's device lock. The vertex declaration is created from the font's
// element array, the vertex shader is compiled from the font's vertex entry
// and created, and each of the four pixel shader entries is compiled and
// created in turn; the six objects go to the font's words +16560 to +16580.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (below).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/billboard_shaders.h"
#include "records/font_shaders.h"
#include "records/primitive_drawer.h"
#include "records/strings_font.h"

namespace fs = font_shaders;
namespace fo = strings_font::font;
namespace pd = primitive_drawer;
namespace bs = billboard_shaders;

using namespace ppc_ops;

namespace {

namespace sites {
inline constexpr uint32_t kDeclaration = fs::kCompileShaders + 0x1C;
inline constexpr uint32_t kVertex = fs::kCompileShaders + 0x20;
inline constexpr uint32_t kPixel = fs::kCompileShaders + 0x90;
// Within one shader's compile and creation.
inline constexpr uint32_t kCompile = 0x30, kErrorRelease = 0x40, kData = 0x50, kCreate = 0x54, kRelease = 0x60;
}  // namespace sites
static_assert(sites::kVertex + sites::kRelease < sites::kPixel && sites::kPixel + sites::kRelease < 0x82108A08u,
              "inside the function, before Font::ReleaseShaders");

uint32_t Frame(const PPCContext& ctx) { return U32(ctx.r1); }

// The entry at r30 compiled with the profile and created with `create` into
// the font's word at +r28 (r31 the font); the code buffer released. r29 the
// code buffer.
void CompileAndCreate(PPCContext& ctx, uint8_t* base, uint32_t profile, PPCFunc* create, const char* kind,
                      uint32_t at) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(Frame(ctx) + fs::kCodeWord, U32(ctx.r11));                  // stw r11,96(r1)
    PPC_STORE_U32(Frame(ctx) + fs::kErrorWord, U32(ctx.r11));                 // stw r11,100(r1)
    PPC_STORE_U32(Frame(ctx) + fs::kTenthArgument, U32(ctx.r11));             // stw r11,92(r1)
    ctx.r10 = U32(ctx.r1 + fs::kErrorWord);                                   // addi r10,r1,100
    PPC_STORE_U32(Frame(ctx) + fs::kNinthArgument, U32(ctx.r10));             // stw r10,84(r1)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + pd::kEntrySource);                   // lwz r3,0(r30)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + pd::kEntryLength);                   // lwz r4,4(r30)
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r7 = pd::kFunctionName;                                               // lis r7; addi r7
    ctx.r8 = profile;                                                         // lis r8; addi r8
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r10 = U32(ctx.r1 + fs::kCodeWord);                                    // addi r10,r1,96
    Call(ctx, base, &sub_822B8F10, at + sites::kCompile);                     // bl D3DXCompileShader
    const uint32_t status = U32(ctx.r3);
    const bool failed = S32(ctx.r3) < 0;                                      // cmpwi r3,0; bge
    if (failed) {
        ctx.r3 = PPC_LOAD_U32(Frame(ctx) + fs::kErrorWord);                   // lwz r3,100(r1)
        if (U32(ctx.r3) != 0)                                                 // cmplwi r3,0; beq
            guest_frames::CallSlot(ctx, base, bs::kBufferRelease, at + sites::kErrorRelease);  // slot 2
    }
    ctx.r29 = PPC_LOAD_U32(Frame(ctx) + fs::kCodeWord);                       // lwz r29,96(r1)
    // qel-fix: the title goes on after a failed compile and asks a code
    // buffer it did not get for its data (slot 3 of the object at guest 0);
    // no shader is created, the font's word is 0 (its release is given 0),
    // one line names the shader, and a code buffer that came back all the
    // same is released.
    if (failed || U32(ctx.r29) == 0) {
        base::Log(base::LogLevel::kError, "Font: the {} shader at 0x{:08X} did not compile (status {:08X})", kind,
                  U32(ctx.r30), status);
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31 + ctx.r28), U32(ctx.r11));
        if (U32(ctx.r29) != 0) {
            ctx.r3 = U32(ctx.r29);
            guest_frames::CallSlot(ctx, base, bs::kBufferRelease, at + sites::kRelease);
        }
        return;
    }
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::CallSlot(ctx, base, bs::kBufferData, at + sites::kData);    // slot 3: the code
    Call(ctx, base, create, at + sites::kCreate);                             // bl Device::Create*Shader
    PPC_STORE_U32(U32(ctx.r31 + ctx.r28), U32(ctx.r3));                       // stwx r3,r28,r31
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::CallSlot(ctx, base, bs::kBufferRelease, at + sites::kRelease);  // slot 2
}

}  // namespace

// sub_821088B8 Font::CompileShaders(r3 font): +16560 = the declaration of
// the font's element array; +16564 = the vertex shader of the vertex entry
// (the function name at 0x82001BCC, the profile at 0x82001BD4); +16568 + 4c
// = the pixel shader of entry c at 0x826C5C04 + 12c (the profile at
// 0x82001BC4), c = 0 to 3. r31 font, r30 the entry, r29 the code buffer,
// r28 the font word's offset.
PPC_FUNC_IMPL(__imp__sub_821088B8) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = Built(fs::kElementArray);                                        // lis r3; addi r3
    Call(ctx, base, &sub_822A8980, sites::kDeclaration);                      // bl Device::CreateVertexDeclaration
    PPC_STORE_U32(U32(ctx.r31) + fo::kDeclaration, U32(ctx.r3));              // stw r3,16560(r31)

    ctx.r30 = fs::kVertexEntry;                                               // lis r30; addi r30
    ctx.r28 = fo::kVertexShader;                                              // li r28,16564
    CompileAndCreate(ctx, base, pd::kVertexProfile, &sub_822AA018, "vertex", sites::kVertex);

    ctx.r30 = fs::kPixelEntries;                                              // lis r30; addi r30
    for (ctx.r28 = fo::kPixelShaders; U32(ctx.r28) < fo::kPixelShaders + 4 * fs::kPixelShaders;
         ctx.r28 = U32(ctx.r28 + 4)) {                                        // li r28,16568 ... addi r28,r28,4
        CompileAndCreate(ctx, base, pd::kPixelProfile, &sub_822A9EE8, "pixel", sites::kPixel);
        ctx.r30 = U32(ctx.r30 + pd::kEntrySize);                              // addi r30,r30,12
    }
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}
