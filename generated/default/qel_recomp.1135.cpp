// Translated functions: the car overlays' texture package: the request of
// archive resource 71 into a buffer of its size, the completion on the
// archive's streaming thread (the package holder, its load, the 42-entry
// table of texture addresses, the buffer freed, then the loaded word
// published), the textures' release, and the owned pointer's reset that
// destroys and frees the holder.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"

namespace co = car_overlays;
namespace tx = car_overlays::textures;
namespace su = car_overlays::setup;
namespace frames = car_overlays::setup::frames;
namespace sites = car_overlays::setup::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(co::fn::kOnTexturesLoaded) == co::fn::kOnTexturesLoaded);
static_assert(su::fn::kResourceSize == 0x820A0678u && su::fn::kResourceById == 0x8209DE48u);
static_assert(su::fn::kOperatorNew == 0x825A6880u && su::fn::kPackageConstruct == 0x82596E68u);
static_assert(su::fn::kPackageLoad == 0x82596F68u && su::fn::kPackageEntry == 0x82597118u);
static_assert(su::fn::kPackageDestruct == 0x82597148u && su::fn::kFree == 0x825A9B58u);
static_assert(su::fn::kVirtualFree == 0x82295330u && co::fn::kOwnedPtrReset == 0x82108860u);

// VirtualFree(r3, 0, release).
void FreePages(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r5 = co::kFreeType;                                                   // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_82295330, site);                                     // bl VirtualFree
}

}  // namespace

// sub_82125888 CarOverlays::LoadTextures(r3 this, r4 resource id): a buffer
// of the resource's size from VirtualAlloc(0, size, commit, 4), and the
// resource requested into it with OnTexturesLoaded and this as its
// completion and context; without a buffer no request.
PPC_FUNC_IMPL(__imp__sub_82125888) {
    guest_frames::Open(ctx, base, frames::kLoadTextures, frames::kLoadTexturesSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kLoadSize);                         // bl Archive::ResourceSize
    // qel-fix: an unknown resource has size 0, VirtualAlloc(0) answers 0,
    // and the title then reads the resource into guest 0: a size of 0 or
    // no buffer makes no request.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError,
                  "CarOverlays: resource {} has size 0; the overlay textures are not requested", U32(ctx.r30));
        guest_frames::Close(ctx, base, frames::kLoadTextures, frames::kLoadTexturesSaved);
        return;
    }
    ctx.r6 = co::kProtection;                                                 // li r6,4
    ctx.r5 = co::kBufferAllocType;                                            // li r5,4096
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kLoadAlloc);                        // bl VirtualAlloc
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError,
                  "CarOverlays: no buffer for resource {}; the overlay textures are not requested", U32(ctx.r30));
        guest_frames::Close(ctx, base, frames::kLoadTextures, frames::kLoadTexturesSaved);
        return;
    }
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = U32(ctx.r31);                                                    // mr r6,r31
    ctx.r11 = Lis(co::fn::kOnTexturesLoaded);                                 // lis r11,-32238
    ctx.r5 = Join(ctx.r11, Low(co::fn::kOnTexturesLoaded));                   // addi r5,r11,22032
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kLoadRequest);                      // bl Archive::ResourceById
    guest_frames::Close(ctx, base, frames::kLoadTextures, frames::kLoadTexturesSaved);
}

// sub_82125610 CarOverlays::OnTexturesLoaded(r4 buffer, r6 record), on the
// archive's streaming thread: a 24-byte holder from operator new,
// constructed, into +108; the package loaded from the buffer; the 168-byte
// table into +104, entry i the package's entry i; the buffer freed; +112 1,
// stored last with release order so that a reader that sees it loaded
// sees the table and the holder.
PPC_FUNC_IMPL(__imp__sub_82125610) {
    guest_frames::Open(ctx, base, frames::kOnTexturesLoaded, frames::kOnTexturesLoadedSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = tx::kHolderBytes;                                                // li r3,24
    Call(ctx, base, &sub_825A6880, sites::kTexturesNew);                      // bl operator new
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        Call(ctx, base, &sub_82596E68, sites::kTexturesConstruct);            // bl ResourcePackage::ResourcePackage
    }
    PPC_STORE_U32(U32(ctx.r31) + co::kPackage, U32(ctx.r29));                 // stw r29,108(r31)
    // qel-fix: the title loads into a holder it did not have (guest 0) and
    // fills the table from it; without a holder the load is skipped, the
    // buffer still freed, and the textures stay not loaded.
    if (U32(ctx.r29) == 0) {
        base::Log(base::LogLevel::kError,
                  "CarOverlays: no package holder for the overlay textures of the object at 0x{:08X}; "
                  "the package is not loaded",
                  U32(ctx.r31));
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        FreePages(ctx, base, sites::kTexturesFree);
        guest_frames::Close(ctx, base, frames::kOnTexturesLoaded, frames::kOnTexturesLoadedSaved);
        return;
    }
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_82596F68, sites::kTexturesLoad);                     // bl ResourcePackage::Load
    ctx.r6 = co::kProtection;                                                 // li r6,4
    ctx.r5 = co::kChildAllocType;                                             // lis r5,128; ori r5,r5,4096
    ctx.r4 = tx::kTableBytes;                                                 // li r4,168
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kTexturesAlloc);                    // bl VirtualAlloc
    PPC_STORE_U32(U32(ctx.r31) + co::kTextureTable, U32(ctx.r3));             // stw r3,104(r31)
    ctx.r28 = 0;                                                              // li r28,0
    do {
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
        Call(ctx, base, &sub_82597118, sites::kTexturesEntry);                // bl ResourcePackage::EntryAddress
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kTextureTable);             // lwz r11,104(r31)
        ctx.r10 = Rlwinm(ctx.r28, 2, 0, 29);                                  // rlwinm r10,r28,2,0,29
        PPC_STORE_U32(U32(ctx.r11 + ctx.r10), U32(ctx.r3));                   // stwx r3,r10,r11
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
    } while (U32(ctx.r28) < tx::kEntries);                                    // cmplwi r28,42; blt
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    FreePages(ctx, base, sites::kTexturesFree);
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishWord(base, U32(ctx.r31) + co::kTexturesLoaded, U32(ctx.r11));  // lwsync; stw r11,112(r31)
    guest_frames::Close(ctx, base, frames::kOnTexturesLoaded, frames::kOnTexturesLoadedSaved);
}

// sub_821258F8 CarOverlays::ReleaseTextures(r3 this): with a holder (+108)
// the table's pages given back (when there is one) and the holder through
// OwnedPtr::Reset(this + 108); in every case +104, +108 and +112 0. An
// object that shares slot 0's table has no holder and frees nothing.
PPC_FUNC_IMPL(__imp__sub_821258F8) {
    guest_frames::Open(ctx, base, frames::kReleaseTextures, frames::kReleaseTexturesSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kPackage);                      // lwz r11,108(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + co::kTextureTable);              // lwz r3,104(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            FreePages(ctx, base, sites::kReleaseTable);
        }
        ctx.r3 = U32(ctx.r31 + co::kPackage);                                 // addi r3,r31,108
        Call(ctx, base, &sub_82108860, sites::kReleaseHolder);                // bl OwnedPtr::Reset
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + co::kTextureTable, U32(ctx.r11));            // stw r11,104(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kPackage, U32(ctx.r11));                 // stw r11,108(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kTexturesLoaded, U32(ctx.r11));          // stw r11,112(r31)
    guest_frames::Close(ctx, base, frames::kReleaseTextures, frames::kReleaseTexturesSaved);
}

// sub_82108860 OwnedPtr::Reset(r3 slot): a package in the slot is destroyed
// (ResourcePackage::~ResourcePackage), its holder given to the title's free
// and the slot set to 0; an empty slot is left as it is.
PPC_FUNC_IMPL(__imp__sub_82108860) {
    guest_frames::Open(ctx, base, frames::kOwnedPtrReset, frames::kOwnedPtrResetSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31));                                     // lwz r30,0(r31)
    if (U32(ctx.r30) != 0) {                                                  // cmplwi r30,0; beq
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_82597148, sites::kOwnedPtrDestroy);              // bl ResourcePackage::~ResourcePackage
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_825A9B58, sites::kOwnedPtrFree);                 // bl free
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                            // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kOwnedPtrReset, frames::kOwnedPtrResetSaved);
}
