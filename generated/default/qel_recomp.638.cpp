// Translated functions: the scene's release steps. Scene::ReleaseRequests
// (sub_820C4C80) gives back every outstanding archive request of the
// resources sub-record and then drops the members' contents
// (Scene::ReleaseResources, sub_820C4A70); ScenePools::ReleaseCarModels
// (sub_820C5A60) runs the car model's release step on each claimed car
// model; Scene::Reset (sub_820C4D88) marks the shared scene as reset.
#include "qel_pch.h"

#include "car_specs/scene_records.h"
#include "guest_frames.h"

PPC_FUNC(sub_825970A8);  // ResourcePackage::Release
PPC_FUNC(sub_82593FC0);  // List::At
PPC_FUNC(sub_820C4A70);  // Scene::ReleaseResources
PPC_FUNC(sub_820C3C80);  // ScenePoolsA::Reset

namespace {

// Offsets below are the scene record's; the sub-record (r3) is scene + 64.
constexpr int32_t kSub = car_specs::scene::kResources;

// ModelDraw::ReleaseBlock on the 24-byte request slot at scene offset `slot`.
void ReleaseBlock(PPCContext& ctx, uint8_t* base, int32_t slot, uint32_t from) {
    ctx.r3 = ctx.r31 + (slot - kSub);
    ctx.lr = from + 4;
    sub_820D0758(ctx, base);  // ModelDraw::ReleaseBlock
}

// ModelDraw::FreePages on the page block whose address is the word at scene
// offset `word`.
void FreePages(PPCContext& ctx, uint8_t* base, int32_t word, uint32_t from) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + (word - kSub));
    ctx.lr = from + 4;
    sub_820D09A0(ctx, base);  // ModelDraw::FreePages
}

void UnloadModel(PPCContext& ctx, uint8_t* base, int32_t model, uint32_t from) {
    ctx.r3 = ctx.r31 + (model - kSub);
    ctx.lr = from + 4;
    sub_82594970(ctx, base);  // Model::Unload
}

// The request slots in ascending order, as Scene::ReleaseResources resets
// them: {first, stride, count}.
struct Slots {
    int32_t first, stride, count;
};
constexpr Slots kSlots[] = {
    {64, 0, 1},    {112, 24, 2},   {248, 68, 3},  {452, 0, 1},  {944, 24, 2}, {1016, 68, 2},
    {1152, 24, 4}, {3104, 24, 4},  {3200, 24, 19}, {4112, 24, 2}, {4624, 0, 1}, {4672, 24, 4},
};
constexpr Slots kPackages[] = {
    {88, 0, 1}, {160, 24, 2}, {272, 68, 3}, {1040, 68, 2}, {4648, 0, 1}, {4768, 24, 4},
};
constexpr Slots kVectors[] = {
    {208, 20, 2}, {296, 68, 3}, {1064, 68, 2}, {4864, 20, 4},
};
constexpr Slots kModels[] = {
    {480, 0, 1}, {1248, 464, 4}, {4160, 0, 1},
};

constexpr uint32_t kReleaseFrame = 112;

// Scene record offsets of ScenePools::ReleaseCarModels and Scene::Reset.
namespace sc = car_specs::scene;
constexpr int32_t kCarModels = sc::kCarModelList;  // pool B kind 7's list
constexpr int32_t kCarModelCount = sc::kCarModelList + sc::kListCount;
constexpr int32_t kPoolState = sc::kRecordState;
constexpr int32_t kSceneState = sc::kSceneState;
constexpr int32_t kReference = sc::kSceneReference;
// lis r11,-32148: the scene's global at 0x826C2E44.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kScenePointer = 11844;

}  // namespace

// sub_820C4C80 Scene::ReleaseRequests(r3 the resources sub-record): every
// request slot's outstanding request released, in the title's order, with
// the page blocks of the paint entry and of the texture entries freed
// between them, then Scene::ReleaseResources; r3 = what that leaves.
PPC_FUNC_IMPL(__imp__sub_820C4C80) {
    guest_frames::Open(ctx, base, kReleaseFrame, 2);
    ctx.r31 = ctx.r3;
    for (int32_t slot : {64, 112, 136, 248, 316, 384, 452, 944, 968}) ReleaseBlock(ctx, base, slot, 0x820C4CA4);
    FreePages(ctx, base, 1012, 0x820C4CE0);
    for (int32_t slot : {1016, 1084, 4112, 4136}) ReleaseBlock(ctx, base, slot, 0x820C4CF0);
    UnloadModel(ctx, base, 4160, 0x820C4D10);
    ReleaseBlock(ctx, base, 4624, 0x820C4D18);
    for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < 4; ctx.r30 = ctx.r30 + 1) {
        const int32_t k = static_cast<int32_t>(ctx.r30);
        ReleaseBlock(ctx, base, 1152 + 24 * k, 0x820C4D24);
        ReleaseBlock(ctx, base, 3104 + 24 * k, 0x820C4D2C);
    }
    for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < 19; ctx.r30 = ctx.r30 + 1) {
        const int32_t r = static_cast<int32_t>(ctx.r30);
        ReleaseBlock(ctx, base, 3200 + 24 * r, 0x820C4D44);
        FreePages(ctx, base, 3656 + 4 * r, 0x820C4D4C);
    }
    for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < 4; ctx.r30 = ctx.r30 + 1)
        ReleaseBlock(ctx, base, 4672 + 24 * static_cast<int32_t>(ctx.r30), 0x820C4D64);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820C4D74;
    sub_820C4A70(ctx, base);
    guest_frames::Close(ctx, base, kReleaseFrame, 2);
}

// sub_820C4A70 Scene::ReleaseResources(r3 the resources sub-record): every
// request slot reset (ascending), every package released, every pointer
// vector emptied through its virtual operation at +8, every game model
// unloaded, and the paint entry's page word +1012 cleared; r3 = 0 (the
// cleared word's register).
PPC_FUNC_IMPL(__imp__sub_820C4A70) {
    guest_frames::Open(ctx, base, kReleaseFrame, 2);
    ctx.r31 = ctx.r3;
    for (const Slots& run : kSlots) {
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1) {
            ctx.r3 = ctx.r31 + (run.first + run.stride * static_cast<int32_t>(ctx.r30) - kSub);
            ctx.lr = 0x820C4AA0;
            sub_820D0730(ctx, base);  // ModelDraw::InitResourceBlock: the request slot reset
        }
    }
    for (const Slots& run : kPackages) {
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1) {
            ctx.r3 = ctx.r31 + (run.first + run.stride * static_cast<int32_t>(ctx.r30) - kSub);
            ctx.lr = 0x820C4B40;
            sub_825970A8(ctx, base);
        }
    }
    for (const Slots& run : kVectors) {
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1) {
            ctx.r3 = ctx.r31 + (run.first + run.stride * static_cast<int32_t>(ctx.r30) - kSub);
            guest_frames::CallSlot(ctx, base, 2, 0x820C4BB8);  // +8
        }
    }
    for (const Slots& run : kModels) {
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1)
            UnloadModel(ctx, base, run.first + run.stride * static_cast<int32_t>(ctx.r30), 0x820C4C20);
    }
    ctx.r3 = 0;
    PPC_STORE_U32(ctx.r31 + (1012 - kSub), ctx.r3);
    guest_frames::Close(ctx, base, kReleaseFrame, 2);
}

// sub_820C5A60 ScenePools::ReleaseCarModels(r3 scene record): the car
// model's release step (sub_820DA180) on each claimed record of pool B kind
// 7, positions 0 to the count (read again after each record) - 1; r3 = the
// last List::At result or the count's compare leftovers (not used).
PPC_FUNC_IMPL(__imp__sub_820C5A60) {
    guest_frames::Open(ctx, base, kReleaseFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCarModelCount);
        if (static_cast<int32_t>(ctx.r30) >= static_cast<int32_t>(ctx.r11)) break;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31 + kCarModels;
        ctx.lr = 0x820C5A90;
        sub_82593FC0(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + kPoolState);
        if (static_cast<uint32_t>(ctx.r11) == 3) {
            ctx.lr = 0x820C5AA0;
            PPC_CALL_UNBUILT(0x820C5A9C, 0x820DA180);  // the car model's release step
        }
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + 1);
    }
    guest_frames::Close(ctx, base, kReleaseFrame, 2);
}

// sub_820C4D88 Scene::Reset(): with a scene (0x826C2E44), its state 4 and
// reference word 2, pool A reset (sub_820C3C80), then the course's shared resources released
// (CourseResources::Get, then ReleaseAll on what it returns); no scene does
// nothing. r3 = ReleaseAll's result, or 0 with no scene.
PPC_FUNC_IMPL(__imp__sub_820C4D88) {
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kScenePointer);
    if (static_cast<uint32_t>(ctx.r3) == 0) return;
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r11 = sc::kSceneShared;
    PPC_STORE_U32(ctx.r3 + kSceneState, ctx.r11);
    ctx.r11 = sc::kSceneSharedReference;
    PPC_STORE_U32(ctx.r3 + kReference, ctx.r11);
    ctx.lr = 0x820C4DB8;
    sub_820C3C80(ctx, base);  // ScenePoolsA::Reset (the record at 0x826C2E40)
    ctx.lr = 0x820C4DC0;
    sub_820F0E50(ctx, base);  // CourseResources::Get
    ctx.lr = 0x820C4DC8;
    sub_820F0AD8(ctx, base);  // CourseResources::ReleaseAll
    guest_frames::Close(ctx, base, 96, 1);
}
