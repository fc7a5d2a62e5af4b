// Translated functions: the car body object's construction and deletion, its
// body requests in the front-end and race families, and the rebuild of its
// composed texture when the car's parameters are pushed again.
//
// The body requests write their blocks' words themselves: the front end reads
// the skeleton and package 0 into pages of the object's own, the race reads
// the skeleton through a block of its own pages and package 0 into the
// scene's staging buffer.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::livery_sites).
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "title_word_loads.h"

namespace lv = pool_a::livery;
namespace fn = pool_a::livery_fn;
namespace sites = pool_a::livery_sites;
namespace ids = pool_a::ids;
namespace title = pool_a::title;
namespace rb = scene_core::resource_block;
namespace rec = scene_core::record;
namespace tp = texture_paint;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kConstructFrame = 112;
constexpr unsigned kConstructSaved = 2;
constexpr uint32_t kDeleteFrame = 96;
constexpr unsigned kDeleteSaved = 2;
// The body requests keep the object in r31, the id in r30 and the model
// number in r29.
constexpr uint32_t kBodiesFrame = 112;
constexpr unsigned kBodiesSaved = 3;
// The rebuild keeps the object in r31; its two paint descriptors and the
// paint's pixel word lie past the painter's argument area.
constexpr uint32_t kRebuildFrame = 224;
constexpr unsigned kRebuildSaved = 2;
constexpr uint32_t kPaintA = 144, kPaintB = 164, kPaintPixels = 184;
constexpr uint32_t kArgSecondDestination = tp::kArgDestination + 4;
static_assert(kArgSecondDestination + 4 <= kPaintA && kPaintPixels + 4 <= kRebuildFrame - 8 - 8 * kRebuildSaved);

static_assert(fn::kConstruct == 0x820D5890u && fn::kDelete == 0x820D5988u && fn::kRebuild == 0x820D5D20u);
static_assert(fn::kRequestBodies == 0x820D59D8u && fn::kRequestBodiesRace == 0x820D5AC0u);
static_assert(fn::kListNode == 0x82594050u && fn::kComputeParamFloats == 0x820D45B0u);
static_assert(fn::kOperatorDelete == 0x825A9B58u && fn::kEmptyDestructor == 0x82106540u);

constexpr uint32_t kFourthValue = 12;  // the w of a 16-byte row

// The model number, or nothing (with the object's one line) when it is
// outside the car colour table's 45 rows.
std::optional<uint32_t> BoundedModelNumber(uint8_t* base, uint32_t object) {
    const std::optional<uint32_t> n = pool_a::model_number::Read(base, object + lv::kParams);
    if (!n) {
        // qel-fix: the model number (the car configuration's, from save data)
        // chose the body ids unbounded; outside 0..44 they name another car's
        // or another family's resources. No body is requested.
        base::Log(base::LogLevel::kError, pool_a::model_number::kRefusedLine, object, 0,
                  S32(PPC_LOAD_U32(object + lv::kModelNumber)), pool_a::model_number::kSlots - 1);
    }
    return n;
}

// No read is started for the body block at r31 + `block`: it is left with
// nothing to load, with one line.
void LeaveBodyUnread(PPCContext& ctx, uint8_t* base, uint32_t block, std::string_view why) {
    base::Log(base::LogLevel::kWarning, "car body {:08X}: resource {}: {}; it is not read", U32(ctx.r31),
              U32(ctx.r30), why);
    guest::StoreSharedWord(base, U32(ctx.r31 + block + rb::kState), rb::kNoBlock);
}

// The front end's read of one body resource into pages of its own: size into
// the block's +8; for a non-zero size the pages (ScenePoolsA::AllocPages into
// +16), the read (OnBodyLoaded), its handle into +4 and state 2. r30 = id.
// Answers whether the size was non-zero.
bool RequestOwnPages(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t after_size, uint32_t after_pages,
                     uint32_t after_read) {
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_820A0678, after_size);                    // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r31 + block + rb::kBytes, U32(ctx.r3));      // stw r3,8(block)
    if (U32(ctx.r3) == 0) return false;                            // cmplwi r3,0; beq
    ctx.r5 = ctx.r3;                                               // mr r5,r3
    ctx.r4 = U32(ctx.r31 + block + rb::kBuffer);                   // addi r4,r31,block+16
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + lv::kPoolRecord);              // lwz r3,7256(r31)
    Call(ctx, base, &sub_820C3CA0, after_pages);                   // bl ScenePoolsA::AllocPages
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + block + rb::kBuffer);          // lwz r4,16(block)
    // qel-fix: with no pages the title read the resource into guest memory
    // from address 0 on; the read is not started.
    if (U32(ctx.r4) == 0) {
        LeaveBodyUnread(ctx, base, block, "no pages for it");
        return true;
    }
    ctx.r8 = 0;                                                    // li r8,0
    ctx.r7 = 0;                                                    // li r7,0
    ctx.r6 = ctx.r31;                                              // mr r6,r31
    ctx.r5 = fn::kOnBodyLoaded;                                    // lis r5; addi r5,r5,OnBodyLoaded
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_8209DE48, after_read);                    // bl Archive::ResourceById
    PPC_STORE_U32(ctx.r31 + block + rb::kRequest, U32(ctx.r3));    // stw r3,4(block)
    // qel-fix: a full request queue answers -1, which the title kept as a
    // read that never completes (the body never loaded); the pages go back.
    if (U32(ctx.r3) == rb::kNoRequest) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + block + rb::kBuffer);
        ctx.r4 = 0;
        ctx.r5 = scene_core::kMemRelease;
        Call(ctx, base, &sub_82295330, sites::kBodiesAfterGiveBack);  // VirtualFree
        PPC_STORE_U32(ctx.r31 + block + rb::kBuffer, 0);
        LeaveBodyUnread(ctx, base, block, "the archive refused the read (its queue is full)");
        return true;
    }
    guest::StoreSharedWord(base, U32(ctx.r31 + block + rb::kState), rb::kReading);  // li r11,2; stw r11,20(block)
    return true;
}

// The w of the 16-byte row at `row` := the float in f0.
void StoreW(PPCContext& ctx, uint8_t* base, uint32_t row) { Stfs(base, row + kFourthValue, ctx.f0); }

}  // namespace

// sub_820D5890 PoolA0::PoolA0(r3 object, r4 list) -> r3 object: the list
// node, the kind's class table, state 0 and index -1; the parameter block's
// floats; the members; the float at 0x82000A30 into the w of every row of the
// named nodes' copies and points and into +7228; then the reset.
PPC_FUNC_IMPL(__imp__sub_820D5890) {
    guest_frames::Open(ctx, base, kConstructFrame, kConstructSaved);
    ctx.r31 = ctx.r3;                                                  // mr r31,r3
    Call(ctx, base, &sub_82594050, sites::kConstructAfterListNode);    // bl ListNode::ListNode
    ctx.r11 = pool_a::kinds::kClassTable[0];                           // lis r11; addi r11,r11,0x4F94
    PPC_STORE_U32(ctx.r31 + pool_a::head::kClassTable, U32(ctx.r11));  // stw r11,0(r31)
    ctx.r10 = 0;                                                       // li r10,0
    PPC_STORE_U32(ctx.r31 + pool_a::head::kState, U32(ctx.r10));       // stw r10,16(r31)
    ctx.r9 = 0xFFFFFFFFFFFFFFFFull;                                    // li r9,-1
    PPC_STORE_U32(ctx.r31 + pool_a::head::kIndex, U32(ctx.r9));        // stw r9,20(r31)
    ctx.r3 = U32(ctx.r31 + lv::kParams);                               // addi r3,r31,32
    Call(ctx, base, &sub_820D45B0, sites::kConstructAfterParamFloats);  // bl ModelDraw::ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + lv::kMembers);                              // addi r3,r31,3728
    Call(ctx, base, &sub_820D3DE0, sites::kConstructAfterMembers);     // bl PoolA0::ConstructMembers
    ctx.f0 = LoadK(ctx, base, lv::kOne);                               // lfs f0,2608(r11)
    const uint32_t object = U32(ctx.r31);
    for (uint32_t row = 0; row < 4 * lv::kNodeCopyCount; ++row) StoreW(ctx, base, object + lv::kNodeCopies + 16 * row);
    for (uint32_t p = 0; p < lv::kNodeCopyCount; ++p) StoreW(ctx, base, object + lv::kNodePoints + 16 * p);
    for (uint32_t row = 0; row < 4 * lv::kWheelCopyCount; ++row) StoreW(ctx, base, object + lv::kWheelCopies + 16 * row);
    for (uint32_t p = 0; p < lv::kWheelCopyCount; ++p) StoreW(ctx, base, object + lv::kWheelPoints + 16 * p);
    Stfs(base, object + lv::kOneWord, ctx.f0);                         // stfs f0,7228(r31)
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820D3E98, sites::kConstructAfterReset);       // bl PoolA0::Reset
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, kConstructSaved);
}

// sub_820D5988 PoolA0::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D5988) {
    guest_frames::Open(ctx, base, kDeleteFrame, kDeleteSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    ctx.r30 = ctx.r4;                                              // mr r30,r4
    Call(ctx, base, &sub_820D4750, sites::kDeleteAfterDestruct);   // bl PoolA0::~PoolA0
    ctx.r11 = ctx.r30 & 1;                                         // clrlwi. r11,r30,31
    if (U32(ctx.r11) != 0) {                                       // beq past the delete
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeleteAfterFree);   // bl operator delete
    }
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    guest_frames::Close(ctx, base, kDeleteFrame, kDeleteSaved);
}

// sub_820D59D8 PoolA0::RequestBodies(r3 object): the front-end family. The
// skeleton (226n + 893) and package 0 (226n + 891) are read into pages of
// the object's own with OnBodyLoaded; a skeleton of size 0 writes nothing
// past its size, a package of size 0 leaves its block with nothing to load.
PPC_FUNC_IMPL(__imp__sub_820D59D8) {
    guest_frames::Open(ctx, base, kBodiesFrame, kBodiesSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    const std::optional<uint32_t> n = BoundedModelNumber(base, U32(ctx.r31));
    if (!n) {
        guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
        return;
    }
    ctx.r29 = *n;                                                          // lwz r29,32(r31)
    ctx.r30 = ids::Id(ids::kFrontEnd, U32(ctx.r29), ids::kBodySkeleton);   // mulli r11,r29,226; addi r30,r11,893
    RequestOwnPages(ctx, base, lv::kSkeletonBlock, sites::kBodiesAfterSkeletonSize, sites::kBodiesAfterSkeletonPages,
                    sites::kBodiesAfterSkeletonRead);
    ctx.r30 = ids::Id(ids::kFrontEnd, U32(ctx.r29), ids::kBodyPackage);    // mulli r11,r29,226; addi r30,r11,891
    if (!RequestOwnPages(ctx, base, lv::kPackageBlock, sites::kBodiesAfterPackageSize,
                         sites::kBodiesAfterPackagePages, sites::kBodiesAfterPackageRead)) {
        guest::StoreSharedWord(base, U32(ctx.r31 + lv::kPackageBlock + rb::kState), rb::kNoBlock);  // li r11,1; stw
    }
    guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
}

// sub_820D5AC0 PoolA0::RequestBodiesRace(r3 object): the race family. The
// skeleton (197n + 11063) through ModelDraw::LoadResourceBlock; package 0
// (197n + 11061) into the scene's staging buffer, its block's id, size,
// handle and state written here (its +12 and +16 are not), with
// OnBodyLoadedRace.
PPC_FUNC_IMPL(__imp__sub_820D5AC0) {
    guest_frames::Open(ctx, base, kBodiesFrame, kBodiesSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    const std::optional<uint32_t> n = BoundedModelNumber(base, U32(ctx.r31));
    if (!n) {
        guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
        return;
    }
    ctx.r29 = *n;                                                              // lwz r29,32(r31)
    ctx.r6 = fn::kOnBodyLoadedRace;                                            // lis r6; addi r6,r6,OnBodyLoadedRace
    ctx.r5 = ctx.r31;                                                          // mr r5,r31
    ctx.r4 = ids::Id(ids::kRace, U32(ctx.r29), ids::kBodySkeleton);            // mulli r11,r29,197; addi r4,r11,11063
    ctx.r3 = U32(ctx.r31 + lv::kSkeletonBlock);                                // addi r3,r31,3728
    Call(ctx, base, &sub_820D07C8, sites::kRaceAfterSkeleton);                 // bl ModelDraw::LoadResourceBlock
    ctx.r30 = ids::Id(ids::kRace, U32(ctx.r29), ids::kBodyPackage);            // mulli r11,r29,197; addi r30,r11,11061
    PPC_STORE_U32(ctx.r31 + lv::kPackageBlock + rb::kId, U32(ctx.r30));        // stw r30,3952(r31)
    ctx.r3 = ctx.r30;                                                          // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kRaceAfterPackageSize);              // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r31 + lv::kPackageBlock + rb::kBytes, U32(ctx.r3));      // stw r3,3960(r31)
    ctx.r11 = LoadWord(ctx, base, scene_core::global::kScene);                 // lwz r11,11844(r11)
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + rec::kStaging);                            // lwz r4,5056(r11)
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + rec::kStagingSize);
    // qel-fix: the title read the package into the staging buffer whatever
    // its size, so a package not below the buffer's capacity (scene +5060)
    // was written past the buffer. Size 0, a size not below the capacity, or
    // no staging buffer start no read and leave the block with nothing to
    // load (state 1), as the shared-buffer load does.
    if (U32(ctx.r3) == 0 || U32(ctx.r3) >= U32(ctx.r10) || U32(ctx.r4) == 0) {
        LeaveBodyUnread(ctx, base, lv::kPackageBlock,
                        U32(ctx.r3) == 0   ? "its size is 0"
                        : U32(ctx.r4) == 0 ? "the scene has no staging buffer"
                                           : "it does not fit the scene's staging buffer");
        guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
        return;
    }
    ctx.r8 = 0;                                                                // li r8,0
    ctx.r7 = 0;                                                                // li r7,0
    ctx.r6 = ctx.r31;                                                          // mr r6,r31
    ctx.r5 = fn::kOnBodyLoadedRace;                                            // lis r5; addi r5,r5,OnBodyLoadedRace
    ctx.r3 = ctx.r30;                                                          // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kRaceAfterPackageRead);              // bl Archive::ResourceById
    PPC_STORE_U32(ctx.r31 + lv::kPackageBlock + rb::kRequest, U32(ctx.r3));    // stw r3,3956(r31)
    // qel-fix: a full queue's -1 was kept as a read that never completes.
    if (U32(ctx.r3) == rb::kNoRequest) {
        LeaveBodyUnread(ctx, base, lv::kPackageBlock, "the archive refused the read (its queue is full)");
        guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
        return;
    }
    guest::StoreSharedWord(base, U32(ctx.r31 + lv::kPackageBlock + rb::kState), rb::kReading);  // li r11,2; stw
    guest_frames::Close(ctx, base, kBodiesFrame, kBodiesSaved);
}

// sub_820D5D20 PoolA0::RebuildTextures(r3 object): the current pairs go to
// pool A (which destroys them two release passes later), the stage and the
// first nine layer entries are reset, a new composed texture is created and,
// when code 15 asks for it, painted with the car's paint; the code table's
// entry for model numbers from 18, and the layers are requested again.
PPC_FUNC_IMPL(__imp__sub_820D5D20) {
    guest_frames::Open(ctx, base, kRebuildFrame, kRebuildSaved);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    const uint32_t object = U32(ctx.r31);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + lv::kSecondData);                    // lwz r7,6696(r31)
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + lv::kSecondHeader);                  // lwz r6,6692(r31)
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + lv::kComposedData);                  // lwz r5,6688(r31)
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + lv::kComposedHeader);                // lwz r4,6684(r31)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + lv::kPoolRecord);                    // lwz r3,7256(r31)
    Call(ctx, base, &sub_820C3F50, sites::kRebuildAfterHandOver);        // bl ScenePoolsA::AddTextures
    guest_publish::PublishWord(base, object + lv::kLayerStage, lv::kStageReset);  // li r11,0; stw r11,4088(r31)
    for (uint32_t n = 0; n < 9; ++n) {
        const uint32_t entry = n < 3 ? object + lv::kLayers + lv::kEntrySize * n
                                     : object + lv::kGroupLayers + lv::kEntrySize * (n - 3);
        ctx.r3 = entry;                                                  // addi r3,r31,entry
        Call(ctx, base, &sub_820D0730, sites::kRebuildAfterInit + 8 * n);  // bl ModelDraw::InitResourceBlock
    }
    ctx.r7 = U32(ctx.r31 + lv::kComposedData);                           // addi r7,r31,6688
    ctx.r6 = U32(ctx.r31 + lv::kComposedHeader);                         // addi r6,r31,6684
    ctx.r5 = LoadWord(ctx, base, title::kTextureHeight);                 // lwz r5,height
    ctx.r4 = LoadWord(ctx, base, title::kTextureWidth);                  // lwz r4,width
    ctx.r3 = title::kComposedFormat;                                     // lis r3,0x1828; ori r3,r3,0x86
    Call(ctx, base, &sub_820ECF08, sites::kRebuildAfterCreate);          // bl DynamicTexture::Create
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lv::kPaintCode);                    // lwz r11,3724(r31)
    if (U32(ctx.r11) == 1) {                                             // cmpwi r11,1; bne
        const uint32_t r1 = U32(ctx.r1);
        ctx.r3 = r1 + kPaintA;                                           // addi r3,r1,144
        Call(ctx, base, &sub_820EEBC0, sites::kRebuildAfterClearA);      // bl Slot20::Clear
        ctx.r3 = r1 + kPaintB;                                           // addi r3,r1,164
        Call(ctx, base, &sub_820EEBC0, sites::kRebuildAfterClearB);      // bl Slot20::Clear
        ctx.r5 = r1 + kPaintPixels;                                      // addi r5,r1,184
        ctx.r4 = r1 + kPaintA;                                           // addi r4,r1,144
        ctx.r3 = LoadWord(ctx, base, scene_core::global::kScene);        // lwz r3,11844(r11)
        Call(ctx, base, &sub_820C4E68, sites::kRebuildAfterCopyPaint);   // bl Car::CopyPaint
        // The painter's arguments: (C0, C0, C0, C1) as the offset by value,
        // (C1, C1, C1, C1) as the scale, the paint's pixels, both data words.
        const double one = LoadK(ctx, base, lv::kOne);                   // lfs f13,C1
        const double zero = LoadK(ctx, base, lv::kZero);                 // lfs f0,C0
        for (uint32_t word = 0; word < 16; word += 4) Stfs(base, r1 + tp::kArgScale + word, one);  // stfs f13
        ctx.r10 = PPC_LOAD_U32(r1 + kPaintPixels);                       // lwz r10,184(r1)
        PPC_STORE_U32(r1 + tp::kArgSource, U32(ctx.r10));                // stw r10,116(r1)
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + lv::kComposedData);             // lwz r10,6688(r31)
        PPC_STORE_U32(r1 + tp::kArgDestination, U32(ctx.r10));           // stw r10,132(r1)
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + lv::kSecondData);               // lwz r10,6696(r31)
        PPC_STORE_U32(r1 + kArgSecondDestination, U32(ctx.r10));         // stw r10,136(r1)
        const uint64_t zero_bits = DoubleToSingleBits(zero), one_bits = DoubleToSingleBits(one);
        ctx.r8 = zero_bits << 32 | zero_bits;                            // (C0, C0)
        ctx.r9 = zero_bits << 32 | one_bits;                             // (C0, C1)
        ctx.r7 = PPC_LOAD_U64(r1 + kPaintA + 16);                        // ld r7,160(r1)
        ctx.r6 = PPC_LOAD_U64(r1 + kPaintA + 8);                         // ld r6,152(r1)
        ctx.r5 = PPC_LOAD_U64(r1 + kPaintA);                             // ld r5,144(r1)
        ctx.f1 = zero;                                                   // fmr f1,f0
        ctx.r4 = 0;                                                      // li r4,0
        ctx.r3 = lv::kPaintMode;                                         // li r3,8
        // qel-fix: a texture Create could not make has a data word of 0,
        // which the title painted into from guest address 0 on.
        if (PPC_LOAD_U32(ctx.r31 + lv::kComposedData) != 0) {
            Call(ctx, base, &sub_820EE638, sites::kRebuildAfterPaint);   // bl TexturePaint::DrawImage
        }
        ctx.r3 = r1 + kPaintB;                                           // addi r3,r1,164
        Call(ctx, base, &sub_82106540, sites::kRebuildAfterEndB);        // bl EmptyDestructor
        ctx.r3 = r1 + kPaintA;                                           // addi r3,r1,144
        Call(ctx, base, &sub_82106540, sites::kRebuildAfterEndA);        // bl EmptyDestructor
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lv::kModelNumber);                  // lwz r11,32(r31)
    if (S32(ctx.r11) >= static_cast<int32_t>(lv::kCodeTableFrom)) {      // cmpwi r11,18; blt
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + lv::kCodeB);                     // lwz r4,196(r31)
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820D3CF8, sites::kRebuildAfterCodeToIndex);  // bl ModelDraw::CodeToIndex
        if (S32(ctx.r3) != -1) {                                         // cmpwi r3,-1; beq
            PPC_STORE_U32(ctx.r31 + lv::kKind8Index, U32(ctx.r3));       // stw r3,592(r31)
            ctx.r11 = ids::kLayerOwnIndexKind;                           // li r11,9
            PPC_STORE_U32(ctx.r31 + lv::kKind8Kind, U32(ctx.r11));       // stw r11,600(r31)
        }
    }
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_820D5B50, sites::kRebuildAfterRequest);         // bl PoolA0::RequestLayerTextures
    guest_frames::Close(ctx, base, kRebuildFrame, kRebuildSaved);
}
