// Translated functions: the font's end. Font::Destroy releases the font's
// resources (each face's package and record, each face buffer, then the six
// shader objects under the device lock), frees the font's pages and clears
// the word 0x826C5C00; with the word already 0 it does nothing.
// Font::ReleaseShaders releases the vertex declaration, the vertex shader and
// the four pixel shaders.
//
// The resources' release has no address of its own: it is a step of
// Font::Destroy, whose frame it runs in, and its calls return there.
// Return addresses the title's layout does not fix are chosen inside each
// function (records/font_lifetime.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/font_lifetime.h"
#include "records/strings_font.h"

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace fa = strings_font::part;
namespace fl = font_lifetime;
namespace frames = font_lifetime::frames;
namespace sites = font_lifetime::sites;

using namespace ppc_ops;

static_assert(sf::fn::kFontDestroy == fl::fn::kDestroy && fl::fn::kOwnedPtrReset == 0x82108860u);
static_assert(fl::fn::kFree == 0x825A9B58u && fl::fn::kResourceRelease == 0x822A67B0u);
static_assert(sf::fn::kVirtualFree == 0x82295330u && sf::fn::kLockDevice == 0x8258D8C8u);
static_assert(Built(sf::kFontWord) == sf::kFontWord);

namespace {

// Font::ReleaseResources(r31 font), in Font::Destroy's frame: for each face i
// from 0 to 3, when its record word is not 0, OwnedPtr::Reset of the
// record's package word and the record freed; when its buffer word is not 0,
// VirtualFree(buffer, 0, release). Then Font::ReleaseShaders between
// VideoOutput::LockDevice and UnlockDevice on font +0. The words keep their
// values. r30 i.
void ReleaseResources(PPCContext& ctx, uint8_t* base) {
    for (ctx.r30 = 0; U32(ctx.r30) < fo::kPartCount; ctx.r30 = U32(ctx.r30 + 1)) {  // li r30,0 ... cmplwi r30,4
        const uint32_t word = 4 * U32(ctx.r30);                               // rlwinm r29,r30,2,0,29
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParts + word);              // lwz r3,20(r11)
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r3 = U32(ctx.r3 + fa::kPackage);                              // addi r3,r3,8
            Call(ctx, base, &sub_82108860, sites::kDestroyPackage);           // bl OwnedPtr::Reset
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParts + word);          // lwz r3,20(r11)
            Call(ctx, base, &sub_825A9B58, sites::kDestroyFaceFree);          // bl free
        }
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kBuffers + word);            // lwz r3,40(r11)
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r5 = sf::kRelease;                                            // li r5,0; ori r5,r5,32768
            ctx.r4 = 0;                                                       // li r4,0
            Call(ctx, base, &sub_82295330, sites::kDestroyBufferFree);        // bl VirtualFree
        }
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kVideoOutput);                   // lwz r3,0(r31)
    Call(ctx, base, &sub_8258D8C8, sites::kDestroyLock);                      // bl VideoOutput::LockDevice
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82108A08, sites::kDestroyShaders);                   // bl Font::ReleaseShaders
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kVideoOutput);                   // lwz r3,0(r31)
    Call(ctx, base, &sub_8258D908, sites::kDestroyUnlock);                    // bl VideoOutput::UnlockDevice
}

}  // namespace

// sub_82108A08 Font::ReleaseShaders(r3 font): Resource::Release of the words
// at +16560 (the vertex declaration), +16564 (the vertex shader) and +16568
// to +16580 (the four pixel shaders), in that order; the words keep their
// values. r31 font, r30 the word's offset.
PPC_FUNC_IMPL(__imp__sub_82108A08) {
    guest_frames::Open(ctx, base, frames::kReleaseShaders, frames::kReleaseShadersSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (ctx.r30 = fo::kDeclaration; U32(ctx.r30) < fo::kDeclaration + 4 * fl::kShaderWords;
         ctx.r30 = U32(ctx.r30 + 4)) {                                        // li r30,16560 ... addi r30,r30,4
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + ctx.r30));                        // lwzx r3,r30,r31
        // qel-fix: a shader that did not compile is left 0 by
        // Font::CompileShaders; its release would count down the word at
        // guest 4. A word of 0 is passed over.
        if (U32(ctx.r3) == 0) continue;
        Call(ctx, base, &sub_822A67B0, sites::kReleaseShadersRelease);        // bl Resource::Release
    }
    guest_frames::Close(ctx, base, frames::kReleaseShaders, frames::kReleaseShadersSaved);
}

// sub_82109A40 Font::Destroy(): when the word at 0x826C5C00 holds a font,
// its resources released, its pages released (VirtualFree(font, 0,
// release)) and the word 0; otherwise nothing. r31 font.
PPC_FUNC_IMPL(__imp__sub_82109A40) {
    guest_frames::Open(ctx, base, frames::kDestroy, frames::kDestroySaved);
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    ctx.r31 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));                // lwz r31,23552(r11)
    if (U32(ctx.r31) != 0) {                                                  // cmplwi cr6,r31,0; beq cr6
        ReleaseResources(ctx, base);
        ctx.r5 = sf::kRelease;                                                // li r5,0; ori r5,r5,32768
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82295330, sites::kDestroyFree);                  // bl VirtualFree
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = Lis(sf::kFontWord);                                         // lis r11,-32148
        PPC_STORE_U32(Join(ctx.r11, Low(sf::kFontWord)), U32(ctx.r10));       // stw r10,23552(r11)
    }
    guest_frames::Close(ctx, base, frames::kDestroy, frames::kDestroySaved);
}
