// Translated functions: the font's faces asked for and received. Font::Load
// makes a face record and a buffer for each wanted face not yet asked for
// and asks the archive for the face's resource; the completion, on the
// archive's streaming thread, finds the glyph table, loads the texture into
// a resource package, keeps the texture's size and publishes the face by its
// loaded word (release order; Font::IsLoaded reads it with acquire order).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, and the completion's own address likewise
// (records/font_lifetime.h).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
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

static_assert(sf::fn::kFontLoad == fl::fn::kLoad && sf::fn::kPackedEntry == 0x82294730u);
static_assert(fl::fn::kOperatorNew == 0x825A6880u && fl::fn::kPackageConstruct == 0x82596E68u);
static_assert(fl::fn::kPackageLoad == 0x82596F68u && fl::fn::kResourceAt == 0x82597118u);
static_assert(fl::fn::kLevelDesc == 0x822A4F60u && fl::fn::kFaceLoaded == 0x82109528u);
static_assert(Built(sf::data::kFontResources) == sf::data::kFontResources);

// Whether a glyph table at `table` (its cell size, then a map entry for every
// code unit) lies wholly in the resource of `size` bytes at `buffer`.
static bool GlyphTableInside(uint32_t table, uint32_t buffer, uint32_t size) {
    return table >= buffer && uint64_t{table} + fl::kGlyphTableBytes <= uint64_t{buffer} + size;
}

// sub_82109498 Font::Load(r3 font, r4 mask): the part bits ored with the
// mask; for each face i from 0 to 3 in the mask whose buffer word is 0: a
// 28-byte face record from operator new into the face word, a buffer of the
// resource's size from VirtualAlloc(0, size, commit, 4) into the buffer
// word, the face's loaded word 0, and the resource asked for with the
// completion and the face. r31 font, r30 mask, r29 i, r28 the face, r27 the
// resource id.
PPC_FUNC_IMPL(__imp__sub_82109498) {
    guest_frames::Open(ctx, base, frames::kLoad, frames::kLoadSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kPartBits);                     // lwz r11,12(r31)
    ctx.r11 = U32(ctx.r11) | U32(ctx.r30);                                    // or r11,r11,r30
    PPC_STORE_U32(U32(ctx.r31) + fo::kPartBits, U32(ctx.r11));                // stw r11,12(r31)
    for (ctx.r29 = 0; U32(ctx.r29) < fo::kPartCount; ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 ... cmplwi r29,4
        ctx.r11 = 1u << U32(ctx.r29);                                         // li r11,1; slw r11,r11,r29
        if ((U32(ctx.r11) & U32(ctx.r30)) == 0) continue;                     // and. r11,r11,r30; beq
        const uint32_t word = 4 * U32(ctx.r29);                               // rlwinm r26,r29,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kBuffers + word);           // lwz r11,40(r10)
        if (U32(ctx.r11) != 0) continue;                                      // cmplwi cr6,r11,0; bne cr6
        ctx.r3 = fa::kBytes;                                                  // li r3,28
        Call(ctx, base, &sub_825A6880, sites::kLoadNew);                      // bl operator new
        ctx.r28 = U32(ctx.r3);                                                // mr r28,r3
        PPC_STORE_U32(U32(ctx.r31) + fo::kParts + word, U32(ctx.r28));        // stw r28,20(r10)
        // qel-fix: without a face record the loaded word and the completion's
        // stores would go to guest 0; the face is not asked for.
        if (U32(ctx.r28) == 0) {
            base::Log(base::LogLevel::kError, "Font: no record for face {}; it is not requested", U32(ctx.r29));
            continue;
        }
        ctx.r11 = Lis(sf::data::kFontResources);                              // lis r11,-32256
        ctx.r11 = Join(ctx.r11, Low(sf::data::kFontResources));               // addi r11,r11,31836
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r11) + word);                          // lwzx r27,r26,r11
        ctx.r3 = U32(ctx.r27);                                                // mr r3,r27
        Call(ctx, base, &sub_820A0678, sites::kLoadSize);                     // bl Archive::ResourceSize
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        // qel-fix: an unknown resource has size 0, VirtualAlloc(0) answers 0,
        // and the title then reads the face into guest 0: no size or no
        // buffer makes no request, and the face never becomes loaded. Its
        // record holds no package, so that its release frees none.
        if (U32(ctx.r4) == 0) {
            PPC_STORE_U32(U32(ctx.r28) + fa::kPackage, 0);
            guest_publish::PublishWord(base, U32(ctx.r28) + fa::kLoaded, 0);
            base::Log(base::LogLevel::kError, "Font: face {} (resource {}) has size 0; it is not requested",
                      U32(ctx.r29), U32(ctx.r27));
            continue;
        }
        ctx.r6 = sf::kReadWrite;                                              // li r6,4
        ctx.r5 = sf::kCommit;                                                 // li r5,4096
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, &sub_82295398, sites::kLoadAlloc);                    // bl VirtualAlloc
        PPC_STORE_U32(U32(ctx.r31) + fo::kBuffers + word, U32(ctx.r3));       // stw r3,40(r10)
        ctx.r11 = 0;                                                          // li r11,0
        guest_publish::PublishWord(base, U32(ctx.r28) + fa::kLoaded, U32(ctx.r11));  // stw r11,24(r28)
        if (U32(ctx.r3) == 0) {
            PPC_STORE_U32(U32(ctx.r28) + fa::kPackage, 0);
            base::Log(base::LogLevel::kError, "Font: no buffer for face {} (resource {}); it is not requested",
                      U32(ctx.r29), U32(ctx.r27));
            continue;
        }
        ctx.r8 = 0;                                                           // li r8,0
        ctx.r7 = 0;                                                           // li r7,0
        ctx.r6 = U32(ctx.r28);                                                // mr r6,r28
        ctx.r11 = Lis(fl::fn::kFaceLoaded);                                   // lis r11,-32240
        ctx.r5 = Join(ctx.r11, Low(fl::fn::kFaceLoaded));                     // addi r5,r11,-27352
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r3 = U32(ctx.r27);                                                // mr r3,r27
        Call(ctx, base, &sub_8209DE48, sites::kLoadRequest);                  // bl Archive::ResourceById
    }
    guest_frames::Close(ctx, base, frames::kLoad, frames::kLoadSaved);
}

// sub_82109528 Font::OnFaceLoaded(r3 ticket, r4 buffer, r5 size, r6 face),
// on the archive's streaming thread: +0 the glyph table (entry 0 of the
// buffer's packed table), +4 its glyph map (the table + 4); +8 a new 24-byte
// resource package (0 when none could be had), loaded from entry 1; +12 the
// package's resource 1, the texture; +16 and +20 the width and height of its
// level 0; last +24 = 1, with release order. r31 face, r30 buffer, r29 the
// resource's size as read.
PPC_FUNC_IMPL(__imp__sub_82109528) {
    guest_frames::Open(ctx, base, frames::kFaceLoaded, frames::kFaceLoadedSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = fl::kGlyphTableEntry;                                            // li r4,0
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82294730, sites::kFaceHeader);                       // bl PackedTable::Entry
    PPC_STORE_U32(U32(ctx.r31) + fa::kHeader, U32(ctx.r3));                   // stw r3,0(r31)
    ctx.r11 = U32(ctx.r3 + 4);                                                // addi r11,r3,4
    PPC_STORE_U32(U32(ctx.r31) + fa::kGlyphs, U32(ctx.r11));                  // stw r11,4(r31)
    ctx.r3 = fl::kPackageBytes;                                               // li r3,24
    Call(ctx, base, &sub_825A6880, sites::kFaceNew);                          // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_82596E68, sites::kFaceConstruct);                // bl ResourcePackage::ResourcePackage
    }
    PPC_STORE_U32(U32(ctx.r31) + fa::kPackage, U32(ctx.r3));                  // stw r3,8(r31)
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = fl::kTextureEntry;                                               // li r4,1
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82294730, sites::kFaceTextureEntry);                 // bl PackedTable::Entry
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fa::kPackage);                       // lwz r3,8(r31)
    Call(ctx, base, &sub_82596F68, sites::kFacePackageLoad);                  // bl ResourcePackage::Load
    ctx.r4 = fl::kTextureResource;                                            // li r4,1
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fa::kPackage);                       // lwz r3,8(r31)
    Call(ctx, base, &sub_82597118, sites::kFaceResource);                     // bl ResourcePackage::ResourceAt
    PPC_STORE_U32(U32(ctx.r31) + fa::kTexture, U32(ctx.r3));                  // stw r3,12(r31)
    ctx.r5 = U32(ctx.r1 + frames::kDescription);                              // addi r5,r1,80
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_822A4F60, sites::kFaceLevelDesc);                    // bl Texture::LevelDesc
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + frames::kDescription + fl::level_desc::kWidth));   // lwz r11,104(r1)
    PPC_STORE_U32(U32(ctx.r31) + fa::kWidth, U32(ctx.r11));                   // stw r11,16(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1 + frames::kDescription + fl::level_desc::kHeight));  // lwz r10,108(r1)
    PPC_STORE_U32(U32(ctx.r31) + fa::kHeight, U32(ctx.r10));                  // stw r10,20(r31)
    // qel-fix: every code unit is looked up in the glyph map unbounded, so
    // the cell size and the whole map must lie in the resource as read; a
    // face whose glyph table leaves it would have its glyphs read from
    // whatever follows the buffer, and is refused: it stays not loaded.
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + fa::kHeader);
    if (!GlyphTableInside(U32(ctx.r9), U32(ctx.r30), U32(ctx.r29))) {
        base::Log(base::LogLevel::kError,
                  "Font: the face at 0x{:08X} has its glyph table at 0x{:08X}, outside its resource at 0x{:08X} "
                  "of {} bytes; it is not loaded",
                  U32(ctx.r31), U32(ctx.r9), U32(ctx.r30), U32(ctx.r29));
        guest_frames::Close(ctx, base, frames::kFaceLoaded, frames::kFaceLoadedSaved);
        return;
    }
    // qel-fix: the glyphs' cells tile the texture's rows, and a face whose
    // row holds no whole cell (cell width 0, or wider than the texture) has
    // no cell to draw; it is refused: it stays not loaded.
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + fa::kHeader);
    ctx.r9 = PPC_LOAD_U16(U32(ctx.r9));
    if (U32(ctx.r9) == 0 || U32(ctx.r9) > U32(ctx.r11)) {
        base::Log(base::LogLevel::kError,
                  "Font: the face at 0x{:08X} has cells {} texels wide on a texture {} wide; it is not loaded",
                  U32(ctx.r31), U32(ctx.r9), U32(ctx.r11));
        guest_frames::Close(ctx, base, frames::kFaceLoaded, frames::kFaceLoadedSaved);
        return;
    }
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishWord(base, U32(ctx.r31) + fa::kLoaded, U32(ctx.r11));  // lwsync; stw r11,24(r31)
    guest_frames::Close(ctx, base, frames::kFaceLoaded, frames::kFaceLoadedSaved);
}
