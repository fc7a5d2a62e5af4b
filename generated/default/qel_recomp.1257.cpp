// Translated functions: a race camera's caption movie. The director makes
// the record ready and requests a caption entry; the camera's tick starts
// the movie once it is loaded (entry 0: once its package's two pictures
// are), keeps it updating, also on frame pacing's render-only passes, and
// releases it. Entry 0's package is read by the archive, whose completion
// runs on the streaming thread; the package flags word (+48) is the one
// word both threads change.
#include <cstdint>
#include <tuple>
#include <utility>

#include "game_data/orphan_range.h"
#include "guest_atomic_flags.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/camera_movie.h"

PPC_FUNC(sub_822116A0);  // CameraMovie::SetPicture
PPC_FUNC(sub_82211708);  // CameraMovie::InitPackage
PPC_FUNC(sub_82211768);  // CameraMovie::ReleasePackage
PPC_FUNC(sub_82211878);  // CameraMovie::RequestPackage

namespace cm = camera_movie;
namespace pt = camera_movie::part;
namespace fl = camera_movie::flags;
namespace ce = camera_movie::callee;
namespace af = guest_atomic_flags;

using namespace ppc_ops;
using race_results_steps::CallAddress;

namespace {

// r29 to r31 saved; SetPicture's level description at 80(r1).
constexpr uint32_t kFrame = 128, kSaved = 3, kDesc = 80;

// lis r3; addi r3,r3,lo; addi r4,r31,8; bl UiMovies::Find; lwz r3,0(r3): the
// movie of the record's id (0 when it is not in the table).
uint32_t FindMovie(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = U32(ctx.r31 + cm::kMovieId);
    ctx.r3 = U32(Lis(ce::kMovieTable) + Low(ce::kMovieTable));
    CallAddress(ctx, base, ce::kMoviesFind, site);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));                                     // lwz r3,0(r3)
    return U32(ctx.r3);
}

// The package flags: the one word the streaming thread's completion and the
// main thread both change; each change one update of the host word, the
// completion's stores releasing what it wrote before them and Start's test
// acquiring it.
uint32_t PackageFlags(uint8_t* base, uint32_t record) { return af::Load(base, U32(record + pt::kFlags)); }
void SetPackageFlags(uint8_t* base, uint32_t record, uint32_t clear, uint32_t set) {
    af::Update(base, U32(record + pt::kFlags), clear, set);
}

// qel-fix: the title left an entry-0 request outstanding when the record was
// released, asked again or made ready again while the package loaded; its completion then
// loaded into a holder that had been reset (and, after the race, into a
// freed camera object) or a second time into the same holder. The request is
// withdrawn while it is still queued and orphaned once started, so its
// completion never runs; a package whose completion had already run is
// released. The package part is then as after InitPackage (`reinit`) or as
// after ReleasePackage.
void WithdrawPackage(PPCContext& ctx, uint8_t* base, uint32_t record, bool reinit, uint32_t site) {
    namespace orphans = game_data::orphan_reads;
    const auto keeps = [](uint32_t) { return orphans::BufferRelease{}; };  // the archive's staging buffer
    const auto pending = [&](uint32_t) { return (PackageFlags(base, record) & fl::kPictures) == 0; };
    orphans::WithdrawReadsOf(ctx, base, U32(record + pt::kMark), keeps, pending, site);
    const bool loaded = (PackageFlags(base, record) & fl::kPictures) != 0;
    const uint64_t saved = ctx.r3;
    if (loaded) {
        ctx.r3 = U32(record + pt::kMark);
        Call(ctx, base, &sub_82211768, site + 0x10);                        // CameraMovie::ReleasePackage
    }
    if (reinit) {
        ctx.r3 = U32(record + pt::kMark);
        Call(ctx, base, &sub_82211708, site + 0x20);                        // CameraMovie::InitPackage
    }
    ctx.r3 = saved;
}

// An entry-0 request that may still be outstanding: the record is loading
// entry 0.
bool PackageOutstanding(uint8_t* base, uint32_t record) {
    return (PPC_LOAD_U32(U32(record + cm::kState)) & cm::kLoading) != 0 &&
           PPC_LOAD_U32(U32(record + cm::kEntry)) == cm::kPackageEntry;
}

}  // namespace

// sub_822116A0 CameraMovie::SetPicture(r3 picture, r4 texture): a zeroed
// 32-byte level description filled from the texture's level 0; the texture,
// the description's width (+24) and height (+28) stored in the picture.
PPC_FUNC_IMPL(__imp__sub_822116A0) {
    const uint32_t f = cm::fn::kSetPicture;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = 0;                                                            // li r11,0
    for (uint32_t k = 0; k < cm::picture::kDescBytes; k += 4)               // stw r11,80+k(r1)
        PPC_STORE_U32(U32(ctx.r1 + kDesc + k), U32(ctx.r11));
    ctx.r5 = U32(ctx.r1 + kDesc);                                           // addi r5,r1,80
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    CallAddress(ctx, base, ce::kLevelDesc, f + 0x3C);                       // bl Texture::LevelDesc
    PPC_STORE_U32(U32(ctx.r31 + cm::picture::kTexture), U32(ctx.r30));      // stw r30,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + kDesc + cm::picture::kDescWidth));  // lwz r11,104(r1)
    PPC_STORE_U32(U32(ctx.r31 + cm::picture::kWidth), U32(ctx.r11));        // stw r11,4(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + kDesc + cm::picture::kDescHeight));  // lwz r11,108(r1)
    PPC_STORE_U32(U32(ctx.r31 + cm::picture::kHeight), U32(ctx.r11));       // stw r11,8(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211708 CameraMovie::InitPackage(r3 package part, the record's +20):
// the part's mark -1, the holder constructed, +48 = 2, no saved slots, slot
// indices 3 and 4 (offsets from the record, r31).
PPC_FUNC_IMPL(__imp__sub_82211708) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3 - pt::kMark);                                      // the record
    ctx.r11 = cm::kNoEntry;                                                 // li r11,-1
    PPC_STORE_U32(U32(ctx.r31 + pt::kMark), U32(ctx.r11));                  // stw r11,20(r31)
    ctx.r3 = U32(ctx.r31 + pt::kHolder);                                    // addi r3,r31,24
    CallAddress(ctx, base, ce::kPackageConstruct, cm::fn::kInitPackage + 0x24);  // bl ResourcePackage
    af::Store(base, U32(ctx.r31 + pt::kFlags), fl::kConstructed);           // li r11,2; stw r11,48(r31)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + pt::kSaved0), U32(ctx.r11));                // stw r11,76(r31)
    PPC_STORE_U32(U32(ctx.r31 + pt::kSaved1), U32(ctx.r11));                // stw r11,80(r31)
    ctx.r11 = pt::kSlotIndex0;                                              // li r11,3
    PPC_STORE_U32(U32(ctx.r31 + pt::kSlot0), U32(ctx.r11));                 // stw r11,84(r31)
    ctx.r11 = pt::kSlotIndex1;                                              // li r11,4
    PPC_STORE_U32(U32(ctx.r31 + pt::kSlot1), U32(ctx.r11));                 // stw r11,88(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211768 CameraMovie::ReleasePackage(r3 package part): the part's
// mark -1, the package released, +48 = 1, no saved slots.
PPC_FUNC_IMPL(__imp__sub_82211768) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3 - pt::kMark);                                      // the record
    ctx.r11 = cm::kNoEntry;                                                 // li r11,-1
    PPC_STORE_U32(U32(ctx.r31 + pt::kMark), U32(ctx.r11));                  // stw r11,20(r31)
    ctx.r3 = U32(ctx.r31 + pt::kHolder);                                    // addi r3,r31,24
    CallAddress(ctx, base, ce::kPackageRelease, cm::fn::kReleasePackage + 0x24);  // bl ResourcePackage::Release
    af::Store(base, U32(ctx.r31 + pt::kFlags), fl::kReleased);              // li r11,1; stw r11,48(r31)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + pt::kSaved0), U32(ctx.r11));                // stw r11,76(r31)
    PPC_STORE_U32(U32(ctx.r31 + pt::kSaved1), U32(ctx.r11));                // stw r11,80(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822117B8 CameraMovie::OnPackageLoaded(r3 ticket, r4 data, r5 size, r6
// package part), on the archive's streaming thread: the package loaded into
// the holder, both pictures set from its resources 0 and 1; then bit 0x10
// of +48, the store that publishes them.
PPC_FUNC_IMPL(__imp__sub_822117B8) {
    const uint32_t f = cm::fn::kOnPackageLoaded;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r6 - pt::kMark);                                      // addi r31,r6,-20 (the record)
    SetPackageFlags(base, U32(ctx.r31), 0, fl::kCompleting);                // lwz; ori r11,r11,8; stw
    ctx.r3 = U32(ctx.r31 + pt::kHolder);                                    // addi r3,r31,24 (r4, r5 as handed)
    CallAddress(ctx, base, ce::kPackageLoad, f + 0x30);                     // bl ResourcePackage::Load
    for (const auto [picture, index] : {std::pair{pt::kPicture0, 0u}, std::pair{pt::kPicture1, 1u}}) {
        ctx.r4 = index;                                                     // li r4,index
        ctx.r3 = U32(ctx.r31 + pt::kHolder);                                // addi r3,r31,24
        CallAddress(ctx, base, ce::kResourceAt, f + 0x40 + 0x14 * index);   // bl ResourcePackage::ResourceAt
        ctx.r4 = U32(ctx.r3);                                               // mr r4,r3
        ctx.r3 = U32(ctx.r31 + picture);                                    // addi r3,r31,picture
        Call(ctx, base, &sub_822116A0, f + 0x4C + 0x14 * index);            // bl CameraMovie::SetPicture
    }
    SetPackageFlags(base, U32(ctx.r31), fl::kCompleting, fl::kPictures);    // rlwinm; ori r11,r11,16; stw
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211848 CameraMovie::Init(r3 record): no movie, no entry, ready; the
// package part set up.
PPC_FUNC_IMPL(__imp__sub_82211848) {
    // qel-fix: the director makes the record ready again on every camera it
    // picks; a read the record's last request left outstanding would then
    // load into the new holder. Only a read the archive still holds for
    // this record is withdrawn, whatever the record's words say.
    {
        guest_frames::Open(ctx, base, kFrame, kSaved);
        ctx.r31 = U32(ctx.r3);
        if (game_data::orphan_reads::ReadOutstandingFor(ctx, base, U32(ctx.r31 + pt::kMark), cm::fn::kInit + 0x40))
            WithdrawPackage(ctx, base, U32(ctx.r31), false, cm::fn::kInit + 0x44);
        ctx.r3 = U32(ctx.r31);
        guest_frames::Close(ctx, base, kFrame, kSaved);
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r3 + cm::kMovieId), U32(ctx.r11));                // stw r11,8(r3)
    ctx.r10 = cm::kNoEntry;                                                 // li r10,-1
    PPC_STORE_U32(U32(ctx.r3 + cm::kEntry), U32(ctx.r10));                  // stw r10,0(r3)
    ctx.r10 = cm::kReady;                                                   // li r10,2
    PPC_STORE_U32(U32(ctx.r3 + cm::kState), U32(ctx.r10));                  // stw r10,4(r3)
    PPC_STORE_U32(U32(ctx.r3 + cm::kAnimation), U32(ctx.r11));              // stw r11,12(r3)
    PPC_STORE_U32(U32(ctx.r3 + cm::kResource), U32(ctx.r11));               // stw r11,16(r3)
    ctx.r3 = U32(ctx.r3 + pt::kMark);                                       // addi r3,r3,20
    sub_82211708(ctx, base);                                                // b CameraMovie::InitPackage
}

// sub_82211878 CameraMovie::RequestPackage(r3 package part, r4 resource id):
// bit 4 of +48 around the archive request, whose completion is
// OnPackageLoaded with the part as its context.
PPC_FUNC_IMPL(__imp__sub_82211878) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3 - pt::kMark);                                      // the record
    SetPackageFlags(base, U32(ctx.r31), 0, fl::kRequesting);                // lwz; ori r11,r11,4; stw
    ctx.r3 = U32(ctx.r4);                                                   // mr r3,r4
    ctx.r11 = Lis(cm::kDestinationWord);                                    // lis r11,-32150
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11 + Low(cm::kDestinationWord)));        // lwz r4,20788(r11)
    ctx.r5 = U32(Lis(cm::fn::kOnPackageLoaded) + Low(cm::fn::kOnPackageLoaded));  // lis r5; addi r5,r5,lo
    ctx.r6 = U32(ctx.r31 + pt::kMark);                                      // mr r6,r3
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r8 = 0;                                                             // li r8,0
    CallAddress(ctx, base, ce::kResourceById, cm::fn::kRequestPackage + 0x3C);  // bl Archive::ResourceById
    SetPackageFlags(base, U32(ctx.r31), fl::kRequesting, 0);                // rlwinm r11,r11,0,30,28; stw
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822118E0 CameraMovie::Request(r3 record, r4 entry, r5 package): -1
// switches the record off; while the ready bit is set the entry is taken
// (loading), its movie loaded if it is not in the table, and for entry 0
// the package of word `package` of the id table requested.
PPC_FUNC_IMPL(__imp__sub_822118E0) {
    const uint32_t f = cm::fn::kRequest;
    if (U32(ctx.r4) == cm::kNoEntry) {                                      // cmpwi cr6,r4,-1; bne cr6
        if (PackageOutstanding(base, U32(ctx.r3))) {
            guest_frames::Open(ctx, base, kFrame, kSaved);
            ctx.r31 = U32(ctx.r3);
            WithdrawPackage(ctx, base, U32(ctx.r31), false, f + 0x0C);
            ctx.r3 = U32(ctx.r31);
            guest_frames::Close(ctx, base, kFrame, kSaved);
        }
        ctx.r11 = cm::kOff;                                                 // li r11,1
        PPC_STORE_U32(U32(ctx.r3 + cm::kState), U32(ctx.r11));              // stw r11,4(r3)
        return;                                                             // blr
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kState));                       // lwz r11,4(r3)
    if ((U32(ctx.r11) & cm::kReady) == 0) return;                           // rlwinm. r10,r11,0,30,30; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                  // mr r30,r5
    ctx.r29 = U32(ctx.r4);                                                  // mr r29,r4
    if (PackageOutstanding(base, U32(ctx.r31))) WithdrawPackage(ctx, base, U32(ctx.r31), true, f + 0x20);
    PPC_STORE_U32(U32(ctx.r31 + cm::kEntry), U32(ctx.r29));                 // stw r29,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kState));                      // lwz r11,4(r31)
    ctx.r11 = U32(ctx.r11) | cm::kLoading;                                  // ori r11,r11,4
    PPC_STORE_U32(U32(ctx.r31 + cm::kState), U32(ctx.r11));                 // stw r11,4(r31)
    ctx.r10 = U32(Lis(cm::kEntries) + Low(cm::kEntries));                   // lis r10; addi r10,r10,lo
    ctx.r11 = U32(ctx.r29 * cm::kEntryBytes);                               // mulli r11,r29,12
    ctx.r10 = U32(ctx.r10 + ctx.r11);                                       // add r10,r10,r11
    for (uint32_t k : {cm::kMovieId, cm::kAnimation, cm::kResource}) {      // lwz r11,k(r10); stw r11,8+k(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + k - cm::kMovieId));
        PPC_STORE_U32(U32(ctx.r31 + k), U32(ctx.r11));
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kMovieId));                     // lwz r3,8(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + cm::kResource));                    // lwz r4,16(r31)
    CallAddress(ctx, base, ce::kMoviesLoad, f + 0x7C);                      // bl UiMovies::Load
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kEntry));                      // lwz r11,0(r31)
    if (U32(ctx.r11) == cm::kPackageEntry) {                                // cmpwi cr6,r11,0; bne cr6
        ctx.r11 = U32(Lis(cm::kPackageIds) + Low(cm::kPackageIds));         // lis r11; addi r11,r11,lo
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11 + (ctx.r30 << 2)));               // rlwinm r10,r30,2,0,29; lwzx r4
        ctx.r3 = U32(ctx.r31 + pt::kMark);                                  // addi r3,r31,20
        Call(ctx, base, &sub_82211878, f + 0xA0);                           // bl CameraMovie::RequestPackage
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211980 CameraMovie::Release(r3 record): a playing movie stopped, its
// picture slots given back for entry 0 and the package released, and the
// movie unloaded; then the record off with no entry or movie.
PPC_FUNC_IMPL(__imp__sub_82211980) {
    const uint32_t f = cm::fn::kRelease;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    FindMovie(ctx, base, f + 0x20);
    ctx.r29 = U32(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kState));                      // lwz r11,4(r31)
    if ((U32(ctx.r11) & cm::kPlaying) != 0) {                               // rlwinm. r11,r11,0,28,28; beq
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        CallAddress(ctx, base, ce::kStopAll, f + 0x40);                     // bl UiMovie::StopAll
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kEntry));                  // lwz r11,0(r31)
        if (U32(ctx.r11) == cm::kPackageEntry) {                            // cmpwi cr6,r11,0; bne cr6
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29 + cm::kMovieSlots));         // lwz r10,28(r29)
            for (const auto [saved, slot] : {std::pair{pt::kSaved0, pt::kSlot0}, std::pair{pt::kSaved1, pt::kSlot1}}) {
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + slot));                 // lwz r9,slot(r31)
                ctx.r8 = PPC_LOAD_U32(U32(ctx.r31 + saved));                // lwz r8,saved(r31)
                PPC_STORE_U32(U32(ctx.r10 + (ctx.r9 << 2)), U32(ctx.r8));   // rlwinm; stwx r8,r9,r10
            }
            ctx.r3 = U32(ctx.r31 + pt::kMark);                              // addi r3,r31,20
            Call(ctx, base, &sub_82211768, f + 0x80);                       // bl CameraMovie::ReleasePackage
        }
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kMovieId));                 // lwz r3,8(r31)
        CallAddress(ctx, base, ce::kMoviesUnload, f + 0x8C);                // bl UiMovies::Unload
    } else if (PackageOutstanding(base, U32(ctx.r31))) {
        WithdrawPackage(ctx, base, U32(ctx.r31), false, f + 0x94);
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + cm::kMovieId), U32(ctx.r11));               // stw r11,8(r31)
    ctx.r10 = cm::kNoEntry;                                                 // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + cm::kEntry), U32(ctx.r10));                 // stw r10,0(r31)
    ctx.r10 = cm::kOff;                                                     // li r10,1
    PPC_STORE_U32(U32(ctx.r31 + cm::kState), U32(ctx.r10));                 // stw r10,4(r31)
    PPC_STORE_U32(U32(ctx.r31 + cm::kAnimation), U32(ctx.r11));             // stw r11,12(r31)
    PPC_STORE_U32(U32(ctx.r31 + cm::kResource), U32(ctx.r11));              // stw r11,16(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211A28 RaceMenus::StopNamedInMovie(r3 record), beneath frame
// pacing's override: while playing the movie updated; when it reports no
// animation running, the named animation numbered like the movie id (+8)
// stopped and bit 0x10 set. The playing bit stays.
PPC_FUNC_IMPL(__imp__sub_82211A28) {
    const uint32_t f = cm::fn::kStopNamedInMovie;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kState));                       // lwz r11,4(r3)
    if ((U32(ctx.r11) & cm::kPlaying) == 0) return;                         // rlwinm. r11,r11,0,28,28; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    FindMovie(ctx, base, f + 0x2C);
    ctx.r29 = U32(ctx.r3);
    ctx.r4 = 0;                                                             // li r4,0
    CallAddress(ctx, base, ce::kUpdate, f + 0x38);                          // bl UiMovie::Update
    if (U32(ctx.r3) == 0) {                                                 // cmpwi cr6,r3,0; bne cr6
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + cm::kMovieId));                 // lwz r4,8(r31)
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        CallAddress(ctx, base, ce::kStopNamed, f + 0x50);                   // bl UiMovie::StopNamed
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kState));                  // lwz r11,4(r31)
        ctx.r11 = U32(ctx.r11) | cm::kIdle;                                 // ori r11,r11,16
        PPC_STORE_U32(U32(ctx.r31 + cm::kState), U32(ctx.r11));             // stw r11,4(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211AB0 CameraMovie::Start(r3 record), while loading: once the movie
// is loaded (entry 0: once the package's pictures are, the movie's load not
// tested) the movie found, entry 0's pictures swapped into slots 3 and 4
// with the slots' contents saved, the named animation played; loading
// becomes playing.
PPC_FUNC_IMPL(__imp__sub_82211AB0) {
    const uint32_t f = cm::fn::kStart;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kState));                       // lwz r11,4(r3)
    if ((U32(ctx.r11) & cm::kLoading) == 0) return;                         // rlwinm. r11,r11,0,29,29; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    const bool package = PPC_LOAD_U32(U32(ctx.r31 + cm::kEntry)) == cm::kPackageEntry;  // lwz r11,0(r31); cmpwi
    bool ready;
    if (package) {
        ctx.r11 = PackageFlags(base, U32(ctx.r31));                         // lwz r11,48(r31) (acquire)
        ready = (U32(ctx.r11) & fl::kPictures) != 0;                        // rlwinm. r11,r11,0,27,27
    } else {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kMovieId));                 // lwz r3,8(r31)
        CallAddress(ctx, base, ce::kMoviesIsLoaded, f + 0x40);              // bl UiMovies::IsLoaded
        ready = (U32(ctx.r3) & 0xFFu) != 0;                                 // clrlwi. r3,r3,24
    }
    if (ready) {
        FindMovie(ctx, base, f + 0x60);
        ctx.r29 = U32(ctx.r3);
        if (package) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29 + cm::kMovieSlots));         // lwz r10,28(r29)
            for (const auto [saved, slot, picture] : {std::tuple{pt::kSaved0, pt::kSlot0, pt::kPicture0},
                                                      std::tuple{pt::kSaved1, pt::kSlot1, pt::kPicture1}}) {
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + slot));                 // lwz r9,slot(r31)
                ctx.r9 = U32(ctx.r10 + (ctx.r9 << 2));                      // rlwinm; add r9,r9,r10
                ctx.r8 = PPC_LOAD_U32(U32(ctx.r9));                         // lwz r8,0(r9)
                PPC_STORE_U32(U32(ctx.r31 + saved), U32(ctx.r8));           // stw r8,saved(r31)
                ctx.r8 = U32(ctx.r31 + picture);                            // addi r8,r31,picture
                PPC_STORE_U32(U32(ctx.r9), U32(ctx.r8));                    // stw r8,0(r9)
            }
        }
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + cm::kAnimation));               // lwz r4,12(r31)
        ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;                              // li r5..r8,0
        CallAddress(ctx, base, ce::kPlayNamed, f + 0xC8);                   // bl UiMovie::PlayNamed
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kState));                  // lwz r11,4(r31)
        ctx.r11 = (U32(ctx.r11) & ~cm::kLoading) | cm::kPlaying;            // rlwinm; ori r11,r11,8
        PPC_STORE_U32(U32(ctx.r31 + cm::kState), U32(ctx.r11));             // stw r11,4(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
