// Translated functions: the engine's stream base (over the file class) and
// its path builder.
#include <string>

#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

constexpr uint32_t kBaseTable = 0x8206BFF8;
constexpr uint32_t kFileTable = 0x8206C05C;
constexpr uint32_t kStreamTable = 0x8206CC0C;
constexpr uint32_t kPathTable = 0x8206CC3C;
constexpr uint32_t kPlatformOpenFile = 0x82295508;
constexpr uint32_t kPlatformFileSize = 0x822965E0;
constexpr uint32_t kOperatorDelete = 0x825A70E8;
constexpr uint32_t kFormatOfKind[3] = {0x8206CC48, 0x8206CC54, 0x8206CC60};
constexpr uint32_t kKind2First = 0x8265EE7C;
constexpr uint32_t kKind2Second = 0x8265EE98;
// The room the path builder's users give its text.
constexpr uint32_t kPathRoom = 512;

using Frame = game_core::SavedFrame;
using game_core::R3;

// The text of a guest narrow string: inline below a capacity of 16.
uint32_t StringText(uint8_t* base, uint32_t string) {
    return PPC_LOAD_U32(string + 24) < 16 ? string + 4 : PPC_LOAD_U32(string + 4);
}

std::string GuestText(uint8_t* base, uint32_t address) {
    std::string text;
    for (uint32_t at = address; text.size() < kPathRoom; ++at) {
        const uint8_t c = PPC_LOAD_U8(at);
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

}  // namespace

// File::File (0x8258C938): closed, position and size 0.
PPC_FUNC_IMPL(__imp__sub_8258C938) {
    const uint32_t file = R3(ctx);
    PPC_STORE_U32(file, kFileTable);
    PPC_STORE_U32(file + 4, 0xFFFFFFFFu);
    PPC_STORE_U32(file + 8, 0);
    PPC_STORE_U32(file + 12, 0);
}

// StreamBase::StreamBase (0x82593AC0).
PPC_FUNC_IMPL(__imp__sub_82593AC0) {
    const uint32_t stream = R3(ctx);
    const Frame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = stream;
    ctx.lr = 0x82593AD8;
    sub_8258C938(ctx, base);
    PPC_STORE_U32(stream, kStreamTable);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = stream;
}

// StreamBase::~StreamBase (0x82593B00).
PPC_FUNC_IMPL(__imp__sub_82593B00) {
    PPC_STORE_U32(ctx.r3, kStreamTable);
    PPC_STORE_U32(ctx.r3, kBaseTable);
}

// The deleting destructor of StreamBase (0x82593BC8).
PPC_FUNC_IMPL(__imp__sub_82593BC8) {
    const uint32_t stream = R3(ctx);
    const bool free_it = (ctx.r4 & 1) != 0;
    PPC_STORE_U32(stream, kStreamTable);
    PPC_STORE_U32(stream, kBaseTable);
    if (free_it) {
        const Frame frame = game_core::PushSaved(ctx, base, 96);
        ctx.r3 = stream;
        ctx.lr = 0x82593BF4;
        sub_825A70E8(ctx, base);
        game_core::PopSaved(ctx, frame);
    }
    ctx.r3 = stream;
}

// StreamBase::OpenRead (0x82593B10): unbuffered, sequential, overlapped reads.
PPC_FUNC_IMPL(__imp__sub_82593B10) {
    const uint32_t stream = R3(ctx);
    if (PPC_LOAD_U32(stream + 4) != 0xFFFFFFFFu) {
        ctx.r3 = 0;
        return;
    }
    const uint32_t name = static_cast<uint32_t>(ctx.r4);
    const uint32_t disposition = PPC_LOAD_U8(ctx.r5) == 0 ? 4 : 3;
    const Frame frame = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = name;
    ctx.r4 = 0x80000000u;
    ctx.r5 = 1;
    ctx.r6 = 0;
    ctx.r7 = disposition;
    ctx.r8 = 0x68000001u;
    ctx.r9 = 0;
    ctx.lr = 0x82593B60;
    PPC_CALL_UNBUILT(0x82593B5C, kPlatformOpenFile);
    const uint32_t handle = R3(ctx);
    PPC_STORE_U32(stream + 4, handle);
    if (handle == 0xFFFFFFFFu) {
        game_core::PopSaved(ctx, frame);
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = handle;
    ctx.r4 = 0;
    ctx.lr = 0x82593B88;
    PPC_CALL_UNBUILT(0x82593B84, kPlatformFileSize);
    PPC_STORE_U32(stream + 12, R3(ctx));
    game_core::PopSaved(ctx, frame);
    ctx.r3 = 1;
}

// StreamBase::Detach (0x82593BB0): hands the handle over without closing it.
PPC_FUNC_IMPL(__imp__sub_82593BB0) {
    const uint32_t stream = R3(ctx);
    ctx.r3 = PPC_LOAD_U32(stream + 4);
    PPC_STORE_U32(stream + 4, 0xFFFFFFFFu);
}

// PathString::PathString (0x82593C28).
PPC_FUNC_IMPL(__imp__sub_82593C28) {
    PPC_STORE_U32(ctx.r3, kPathTable);
    PPC_STORE_U8(ctx.r3 + 4, 0);
}

// PathString::CStr (0x82593C40).
PPC_FUNC_IMPL(__imp__sub_82593C40) { ctx.r3 = R3(ctx) + 4; }

// PathString::~PathString (0x82593C48).
PPC_FUNC_IMPL(__imp__sub_82593C48) { PPC_STORE_U32(ctx.r3, kPathTable); }

// The deleting destructor of PathString (0x82593C58).
PPC_FUNC_IMPL(__imp__sub_82593C58) {
    const uint32_t path = R3(ctx);
    PPC_STORE_U32(path, kPathTable);
    if (ctx.r4 & 1) {
        const Frame frame = game_core::PushSaved(ctx, base, 96);
        ctx.r3 = path;
        ctx.lr = 0x82593C84;
        sub_825A70E8(ctx, base);
        game_core::PopSaved(ctx, frame);
    }
    ctx.r3 = path;
}

// PathString::Build (0x82593CA0): r4 = root kind, r5 = name.
PPC_FUNC_IMPL(__imp__sub_82593CA0) {
    const uint32_t path = R3(ctx);
    const uint32_t kind = static_cast<uint32_t>(ctx.r4);
    const uint32_t name = static_cast<uint32_t>(ctx.r5);
    if (name == 0) {
        ctx.r3 = 0;
        return;
    }
    const uint32_t text = path + 4;
    ctx.r3 = text;
    if (kind > 2) return;
    // qel-fix: the title formats with an unbounded sprintf into its caller's
    // frame; here the kind's format is expanded (its %s take the arguments in
    // order, %% gives %) and the text cut to the 512 bytes of room its callers
    // give, so a long name can no longer write over their frames.
    uint32_t arguments[3] = {name, 0, 0};
    if (kind == 2) {
        arguments[0] = StringText(base, kKind2First);
        arguments[1] = StringText(base, kKind2Second);
        arguments[2] = name;
    }
    const std::string format = GuestText(base, kFormatOfKind[kind]);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size() && out.size() < kPathRoom; ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char conversion = format[++i];
            if (conversion == 's') {
                if (next < 3 && arguments[next] != 0) out += GuestText(base, arguments[next]);
                ++next;
                continue;
            }
            out.push_back(conversion);
            continue;
        }
        out.push_back(format[i]);
    }
    if (out.size() > kPathRoom - 1) out.resize(kPathRoom - 1);
    for (size_t i = 0; i < out.size(); ++i) PPC_STORE_U8(text + i, static_cast<uint8_t>(out[i]));
    PPC_STORE_U8(text + out.size(), 0);
}
