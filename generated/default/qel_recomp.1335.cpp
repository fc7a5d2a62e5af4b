// Translated function: the font object's constructor. It keeps the video
// output, the command list and the renderer the font draws through, has the
// font's shaders compiled under the device lock, starts with no part asked
// for, no part record and no buffer, and fills the colour table the texts'
// colour codes pick from.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/strings_font.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

static_assert(sf::fn::kLockDevice == 0x8258D8C8u && sf::fn::kUnlockDevice == 0x8258D908u);
static_assert(sf::fn::kCompileShaders == 0x821088B8u);

// sub_82109228 Font::Font(font): +0 the video output (the component's slot 7,
// then slot 3); +4 the command list and +8 the renderer (the graphics
// object's slot 8, then slot 1 or 2); under the video output's device lock
// Font::CompileShaders(font); the part bits, the four part records and the
// four buffers 0; colour entries 0 to 5 from the table, 6 to 9 black.
// Returns the font. r31 the font.
PPC_FUNC_IMPL(__imp__sub_82109228) {
    guest_frames::Open(ctx, base, frames::kFontConstruct, frames::kFontConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(fo::kComponentWord);                                        // lis r11,-32153
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(fo::kComponentWord)));            // lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, fo::kComponentSlot, sites::kConstructComponent);  // slot 7
    guest_frames::CallSlot(ctx, base, fo::kVideoOutputSlot, sites::kConstructOutput);   // slot 3
    PPC_STORE_U32(U32(ctx.r31) + fo::kVideoOutput, U32(ctx.r3));              // stw r3,0(r31)
    ctx.r11 = Lis(fo::kGraphicsWord);                                         // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(fo::kGraphicsWord)));             // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, fo::kGraphicsSlot, sites::kConstructGraphicsList);  // slot 8
    guest_frames::CallSlot(ctx, base, fo::kListSlot, sites::kConstructList);  // slot 1
    PPC_STORE_U32(U32(ctx.r31) + fo::kCommandList, U32(ctx.r3));              // stw r3,4(r31)
    ctx.r11 = Lis(fo::kGraphicsWord);                                         // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(fo::kGraphicsWord)));             // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, fo::kGraphicsSlot, sites::kConstructGraphicsRenderer);  // slot 8
    guest_frames::CallSlot(ctx, base, fo::kRendererSlot, sites::kConstructRenderer);  // slot 2
    PPC_STORE_U32(U32(ctx.r31) + fo::kRenderer, U32(ctx.r3));                 // stw r3,8(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kVideoOutput);                   // lwz r3,0(r31)
    Call(ctx, base, &sub_8258D8C8, sites::kConstructLock);                    // bl VideoOutput::LockDevice
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821088B8, sites::kConstructShaders);                 // bl Font::CompileShaders
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kVideoOutput);                   // lwz r3,0(r31)
    Call(ctx, base, &sub_8258D908, sites::kConstructUnlock);                  // bl VideoOutput::UnlockDevice
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fo::kPartBits, U32(ctx.r11));                // stw r11,12(r31)
    for (uint32_t i = 0; i < fo::kPartCount; ++i) {
        PPC_STORE_U32(U32(ctx.r31) + fo::kParts + 4 * i, U32(ctx.r11));       // stw r11,20+4i(r31)
        PPC_STORE_U32(U32(ctx.r31) + fo::kBuffers + 4 * i, U32(ctx.r11));     // stw r11,40+4i(r31)
    }
    ctx.r10 = U32(ctx.r31) + fo::kColours;                                    // addi r10,r31,16528
    for (uint32_t entry = 0; entry < fo::kColourCount; ++entry) {
        for (uint32_t c = 0; c < 3; ++c) {
            ctx.r9 = entry < 6 ? fo::kFirstColours[entry][c] : 0u;            // li r9,value
            PPC_STORE_U8(U32(ctx.r10) + 3 * entry + c, static_cast<uint8_t>(ctx.r9));  // stb r9,3e+c(r10)
        }
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kFontConstruct, frames::kFontConstructSaved);
}
