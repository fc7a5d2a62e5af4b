// Translated functions: the game's file stream (a stream base with three
// openers that build the full path first) and its file-name holder.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

constexpr uint32_t kFileStreamTable = 0x82002270;
constexpr uint32_t kFileNameTable = 0x820022A0;
constexpr uint32_t kOperatorDelete = 0x825A70E8;
// The openers' frame: the path string at +80 with 512 bytes of room for its text.
constexpr uint32_t kPathSlot = 80;
constexpr uint32_t kOpenerFrame = 624;

using Frame = game_core::SavedFrame;
using game_core::R3;

// Builds the name of the given kind into the frame's path string; answers
// the text's address (0 for a null name).
uint32_t BuildPath(PPCContext& __restrict ctx, uint8_t* base, uint32_t name, uint32_t kind, uint32_t site) {
    const uint32_t path = static_cast<uint32_t>(ctx.r1) + kPathSlot;
    ctx.r3 = path;
    ctx.lr = site + 4;
    sub_82593C28(ctx, base);
    ctx.r3 = path;
    ctx.r4 = kind;
    ctx.r5 = name;
    ctx.lr = site + 16;
    sub_82593CA0(ctx, base);
    return R3(ctx);
}

void DestroyPath(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = ctx.r1 + kPathSlot;
    ctx.lr = site + 4;
    sub_82593C48(ctx, base);
}

// One opener: the built path handed to open with the stream and r5; 1 when
// the open answered non-zero.
void Opener(PPCContext& __restrict ctx, uint8_t* base, PPCFunc* open, uint32_t site) {
    const uint32_t stream = R3(ctx), name = static_cast<uint32_t>(ctx.r4);
    const uint64_t r5 = ctx.r5;
    const Frame frame = game_core::PushSaved(ctx, base, kOpenerFrame);
    const uint32_t text = BuildPath(ctx, base, name, 0, site);
    ctx.r3 = stream;
    ctx.r4 = text;
    ctx.r5 = r5;
    ctx.lr = site + 32;
    open(ctx, base);
    const uint32_t result = R3(ctx) != 0 ? 1 : 0;
    DestroyPath(ctx, base, site + 40);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// FileName::Set and SetKind1: the built path and its NUL copied to +4.
void SetName(PPCContext& __restrict ctx, uint8_t* base, uint32_t kind, uint32_t site) {
    const uint32_t object = R3(ctx), name = static_cast<uint32_t>(ctx.r4);
    const Frame frame = game_core::PushSaved(ctx, base, kOpenerFrame);
    const uint32_t text = BuildPath(ctx, base, name, kind, site);
    if (text != 0) {
        uint32_t at = 0;
        for (uint8_t c = 1; c != 0; ++at) {
            c = PPC_LOAD_U8(text + at);
            PPC_STORE_U8(object + 4 + at, c);
        }
    }
    DestroyPath(ctx, base, site + 40);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = object;
}

void DeleteIf(PPCContext& __restrict ctx, uint8_t* base, uint32_t object, bool free_it, uint32_t site) {
    if (!free_it) return;
    const Frame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = object;
    ctx.lr = site + 4;
    sub_825A70E8(ctx, base);
    game_core::PopSaved(ctx, frame);
}

}  // namespace

// FileStream::FileStream (0x820A6A00).
PPC_FUNC_IMPL(__imp__sub_820A6A00) {
    const uint32_t stream = R3(ctx);
    const Frame frame = game_core::PushSaved(ctx, base, 96);
    ctx.lr = 0x820A6A18;
    sub_82593AC0(ctx, base);
    PPC_STORE_U32(stream, kFileStreamTable);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = stream;
}

// FileStream::~FileStream (0x820A6A40).
PPC_FUNC_IMPL(__imp__sub_820A6A40) {
    PPC_STORE_U32(ctx.r3, kFileStreamTable);
    sub_82593B00(ctx, base);
}

// FileStream::DeletingDestructor (0x820A6B88).
PPC_FUNC_IMPL(__imp__sub_820A6B88) {
    const uint32_t stream = R3(ctx);
    const bool free_it = (ctx.r4 & 1) != 0;
    PPC_STORE_U32(stream, kFileStreamTable);
    sub_82593B00(ctx, base);
    DeleteIf(ctx, base, stream, free_it, 0x820A6BB8);
    ctx.r3 = stream;
}

// FileStream::Open (0x820A6AB8): File::OpenRead of the built path.
PPC_FUNC_IMPL(__imp__sub_820A6AB8) { Opener(ctx, base, &sub_8258C688, 0x820A6AD8); }

// FileStream::OpenWrite (0x820A6A50): File::OpenWrite of the built path.
PPC_FUNC_IMPL(__imp__sub_820A6A50) { Opener(ctx, base, &sub_8258C608, 0x820A6A70); }

// FileStream::OpenDirect (0x820A6B20): StreamBase::OpenRead of the built path.
PPC_FUNC_IMPL(__imp__sub_820A6B20) { Opener(ctx, base, &sub_82593B10, 0x820A6B40); }

// FileName::FileName (0x820A6BE0).
PPC_FUNC_IMPL(__imp__sub_820A6BE0) { PPC_STORE_U32(ctx.r3, kFileNameTable); }

// FileName::Set (0x820A6BF0): path kind 0.
PPC_FUNC_IMPL(__imp__sub_820A6BF0) { SetName(ctx, base, 0, 0x820A6C10); }

// FileName::SetKind1 (0x820A6C68): path kind 1.
PPC_FUNC_IMPL(__imp__sub_820A6C68) { SetName(ctx, base, 1, 0x820A6C88); }

// FileName::DeletingDestructor (0x820A6CE0).
PPC_FUNC_IMPL(__imp__sub_820A6CE0) {
    const uint32_t object = R3(ctx);
    PPC_STORE_U32(object, kFileNameTable);
    DeleteIf(ctx, base, object, (ctx.r4 & 1) != 0, 0x820A6D08);
    ctx.r3 = object;
}
