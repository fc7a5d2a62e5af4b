// Translated function: Scene::OnResourceLoaded (sub_820C52A0), the archive
// callback that stores a delivered resource into the member of the scene
// that asked for it. It runs on the archive streaming thread; the request
// states it sets are polled by ScenePools::UpdateB on the main thread, so
// they are stored as relaxed atomic words.
#include "qel_pch.h"

#include <atomic>

#include "guest/byte_order.h"
#include "guest/shared_words.h"
#include "car_specs/scene_records.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

PPC_FUNC(sub_82596F68);  // ResourcePackage::Load
PPC_FUNC(sub_820ED020);  // DynamicTexture::BuildEntry

using namespace ppc_ops;

namespace {

// The callback's frame: r28..r31 saved; +80 the texture loader's frame word.
constexpr uint32_t kFrame = 128;
constexpr int32_t kFrameWord = 80;

constexpr uint32_t kDelivered = car_specs::scene::kRequestDelivered;
constexpr int32_t kOneWord = 0x0A30;  // K30 at 0x82000A30

// stw of a request state that another thread polls: one relaxed atomic word.
void StoreState(uint8_t* base, uint64_t address, uint32_t value) {
    guest::StoreSharedWord(base, static_cast<uint32_t>(address), value);
}

// r31 = scene, r29 = delivered data: ResourcePackage::Load takes the
// package in r3 and the file in r4.
void LoadPackage(PPCContext& ctx, uint8_t* base, int32_t package) {
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r31 + package;
    ctx.lr = 0x820C5318;
    sub_82596F68(ctx, base);
}

// The vector's virtual operation +16 with r4 = 0 and r5 = the package.
void FillVector(PPCContext& ctx, uint8_t* base, int32_t vector, int32_t package) {
    ctx.r5 = ctx.r31 + package;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + vector;
    guest_frames::CallSlot(ctx, base, 4, 0x820C5330);
}

void ReleaseSlot(PPCContext& ctx, uint8_t* base, int32_t slot) {
    ctx.r3 = ctx.r31 + slot;
    ctx.lr = 0x820C5344;
    sub_820D0758(ctx, base);  // ModelDraw::ReleaseBlock
}

void LoadModel(PPCContext& ctx, uint8_t* base, int32_t model, int32_t word) {
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + word);
    ctx.r3 = ctx.r31 + model;
    ctx.lr = 0x820C5400;
    sub_82596920(ctx, base);  // Model::Load
}

void BuildEntry(PPCContext& ctx, uint8_t* base, int32_t entry, int32_t word, int32_t entry_word) {
    ctx.r6 = ctx.r31 + entry_word;
    ctx.r5 = ctx.r1 + kFrameWord;
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + word);
    ctx.r3 = ctx.r31 + entry;
    ctx.lr = 0x820C5480;
    sub_820ED020(ctx, base);  // DynamicTexture::BuildEntry
}

bool Matches(PPCContext& ctx, uint8_t* base, int32_t id_word) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + id_word);
    return static_cast<uint32_t>(ctx.r11) == static_cast<uint32_t>(ctx.r30);
}

// One package row: package, then its vector when it has one (0: none).
bool PackageRow(PPCContext& ctx, uint8_t* base, int32_t id_word, int32_t package, int32_t vector, int32_t slot,
                int32_t state) {
    if (!Matches(ctx, base, id_word)) return false;
    LoadPackage(ctx, base, package);
    if (vector != 0) FillVector(ctx, base, vector, package);
    ReleaseSlot(ctx, base, slot);
    StoreState(base, ctx.r31 + state, kDelivered);
    return true;
}

// A first request: its state only (the model's second request completes it).
bool FirstRequestRow(PPCContext& ctx, uint8_t* base, int32_t id_word, int32_t state) {
    if (!Matches(ctx, base, id_word)) return false;
    StoreState(base, ctx.r31 + state, kDelivered);
    return true;
}

bool ModelRow(PPCContext& ctx, uint8_t* base, int32_t id_word, int32_t model, int32_t word, int32_t first_slot,
              int32_t slot, int32_t state) {
    if (!Matches(ctx, base, id_word)) return false;
    LoadModel(ctx, base, model, word);
    ReleaseSlot(ctx, base, first_slot);
    ReleaseSlot(ctx, base, slot);
    StoreState(base, ctx.r31 + state, kDelivered);
    return true;
}

bool TextureRow(PPCContext& ctx, uint8_t* base, int32_t id_word, int32_t entry, int32_t word, int32_t entry_word,
                int32_t slot, int32_t state) {
    if (!Matches(ctx, base, id_word)) return false;
    BuildEntry(ctx, base, entry, word, entry_word);
    ReleaseSlot(ctx, base, slot);
    StoreState(base, ctx.r31 + state, kDelivered);
    return true;
}

// The scene's main model (+480): its load, then every entry of the model
// (count at +892) given the value K30 and its word.
bool MainModelRow(PPCContext& ctx, uint8_t* base) {
    if (!Matches(ctx, base, 948)) return false;
    LoadModel(ctx, base, 480, 468);
    for (ctx.r28 = 0;; ctx.r28 = ctx.r28 + 1) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + car_specs::scene::kMainModelEntries);
        if (static_cast<int32_t>(ctx.r28) >= static_cast<int32_t>(ctx.r11)) break;
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kOneWord);
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r31 + 480;
        ctx.lr = 0x820C53C4;
        PPC_CALL_UNBUILT(0x820C53C0, 0x820D1A68);  // ModelDraw::SetEntryValueAndWord
    }
    ReleaseSlot(ctx, base, 452);
    ReleaseSlot(ctx, base, 944);
    StoreState(base, ctx.r31 + 964, kDelivered);
    return true;
}

bool Deliver(PPCContext& ctx, uint8_t* base) {
    if (PackageRow(ctx, base, 68, 88, 0, 64, 84)) return true;
    // Two requests share one row: either id delivers both packages.
    if (Matches(ctx, base, 116) || Matches(ctx, base, 140)) {
        LoadPackage(ctx, base, 160);
        LoadPackage(ctx, base, 184);
        FillVector(ctx, base, 208, 160);
        FillVector(ctx, base, 228, 184);
        ReleaseSlot(ctx, base, 112);
        ReleaseSlot(ctx, base, 136);
        StoreState(base, ctx.r31 + 132, kDelivered);
        StoreState(base, ctx.r31 + 156, kDelivered);
        return true;
    }
    if (PackageRow(ctx, base, 252, 272, 296, 248, 268)) return true;
    if (PackageRow(ctx, base, 320, 340, 364, 316, 336)) return true;
    if (PackageRow(ctx, base, 388, 408, 432, 384, 404)) return true;
    if (FirstRequestRow(ctx, base, 456, 472)) return true;
    if (MainModelRow(ctx, base)) return true;
    if (TextureRow(ctx, base, 972, 992, 976, 1012, 968, 988)) return true;
    if (PackageRow(ctx, base, 1020, 1040, 1064, 1016, 1036)) return true;
    if (PackageRow(ctx, base, 1088, 1108, 1132, 1084, 1104)) return true;
    for (int32_t k = 0; k < 4; ++k)
        if (FirstRequestRow(ctx, base, 1156 + 24 * k, 1172 + 24 * k)) return true;
    for (int32_t k = 0; k < 4; ++k)
        if (ModelRow(ctx, base, 3108 + 24 * k, 1248 + 464 * k, 1168 + 24 * k, 1152 + 24 * k, 3104 + 24 * k,
                     3124 + 24 * k))
            return true;
    for (int32_t r = 0; r < 19; ++r)
        if (TextureRow(ctx, base, 3204 + 24 * r, 3732 + 20 * r, 3208 + 24 * r, 3656 + 4 * r, 3200 + 24 * r,
                       3220 + 24 * r))
            return true;
    if (FirstRequestRow(ctx, base, 4116, 4132)) return true;
    if (ModelRow(ctx, base, 4140, 4160, 4128, 4112, 4136, 4156)) return true;
    if (PackageRow(ctx, base, 4628, 4648, 0, 4624, 4644)) return true;
    for (int32_t k = 0; k < 4; ++k)
        if (PackageRow(ctx, base, 4676 + 24 * k, 4768 + 24 * k, 4864 + 20 * k, 4672 + 24 * k, 4692 + 24 * k))
            return true;
    return false;
}

}  // namespace

// sub_820C52A0 Scene::OnResourceLoaded(r3 delivered request id, r4 the
// resource's data, r6 scene record): the request ids compared in the
// title's order; at the first match the member is loaded, the row's slots
// released and its state word set to 3. An id that matches no slot changes
// nothing. r3 = what the row's last call left (its last slot release), the
// id itself for a first request, or the last id word read (+4748) when
// nothing matched (not used).
PPC_FUNC_IMPL(__imp__sub_820C52A0) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = ctx.r6;
    ctx.r30 = ctx.r3;
    ctx.r29 = ctx.r4;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kFrameWord, ctx.r11);
    if (!Deliver(ctx, base)) ctx.r3 = ctx.r11;
    guest_frames::Close(ctx, base, kFrame, 4);
}
