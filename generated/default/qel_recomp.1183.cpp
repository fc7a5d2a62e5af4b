// Translated functions: a movie's release and destruction: the release of
// what the load made (the three copies' pages, the scenes, the texture
// slots, the queued text items, the texture package, the loaded word and the
// texts), the destructor of the record's members (the named animations'
// names, the text item array, the picture slot block) and the text item
// array's deletion. The record itself is the unload's to free.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_text_items.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;
namespace ti = ui_movies::text_item;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kOperatorDeleteArray == 0x825A71C0u && um::fn::kOwnedPtrReset == 0x82108860u);
static_assert(frames::kReleaseItem + ti::kBytes + 8 * frames::kReleaseBuffersSaved + 8 <= frames::kReleaseBuffers);

// The last element of the movie's array record at `array` taken off: false
// when the count is 0; else the count less 1 stored, r10 the array and r11
// the element's offset (the new count shifted left by `shift`).
bool TakeLast(PPCContext& ctx, uint8_t* base, uint32_t array, uint32_t shift) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + array + 8);                         // lwz r11,array+8(r31)
    if (U32(ctx.r11) == 0) return false;                                      // cmplwi cr6,r11,0; beq cr6
    ctx.r11 = U32(ctx.r11 - 1);                                               // addi r11,r11,-1
    PPC_STORE_U32(U32(ctx.r31) + array + 8, U32(ctx.r11));                    // stw r11,array+8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + array);                             // lwz r10,array(r31)
    ctx.r11 = Rlwinm(ctx.r11, shift, 0, 31 - shift);                          // rlwinm r11,r11,shift,0,31-shift
    return true;
}

}  // namespace

// sub_8211B540 UiMovie::ReleaseBuffers(r3 movie): the three copies' pages
// released (VirtualFree with 0x8000, 0 included), the scenes 0; the texture
// slots from the last: count - 1, a slot there zeroed and freed; the queued
// text items from the last: count - 1, the item copied into the frame's item
// and that cleared (the list's storage stays); the package's holder reset
// through OwnedPtr::Reset and +0x0C := 0; the loaded word 0; the texts
// freed. r31 the movie, r30 the slot.
PPC_FUNC_IMPL(__imp__sub_8211B540) {
    guest_frames::Open(ctx, base, frames::kReleaseBuffers, frames::kReleaseBuffersSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r5 = um::kRelease;                                                // li r5,0; ori r5,r5,32768
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);            // lwz r3,4k(r31)
        Call(ctx, base, &sub_82295330, sites::kReleaseFreeCopy + 4 * k);      // bl VirtualFree
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kScenes + 0, U32(ctx.r11));              // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + mv::kScenes + 4, U32(ctx.r11));              // stw r11,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + mv::kScenes + 8, U32(ctx.r11));              // stw r11,24(r31)
    while (TakeLast(ctx, base, mv::kTextureSlots, 2)) {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                       // lwzx r30,r10,r11
        if (U32(ctx.r30) == 0) continue;                                      // cmplwi cr6,r30,0; beq cr6
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r30) + um::texture_slot::kTexture, U32(ctx.r11));  // stw r11,0(r30)
        PPC_STORE_U32(U32(ctx.r30) + um::texture_slot::kWidth, U32(ctx.r11));    // stw r11,4(r30)
        PPC_STORE_U32(U32(ctx.r30) + um::texture_slot::kHeight, U32(ctx.r11));   // stw r11,8(r30)
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_825A70E8, sites::kReleaseSlotDelete);            // bl operator delete
    }
    while (TakeLast(ctx, base, mv::kTextList, ti::kShift)) {
        ctx.r4 = U32(ctx.r10 + ctx.r11);                                      // add r4,r10,r11
        ctx.r3 = U32(ctx.r1 + frames::kReleaseItem);                          // addi r3,r1,80
        ui_movie_text_items::Copy(ctx, base, U32(ctx.r3), U32(ctx.r4));
        ui_movie_text_items::Clear(ctx, base, U32(ctx.r3));
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kPackage);                      // lwz r11,12(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = U32(ctx.r31 + mv::kPackage);                                 // addi r3,r31,12
        Call(ctx, base, &sub_82108860, sites::kReleasePackage);               // bl OwnedPtr::Reset
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + mv::kPackage, U32(ctx.r11));             // stw r11,12(r31)
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kLoaded, U32(ctx.r11));                  // addis; stw r11,-24624(r10)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211AC90, sites::kReleaseTexts);                     // bl UiMovie::FreeTexts
    guest_frames::Close(ctx, base, frames::kReleaseBuffers, frames::kReleaseBuffersSaved);
}

// sub_8211E160 UiMovie::~UiMovie(r3 movie): the named animations' names
// destroyed, the text item array (when there is one) destroyed and freed
// (TextItem::DeleteArray with flags 3), the picture slot block to array
// delete. r31 the movie.
PPC_FUNC_IMPL(__imp__sub_8211E160) {
    guest_frames::Open(ctx, base, frames::kDestruct, frames::kDestructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = U32(ctx.r31 + mv::kNamed);                                       // addi r3,r31,176
    Call(ctx, base, &sub_8211D1B8, sites::kDestructNamed);                    // bl UiMovie::DestroyNamedAnimations
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kTextList);                      // lwz r3,40(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = ti::kFree | ti::kArray;                                      // li r4,3
        Call(ctx, base, &sub_8211AF90, sites::kDestructTextItems);            // bl TextItem::DeleteArray
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kTextureSlots);                  // lwz r3,28(r31)
    Call(ctx, base, &sub_825A71C0, sites::kDestructSlots);                    // bl operator delete[]
    guest_frames::Close(ctx, base, frames::kDestruct, frames::kDestructSaved);
}

// sub_8211D1B8 UiMovie::DestroyNamedAnimations(r3 first entry): the 1,024
// names from the last entry to the first, each tidied with its storage
// released. r31 the entry, r30 the entries left.
PPC_FUNC_IMPL(__imp__sub_8211D1B8) {
    guest_frames::Open(ctx, base, frames::kDestroyNamed, frames::kDestroyNamedSaved);
    ctx.r31 = U32(ctx.r3 + (nm::kEntries - 1) * nm::kBytes);                 // addi r31,r3,36828
    for (ctx.r30 = nm::kEntries; U32(ctx.r30) != 0; ctx.r30 = U32(ctx.r30 - 1)) {  // li r30,1024 ... addic.
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r4 = 1;                                                           // li r4,1
        ctx.r3 = U32(ctx.r31 + nm::kName);                                    // mr r3,r31
        Call(ctx, base, &sub_82091328, sites::kDestroyNamedTidy);             // bl string tidy
        ctx.r31 = U32(ctx.r31 - nm::kBytes);                                  // addi r31,r31,-36
    }
    guest_frames::Close(ctx, base, frames::kDestroyNamed, frames::kDestroyNamedSaved);
}

// sub_8211AF90 TextItem::DeleteArray(r3 first item, r4 flags): with flag 2,
// the count 16 bytes before the first item, the items cleared from the last
// to the first (the item destructor inline) and, with flag 1, the block
// (first - 16) to array delete; without flag 2 the one item cleared and,
// with flag 1, freed with operator delete. r31 the item, r30 the flags, r29
// the item being cleared, r28 the items left.
PPC_FUNC_IMPL(__imp__sub_8211AF90) {
    guest_frames::Open(ctx, base, frames::kDeleteTextItems, frames::kDeleteTextItemsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    if ((U32(ctx.r30) & ti::kArray) != 0) {                                   // clrlwi. r11,r30,30; rlwinm. ..,2
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) - ti::kHeader);                   // lwz r11,-16(r31)
        ctx.r10 = Rlwinm(ctx.r11, ti::kShift, 0, 24);                         // rlwinm r10,r11,7,0,24
        ctx.r29 = U32(ctx.r31 + ctx.r10);                                     // add r29,r31,r10
        for (ctx.r28 = U32(ctx.r11); U32(ctx.r28) != 0; ctx.r28 = U32(ctx.r28 - 1)) {  // mr r28,r11 ... addic.
            ctx.r29 = U32(ctx.r29 - ti::kBytes);                              // addi r29,r29,-128
            ui_movie_text_items::Clear(ctx, base, U32(ctx.r29));
        }
        if ((U32(ctx.r30) & ti::kFree) != 0) {                                // clrlwi. r11,r30,31; beq
            ctx.r3 = U32(ctx.r31 - ti::kHeader);                              // addi r3,r31,-16
            Call(ctx, base, &sub_825A71C0, sites::kDeleteTextItemsArray);     // bl operator delete[]
        }
    } else {
        ui_movie_text_items::Clear(ctx, base, U32(ctx.r31));
        if ((U32(ctx.r30) & ti::kFree) != 0) {                                // clrlwi. r11,r30,31; beq
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_825A70E8, sites::kDeleteTextItemsOne);       // bl operator delete
        }
    }
    guest_frames::Close(ctx, base, frames::kDeleteTextItems, frames::kDeleteTextItemsSaved);
}
