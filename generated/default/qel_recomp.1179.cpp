// Translated functions: a movie's load by id: the texture slot array's
// append and reallocation, UiMovies::Load (a record made, its file
// requested, the id entered), the request of the resource into a buffer of
// its size, and the completion on the archive's streaming thread: the
// container and the chain to "TRM", three copies fixed up, their scenes, the
// working scene's layers, the texts freed and the text ids cleared, the named
// animations, the texture package into the slots, the buffer freed, and the
// loaded word published last with release order.
//
// The resource comes from the disc: the completion checks the container, the
// chain (bounded by the resource's size) and each copy's tables before it
// trusts them, and refuses a file that fails: the movie stays not loaded,
// the buffer and copies are freed and one error line names the movie and
// the resource. Return addresses the title's layout does not fix are chosen
// inside each function (records/ui_movies.h).
#include <cstdint>

#include "base/log.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_arrays.h"
#include "ui_movie_file_checks.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;
namespace ct = ui_movies::container;
namespace ls = ui_movies::load_state;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(um::fn::kOnFileLoaded) == um::fn::kOnFileLoaded && Built(tb::kAddress) == tb::kAddress);
static_assert(um::fn::kResourceSize == 0x820A0678u && um::fn::kResourceById == 0x8209DE48u);
static_assert(um::fn::kVirtualAlloc == 0x82295398u && um::fn::kVirtualFree == 0x82295330u);
static_assert(um::fn::kPackageResource == 0x82597118u && um::fn::kLevelDesc == 0x822A4F60u);

// VirtualFree(r3, 0, release).
void FreePages(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r5 = um::kRelease;                                                    // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_82295330, site);                                     // bl VirtualFree
}

// qel-fix: the refusal of a hostile resource: the copies made so far and the
// buffer freed, the file and scene words 0, one line; the loaded word stays 0.
void Refuse(PPCContext& ctx, uint8_t* base, const char* why) {
    base::Log(base::LogLevel::kError, "UiMovies: movie {} (resource {}) is refused: {}; it stays not loaded",
              PPC_LOAD_U32(U32(ctx.r31) + mv::kId), PPC_LOAD_U32(U32(ctx.r31) + mv::kResource), why);
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);
        if (U32(ctx.r3) != 0) FreePages(ctx, base, sites::kDoneFreeCopy + 4 * k);
        PPC_STORE_U32(U32(ctx.r31) + mv::kCopies + 4 * k, 0);
        PPC_STORE_U32(U32(ctx.r31) + mv::kScenes + 4 * k, 0);
    }
    ctx.r3 = U32(ctx.r30);
    FreePages(ctx, base, sites::kDoneFreeRefused);
}

// qel-fix: the load's state word back to idle, with release order, once the
// completion is done with the record (loaded or refused): an unload that
// finds it still requested withdraws or orphans the read instead.
void Finish(PPCContext& ctx, uint8_t* base) {
    guest::StoreSharedWord(base, U32(ctx.r31) + mv::kLoadState, ls::kIdle, std::memory_order_release);
}

}  // namespace

// sub_8211A788 TextureSlots::Grow(r3 slots, r4 n): nothing when n is the
// capacity; else 4n bytes (0xFFFFFFFF asked for n at or above 0x40000000)
// from operator new, its n words 0, the first min(n, capacity) old words
// copied, the old array to operator delete, the new array and capacity n;
// the count stays. r31 the table, r30 n (ui_movie_arrays.h).
PPC_FUNC_IMPL(__imp__sub_8211A788) {
    guest_frames::Open(ctx, base, frames::kSlotsGrow, frames::kSlotsGrowSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ui_movie_arrays::Grow(ctx, base, ui_movie_arrays::kSlots, sites::kSlotsGrowNew, sites::kSlotsGrowDelete);
    guest_frames::Close(ctx, base, frames::kSlotsGrow, frames::kSlotsGrowSaved);
}

// sub_8211AE68 TextureSlots::PushBack(r3 slots, r4 address of the value): a
// full array first grown to twice its capacity; the value at the count, the
// count plus 1. r31 the table, r30 the value's address.
PPC_FUNC_IMPL(__imp__sub_8211AE68) {
    guest_frames::Open(ctx, base, frames::kSlotsPushBack, frames::kSlotsPushBackSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ui_movie_arrays::PushBack(ctx, base, ui_movie_arrays::kSlots, &sub_8211A788, sites::kSlotsPushBackGrow);
    guest_frames::Close(ctx, base, frames::kSlotsPushBack, frames::kSlotsPushBackSaved);
}

// sub_8211E808 UiMovies::Load(r3 movie id, r4 resource id): 0 and nothing
// asked when the id's pair holds a movie (loading or loaded) or no record
// is given; else a
// 40,976-byte record from operator new, constructed, its lists made empty,
// the id at +0x9FD4, the file requested, the id entered with Set, and 1.
// r31 the id (also at +80), r30 the resource, r29 the record (also at +84).
PPC_FUNC_IMPL(__imp__sub_8211E808) {
    guest_frames::Open(ctx, base, frames::kLoad, frames::kLoadSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    PPC_STORE_U32(U32(ctx.r1 + frames::kLoadId), U32(ctx.r31));               // stw r31,80(r1)
    ctx.r4 = U32(ctx.r1 + frames::kLoadId);                                   // addi r4,r1,80
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kAddress));                                // addi r3,r11,23756
    Call(ctx, base, &sub_8211B3F0, sites::kLoadFind);                         // bl UiMovies::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kLoad, frames::kLoadSaved);
        return;
    }
    ctx.r3 = mv::kBytes;                                                      // li r3,-24560
    Call(ctx, base, &sub_825A6880, sites::kLoadNew);                          // bl operator new
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    // qel-fix: on a refused allocation the title skips only the constructor
    // and then links the lists, stores the id and reads the file at guest 0,
    // and enters the id with a movie of 0. Nothing is asked instead: the id
    // stays out of the table (a later load may try again), one line names
    // it, and the answer is 0.
    if (U32(ctx.r29) == 0) {
        base::Log(base::LogLevel::kError, "UiMovies: no memory for movie {} (resource {}); it is not loaded",
                  U32(ctx.r31), U32(ctx.r30));
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, frames::kLoad, frames::kLoadSaved);
        return;
    }
    Call(ctx, base, &sub_8211E1C0, sites::kLoadConstruct);                    // bl UiMovie::UiMovie
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8211A9E8, sites::kLoadInit);                         // bl UiMovie::InitAnimationLists
    PPC_STORE_U32(U32(ctx.r29) + mv::kId, U32(ctx.r31));                      // addis; stw r31,-24620(r11)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8211E798, sites::kLoadFile);                         // bl UiMovie::LoadFile
    PPC_STORE_U32(U32(ctx.r1 + frames::kLoadMovie), U32(ctx.r29));            // stw r29,84(r1)
    ctx.r5 = U32(ctx.r1 + frames::kLoadMovie);                                // addi r5,r1,84
    ctx.r4 = U32(ctx.r1 + frames::kLoadId);                                   // addi r4,r1,80
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kAddress));                                // addi r3,r11,23756
    Call(ctx, base, &sub_8211C168, sites::kLoadSet);                          // bl UiMovies::Set
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kLoad, frames::kLoadSaved);
}

// sub_8211E798 UiMovie::LoadFile(r3 movie, r4 resource id): a buffer of the
// resource's size from VirtualAlloc(0, size, commit, 4), and the resource
// requested into it with OnFileLoaded and the movie as completion and
// context. r31 the movie, r30 the resource.
PPC_FUNC_IMPL(__imp__sub_8211E798) {
    guest_frames::Open(ctx, base, frames::kLoadFile, frames::kLoadFileSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    // qel-fix: the resource id kept in the record's spare words, so that the
    // completion can bound its walks by the resource's size and name it.
    PPC_STORE_U32(U32(ctx.r31) + mv::kResource, U32(ctx.r30));
    // qel-fix: the load's state word starts idle: a record fresh from the
    // heap holds whatever its last owner left there, and a file that is not
    // requested below must not leave a release believing a read pending.
    guest::StoreSharedWord(base, U32(ctx.r31) + mv::kLoadState, ls::kIdle, std::memory_order_release);
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kLoadFileSize);                     // bl Archive::ResourceSize
    // qel-fix: an unknown resource has size 0, VirtualAlloc(0) answers 0, and
    // the title then reads the resource into guest 0: no size or no buffer
    // makes no request, and the movie never becomes loaded.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "UiMovies: resource {} of movie {} has size 0; it is not requested",
                  U32(ctx.r30), PPC_LOAD_U32(U32(ctx.r31) + mv::kId));
        guest_frames::Close(ctx, base, frames::kLoadFile, frames::kLoadFileSaved);
        return;
    }
    ctx.r6 = um::kReadWrite;                                                  // li r6,4
    ctx.r5 = um::kCommit;                                                     // li r5,4096
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kLoadFileAlloc);                    // bl VirtualAlloc
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "UiMovies: no buffer for resource {} of movie {}; it is not requested",
                  U32(ctx.r30), PPC_LOAD_U32(U32(ctx.r31) + mv::kId));
        guest_frames::Close(ctx, base, frames::kLoadFile, frames::kLoadFileSaved);
        return;
    }
    // qel-fix: the request's buffer and state kept for an unload while it is
    // pending (UiMovies::Unload), the state set before the request is made.
    PPC_STORE_U32(U32(ctx.r31) + mv::kBuffer, U32(ctx.r3));
    guest::StoreSharedWord(base, U32(ctx.r31) + mv::kLoadState, ls::kRequested, std::memory_order_release);
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = U32(ctx.r31);                                                    // mr r6,r31
    ctx.r11 = Lis(um::fn::kOnFileLoaded);                                     // lis r11,-32239
    ctx.r5 = Join(ctx.r11, Low(um::fn::kOnFileLoaded));                       // addi r5,r11,-6912
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kLoadFileRequest);                  // bl Archive::ResourceById
    PPC_STORE_U32(U32(ctx.r31) + mv::kTicket, U32(ctx.r3));                   // qel-fix: the ticket, for a cancel
    guest_frames::Close(ctx, base, frames::kLoadFile, frames::kLoadFileSaved);
}

// sub_8211E500 UiMovie::OnFileLoaded(r4 buffer, r6 movie), on the archive's
// streaming thread. r31 the movie, r30 the buffer, r29 the file, r28 its
// length, r27 the copy or the slot number, r26 the holder, r25 the package
// or its resource count, r24 the slot.
PPC_FUNC_IMPL(__imp__sub_8211E500) {
    guest_frames::Open(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_825A0CF8, sites::kDoneCheck);                        // bl CheckXmd
    // qel-fix: the title goes on with a resource that is no container; such a
    // resource is refused.
    if (U32(ctx.r3) == 0) {
        Refuse(ctx, base, "no XMD container at a 16-byte boundary");
        Finish(ctx, base);
        guest_frames::Close(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ct::kCount);                        // lwz r11,12(r30)
    ctx.r29 = 0;                                                              // li r29,0
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + ct::kOffsets);                  // lwz r10,16(r30)
        ctx.r29 = U32(ctx.r10 + ctx.r30);                                     // add r29,r10,r30
    }
    // qel-fix: a container without entries gives the file address 0, and the
    // title walks guest 0; it is refused.
    if (U32(ctx.r29) == 0) {
        Refuse(ctx, base, "the container has no entries");
        Finish(ctx, base);
        guest_frames::Close(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
        return;
    }
    // qel-fix: the title walks the chain by its size words until a "TRM" chunk
    // with no bound; the walk stops at the end of the resource, and a size of
    // 0, a chunk leaving the resource or no "TRM" refuses the file.
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kResource);
    Call(ctx, base, &sub_820A0678, sites::kDoneSize);                         // Archive::ResourceSize
    {
        const uint64_t offset = U32(ctx.r29 - ctx.r30);
        const uint32_t room = offset < U32(ctx.r3) ? static_cast<uint32_t>(U32(ctx.r3) - offset) : 0u;
        ctx.r28 = ui_movie_file_checks::BoundedFileLength(base, U32(ctx.r29), room);
    }
    if (U32(ctx.r28) == 0) {
        Refuse(ctx, base, "its chunk chain does not end in a TRM chunk inside the resource");
        Finish(ctx, base);
        guest_frames::Close(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
        return;
    }
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r6 = um::kReadWrite;                                              // li r6,4
        ctx.r5 = um::kCommit;                                                 // li r5,4096
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, &sub_82295398, sites::kDoneAlloc + 4 * k);            // bl VirtualAlloc
        PPC_STORE_U32(U32(ctx.r31) + mv::kCopies + 4 * k, U32(ctx.r3));       // stw r3,4k(r31)
    }
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r5 = U32(ctx.r28);                                                // mr r5,r28
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);            // lwz r3,4k(r31)
        Call(ctx, base, &sub_825A7410, sites::kDoneCopy + 4 * k);             // bl memcpy
    }
    // qel-fix: the title trusts every offset and count of the file; a copy
    // whose tables, ranges or references leave it, whose second chunk is no
    // scene, or whose sub-scenes come round again is refused before any fix-up.
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);
        if (U32(ctx.r27) == 0 ||
            !ui_movie_file_checks::FileCheck(base, U32(ctx.r27), U32(ctx.r28)).Accepts()) {
            Refuse(ctx, base, "its tables, ranges or references leave the file");
            Finish(ctx, base);
            guest_frames::Close(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
            return;
        }
    }
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);            // lwz r3,4k(r31)
        Call(ctx, base, &sub_825A0EF0, sites::kDoneFixUp + 4 * k);            // bl UiMovie::FixUpFile
    }
    for (uint32_t k = 0; k < mv::kCopyCount; ++k) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mv::kCopies + 4 * k);            // lwz r3,4k(r31)
        Call(ctx, base, &sub_825A0EB0, sites::kDoneScene + 4 * k);            // bl FileScene
        PPC_STORE_U32(U32(ctx.r31) + mv::kScenes + 4 * k, U32(ctx.r3));       // stw r3,16+4k(r31)
    }
    ctx.r7 = 1;                                                               // li r7,1
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r5,16(r31)
    ctx.r4 = U32(ctx.r5);                                                     // mr r4,r5
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211BD10, sites::kDoneLayers);                       // bl UiMovie::AssignLayers
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211AC90, sites::kDoneFreeTexts);                    // bl UiMovie::FreeTexts
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211A6C0, sites::kDoneClearTextIds);                 // bl UiMovie::ClearTextIds
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kNamedCount, U32(ctx.r11));              // stw r11,-28496(r10)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r4,16(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211E378, sites::kDoneRegister);                     // bl UiMovie::RegisterNamedAnimations

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ct::kCount);                        // lwz r11,12(r30)
    if (U32(ctx.r11) != 1) {                                                  // cmplwi cr6,r11,1; beq cr6
        ctx.r3 = um::kHolderBytes;                                            // li r3,24
        Call(ctx, base, &sub_825A6880, sites::kDoneHolderNew);                // bl operator new
        ctx.r26 = U32(ctx.r3);                                                // mr r26,r3
        if (U32(ctx.r26) != 0) {                                              // cmplwi cr6,r3,0; beq cr6
            Call(ctx, base, &sub_82596E68, sites::kDoneHolderConstruct);      // bl ResourcePackage::ResourcePackage
        }
        PPC_STORE_U32(U32(ctx.r31) + mv::kPackage, U32(ctx.r26));             // stw r26,12(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ct::kCount);                    // lwz r11,12(r30)
        ctx.r25 = 0;                                                          // li r25,0
        if (U32(ctx.r11) >= 2) {                                              // cmplwi cr6,r11,2; blt cr6
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + ct::kOffsets + 4);          // lwz r10,20(r30)
            ctx.r25 = U32(ctx.r10 + ctx.r30);                                 // add r25,r10,r30
        }
        ctx.r4 = U32(ctx.r25);                                                // mr r4,r25
        ctx.r3 = U32(ctx.r26);                                                // mr r3,r26
        Call(ctx, base, &sub_82596F68, sites::kDonePackageLoad);              // bl ResourcePackage::Load
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r25) + 12);                            // lwz r25,12(r25)
        for (ctx.r27 = 0; U32(ctx.r27) < U32(ctx.r25); ctx.r27 = U32(ctx.r27 + 1)) {  // cmplw r27,r25; addi
            ctx.r3 = um::texture_slot::kBytes;                                // li r3,12
            Call(ctx, base, &sub_825A6880, sites::kDoneSlotNew);              // bl operator new
            ctx.r24 = U32(ctx.r3);                                            // mr r24,r3
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kTexture, U32(ctx.r11));  // stw r11,0(r24)
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kWidth, U32(ctx.r11));    // stw r11,4(r24)
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kHeight, U32(ctx.r11));   // stw r11,8(r24)
            ctx.r4 = U32(ctx.r27);                                            // mr r4,r27
            ctx.r3 = U32(ctx.r26);                                            // mr r3,r26
            Call(ctx, base, &sub_82597118, sites::kDoneResource);             // bl ResourcePackage::ResourceAt
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kTexture, U32(ctx.r3));   // stw r3,0(r24)
            ctx.r5 = U32(ctx.r1 + frames::kDescription);                      // addi r5,r1,80
            ctx.r4 = 0;                                                       // li r4,0
            Call(ctx, base, &sub_822A4F60, sites::kDoneLevelDesc);            // bl Texture::LevelDesc
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + frames::kDescription + 24));  // lwz r11,104(r1)
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kWidth, U32(ctx.r11));    // stw r11,4(r24)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + frames::kDescription + 28));  // lwz r11,108(r1)
            PPC_STORE_U32(U32(ctx.r24) + um::texture_slot::kHeight, U32(ctx.r11));   // stw r11,8(r24)
            PPC_STORE_U32(U32(ctx.r1 + frames::kSlotWord), U32(ctx.r24));     // stw r24,112(r1)
            ctx.r4 = U32(ctx.r1 + frames::kSlotWord);                         // addi r4,r1,112
            ctx.r3 = U32(ctx.r31 + mv::kTextureSlots);                        // addi r3,r31,28
            Call(ctx, base, &sub_8211AE68, sites::kDoneSlotPush);             // bl TextureSlots::PushBack
        }
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    FreePages(ctx, base, sites::kDoneFreeBuffer);
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishWord(base, U32(ctx.r31) + mv::kLoaded, U32(ctx.r11));  // lwsync; stw r11,-24624(r10)
    Finish(ctx, base);
    guest_frames::Close(ctx, base, frames::kOnFileLoaded, frames::kOnFileLoadedSaved);
}
