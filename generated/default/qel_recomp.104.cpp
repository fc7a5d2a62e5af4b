// Translated functions: the engine file class over the platform's file calls.
// Game paths and game data handles are served by the overrides in
// src/game_data/file_class.cpp, which run these for every other file.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

constexpr uint32_t kPlatformOpenFile = 0x82295508;
constexpr uint32_t kPlatformFileSize = 0x822965E0;
constexpr uint32_t kPlatformClose = 0x82294E20;
constexpr uint32_t kPlatformMovePointer = 0x825B9DD8;
constexpr uint32_t kPlatformRead = 0x82295FC8;
constexpr uint32_t kPlatformWrite = 0x82295D50;
constexpr uint32_t kEngineDebugPrint = 0x825A1318;
constexpr uint32_t kDirtyDiscShowError = 0x8209AC78;
constexpr uint32_t kClosed = 0xFFFFFFFFu;
constexpr uint32_t kFrameSize = 112;
constexpr uint32_t kCountSlot = 80;  // the platform read's or write's byte count, in the frame

using Frame = game_core::SavedFrame;
using game_core::R3;

void ShowDirtyDisc(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kDirtyDiscShowError);
}

// The platform open with the access, sharing and disposition given; the
// handle goes into the file's word. True when it gave a handle.
bool OpenWith(PPCContext& __restrict ctx, uint8_t* base, uint32_t file, uint32_t name, uint32_t access,
              uint32_t sharing, uint32_t disposition, uint32_t site) {
    ctx.r3 = name;
    ctx.r4 = access;
    ctx.r5 = sharing;
    ctx.r6 = 0;
    ctx.r7 = disposition;
    ctx.r8 = 0x80;  // normal attributes
    ctx.r9 = 0;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kPlatformOpenFile);
    PPC_STORE_U32(file + 4, R3(ctx));
    return R3(ctx) != kClosed;
}

}  // namespace

// File::OpenRead (0x8258C688): r3 = file, r4 = name.
PPC_FUNC_IMPL(__imp__sub_8258C688) {
    const uint32_t file = R3(ctx), name = static_cast<uint32_t>(ctx.r4);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    uint32_t result = 0;
    if (PPC_LOAD_U32(file + 4) == kClosed &&
        OpenWith(ctx, base, file, name, 0x80000000u, 1, 3, 0x8258C6C4)) {
        ctx.r3 = PPC_LOAD_U32(file + 4);
        ctx.r4 = 0;
        ctx.lr = 0x8258C6E0;
        PPC_CALL_UNBUILT(0x8258C6DC, kPlatformFileSize);
        PPC_STORE_U32(file + 12, R3(ctx));
        result = 1;
    } else {
        ShowDirtyDisc(ctx, base, 0x8258C6F8);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// File::OpenWrite (0x8258C608): r3 = file, r4 = name; always creates.
PPC_FUNC_IMPL(__imp__sub_8258C608) {
    const uint32_t file = R3(ctx), name = static_cast<uint32_t>(ctx.r4);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    uint32_t result = 0;
    if (PPC_LOAD_U32(file + 4) == kClosed &&
        OpenWith(ctx, base, file, name, 0x40000000u, 2, 2, 0x8258C644)) {
        result = 1;
    } else {
        ShowDirtyDisc(ctx, base, 0x8258C668);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// File::Close (0x8258C718).
PPC_FUNC_IMPL(__imp__sub_8258C718) {
    const uint32_t file = R3(ctx);
    const uint32_t handle = PPC_LOAD_U32(file + 4);
    if (handle != kClosed) {
        const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
        ctx.r3 = handle;
        ctx.lr = 0x8258C740;
        PPC_CALL_UNBUILT(0x8258C73C, kPlatformClose);
        PPC_STORE_U32(file + 4, kClosed);
        game_core::PopSaved(ctx, frame);
    }
    PPC_STORE_U32(file + 8, 0);
    PPC_STORE_U32(file + 12, 0);
}

// File::Seek (0x8258C768): r4 = pointer to the signed offset, r5 = pointer to whence.
PPC_FUNC_IMPL(__imp__sub_8258C768) {
    const uint32_t file = R3(ctx);
    const uint32_t offset = PPC_LOAD_U32(ctx.r4);
    const uint32_t whence = PPC_LOAD_U32(ctx.r5);
    const uint32_t handle = PPC_LOAD_U32(file + 4);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    bool moved = false;
    if (handle != kClosed) {
        ctx.r3 = handle;
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(offset)));
        ctx.r5 = 0;  // no high word
        ctx.r6 = whence;
        ctx.lr = 0x8258C7B4;
        PPC_CALL_UNBUILT(0x8258C7B0, kPlatformMovePointer);
        moved = R3(ctx) != 0xFFFFFFFFu;
    }
    if (moved) {
        const uint32_t word = PPC_LOAD_U32(file + 8);
        PPC_STORE_U32(file + 8, whence == 0 ? offset : word + offset);
    } else {
        ShowDirtyDisc(ctx, base, 0x8258C7F8);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = moved ? 1 : 0;
}

// File::Read (0x8258C820): r4 = destination, r5 = pointer to the length.
PPC_FUNC_IMPL(__imp__sub_8258C820) {
    const uint32_t file = R3(ctx), destination = static_cast<uint32_t>(ctx.r4);
    const uint32_t length = PPC_LOAD_U32(ctx.r5);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t count = static_cast<uint32_t>(ctx.r1) + kCountSlot;
    PPC_STORE_U32(count, 0);
    ctx.r3 = PPC_LOAD_U32(file + 4);
    ctx.r4 = destination;
    ctx.r5 = length;
    ctx.r6 = count;
    ctx.r7 = 0;  // no overlapped record
    ctx.lr = 0x8258C85C;
    PPC_CALL_UNBUILT(0x8258C858, kPlatformRead);
    uint32_t result = 0;
    if (R3(ctx) != 0) {
        result = PPC_LOAD_U32(count);
        PPC_STORE_U32(file + 8, PPC_LOAD_U32(file + 8) + result);
    } else {
        ShowDirtyDisc(ctx, base, 0x8258C880);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// File::Write (0x8258C898): r4 = source, r5 = pointer to the length. Files
// the title writes are never game data, so this has no override.
PPC_FUNC_IMPL(__imp__sub_8258C898) {
    const uint32_t file = R3(ctx), source = static_cast<uint32_t>(ctx.r4);
    const uint32_t length = PPC_LOAD_U32(ctx.r5);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t count = static_cast<uint32_t>(ctx.r1) + kCountSlot;
    PPC_STORE_U32(count, 0);
    ctx.r3 = PPC_LOAD_U32(file + 4);
    ctx.r4 = source;
    ctx.r5 = length;
    ctx.r6 = count;
    ctx.r7 = 0;  // no overlapped record
    ctx.lr = 0x8258C8D4;
    PPC_CALL_UNBUILT(0x8258C8D0, kPlatformWrite);
    uint32_t result = 0;
    if (R3(ctx) != 0) {
        result = PPC_LOAD_U32(count);
        PPC_STORE_U32(file + 8, PPC_LOAD_U32(file + 8) + result);
    } else {
        // Two diagnostic lines of the engine: the file, then the length asked.
        ctx.r3 = file;
        ctx.lr = 0x8258C8F8;
        PPC_CALL_UNBUILT(0x8258C8F4, kEngineDebugPrint);
        ctx.r3 = length;
        ctx.lr = 0x8258C904;
        PPC_CALL_UNBUILT(0x8258C900, kEngineDebugPrint);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}
