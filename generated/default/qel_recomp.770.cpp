// Translated functions: the engine model's record. The constructor and the
// two destructors, the unload that gives every loaded block back to the
// engine memory (deferred), and the eight part accessors the car, scenery and
// skinning code read a loaded model's parts through. The load and its build
// are in qel_recomp.771.cpp.
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;

// r11 = the part r4 of the model r3: word +40 + 544 * index (no range check).
void PartInR11(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + model::kParts);
    ctx.r10 = Low(ctx.r4) * model::kPartSize;  // mulli r10,r4,544
    ctx.r11 = Low(ctx.r11 + ctx.r10);
}

// r3 = the word at `field` of part r4.
void PartWord(PPCContext& ctx, uint8_t* base, uint32_t field) {
    PartInR11(ctx, base);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + field);
}

// r11 = the mesh block of part r4.
void MeshesInR11(PPCContext& ctx, uint8_t* base) {
    PartInR11(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + model::kPartMeshes);
}

// EngineMemory::Free of the word at r31 + field when it is not 0.
void FreeWordAt(PPCContext& ctx, uint8_t* base, uint64_t address, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(Low(address));
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_8258E410, return_address);
}

}  // namespace

// Model::Model (0x825948C0): r3 = model. The engine model's class table, the
// package holder, the package list of 64 entries, the skeleton, the five
// track sets; the loaded words zeroed. r3 = model.
PPC_FUNC_IMPL(__imp__sub_825948C0) {
    game_core::SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = model::kEngineVtable;
    PPC_STORE_U32(Low(ctx.r31) + model::kVtable, Low(ctx.r11));
    ctx.r3 = Low(ctx.r31 + model::kPackage);
    Call(ctx, base, &sub_82596E68, 0x825948E4);  // ResourcePackage::ResourcePackage
    ctx.r4 = 0xFFFFFFFFFFFFFFFFull;            // li r4,-1
    ctx.r3 = Low(ctx.r31 + model::kPackages);
    Call(ctx, base, &sub_82594850, 0x825948F0);  // PtrVector::PtrVector
    ctx.r3 = Low(ctx.r31 + model::kSkeleton);
    Call(ctx, base, &sub_82599758, 0x825948F8);  // Skeleton::Skeleton
    uint32_t site = 0x82594900;
    for (uint32_t set : model::kTrackSetOffsets) {
        ctx.r3 = Low(ctx.r31 + set);
        Call(ctx, base, &sub_825A1B70, site);  // TrackSet::TrackSet
        site += 8;
    }
    ctx.r11 = 0;
    for (uint32_t field : model::kConstructZeroed) PPC_STORE_U32(Low(ctx.r31) + field, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 31);
}

// Model::Unload (0x82594970): r3 = model. The description and physical
// blocks, each shader entry's four words that are set and the shader table go
// to EngineMemory::Free (which defers them); the loaded words are zeroed and
// the package released. The skeleton and track sets keep their state.
PPC_FUNC_IMPL(__imp__sub_82594970) {
    game_core::SaveGprs(ctx, base, 29);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    FreeWordAt(ctx, base, ctx.r31 + model::kDescription, 0x82594994);
    FreeWordAt(ctx, base, ctx.r31 + model::kPhysical, 0x825949A4);
    ctx.r30 = 0;  // the entry index
    ctx.r29 = 0;  // its byte offset
    while (Low(ctx.r30) < PPC_LOAD_U32(Low(ctx.r31) + model::kPairCount)) {
        for (uint32_t word = 0; word < model::kPairWords; ++word) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kShaderTable);
            FreeWordAt(ctx, base, ctx.r11 + ctx.r29 + 4 * word, 0x825949D0 + 0x14 * word);
        }
        ctx.r30 = Low(ctx.r30 + 1);
        ctx.r29 = Low(ctx.r29 + model::kPairSize);
    }
    FreeWordAt(ctx, base, ctx.r31 + model::kShaderTable, 0x82594A34);
    ctx.r11 = 0;
    for (uint32_t field : model::kUnloadZeroed) PPC_STORE_U32(Low(ctx.r31) + field, Low(ctx.r11));
    ctx.r3 = Low(ctx.r31 + model::kPackage);
    Call(ctx, base, &sub_825970A8, 0x82594A58);  // ResourcePackage::Release
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 29);
}

// Model::~Model (0x82594F58): r3 = model. The class table, the unload, the
// track sets released from the last to the first, then the skeleton, the
// package list and the package holder destroyed.
PPC_FUNC_IMPL(__imp__sub_82594F58) {
    game_core::SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = model::kEngineVtable;
    PPC_STORE_U32(Low(ctx.r31) + model::kVtable, Low(ctx.r11));
    Call(ctx, base, &sub_82594970, 0x82594F78);  // Model::Unload
    uint32_t site = 0x82594F80;
    for (const model::TrackSetRelease& set : model::kTrackSetReleases) {
        ctx.r3 = Low(ctx.r31 + set.offset);
        Call(ctx, base, set.array ? &sub_825A11D0 : &sub_825A1BA8, site);  // ReleaseArray / Release
        site += 8;
    }
    ctx.r3 = Low(ctx.r31 + model::kSkeleton);
    Call(ctx, base, &sub_825999C8, 0x82594FA8);  // Skeleton::~Skeleton
    ctx.r3 = Low(ctx.r31 + model::kPackages);
    Call(ctx, base, &sub_825943E0, 0x82594FB0);  // PtrVector::~PtrVector
    ctx.r3 = Low(ctx.r31 + model::kPackage);
    Call(ctx, base, &sub_82597148, 0x82594FB8);  // ResourcePackage::~ResourcePackage
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 31);
}

// The model's deleting destructor (0x825968D0, class table slot 0): r3 =
// model, r4 = flags. The destructor, then operator delete on the model when
// bit 0 of the flags is set; r3 = model.
PPC_FUNC_IMPL(__imp__sub_825968D0) {
    game_core::SaveGprs(ctx, base, 30);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    Call(ctx, base, &sub_82594F58, 0x825968F0);  // Model::~Model
    if ((Low(ctx.r30) & 1) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, 0x82596900);  // operator delete
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 30);
}

// Model::PartWord388 (0x82594A60): r3 = model, r4 = part. Stream 1's vertex
// data.
PPC_FUNC_IMPL(__imp__sub_82594A60) { PartWord(ctx, base, model::kPartData1); }

// Model::PartWord268 (0x82594A78): stream 1's byte size.
PPC_FUNC_IMPL(__imp__sub_82594A78) { PartWord(ctx, base, model::kPartBytes1); }

// Model::PartWord392 (0x82594A90): stream 2's vertex data.
PPC_FUNC_IMPL(__imp__sub_82594A90) { PartWord(ctx, base, model::kPartData2); }

// Model::PartWord284 (0x82594AA8): stream 2's byte size.
PPC_FUNC_IMPL(__imp__sub_82594AA8) { PartWord(ctx, base, model::kPartBytes2); }

// Model::PartMeshCount (0x82594AC0): the mesh block's total count.
PPC_FUNC_IMPL(__imp__sub_82594AC0) {
    MeshesInR11(ctx, base);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + model::kMeshTotal);
}

// Model::PartMeshWord (0x82594AD8): r5 = list. List 0's count when r5 is 0,
// else list 1's.
PPC_FUNC_IMPL(__imp__sub_82594AD8) {
    MeshesInR11(ctx, base);
    if (Low(ctx.r5) == 0) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + model::kMeshList0);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + model::kMeshList1);
}

// Model::PartMeshEntryAt (0x82594B00): r5 = index. Mesh block + 16 + 512 *
// index.
PPC_FUNC_IMPL(__imp__sub_82594B00) {
    MeshesInR11(ctx, base);
    ctx.r10 = Low(ctx.r5) << 9;  // rlwinm r10,r5,9,0,22
    ctx.r11 = Low(ctx.r11 + ctx.r10);
    ctx.r3 = Low(ctx.r11 + model::kMeshEntries);
}

// Model::PartMeshEntry (0x82594B20): r5 = list, r6 = index. The index counts
// from list 1's first entry (list 0's count on) when r5 is not 0.
PPC_FUNC_IMPL(__imp__sub_82594B20) {
    MeshesInR11(ctx, base);
    ctx.r10 = Low(ctx.r6);
    if (Low(ctx.r5) != 0) {
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + model::kMeshList0);
        ctx.r10 = Low(ctx.r10 + ctx.r9);
    }
    ctx.r10 = Low(ctx.r10) << 9;
    ctx.r11 = Low(ctx.r11 + ctx.r10);
    ctx.r3 = Low(ctx.r11 + model::kMeshEntries);
}
