// Translated functions: the compressed resources' chunk runs, the packed
// tables' entry accessor and the archive's shutdown.
#include "base/log.h"
#include "game_data/archive_calls.h"
#include "game_data/archive_chunks.h"
#include "game_data/guest_read.h"
#include "game_data/handles.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

namespace ar = game_data::archive;
using ar::SetWord;
using ar::Word;
using game_core::R3;

uint32_t LittleWord(uint8_t* base, uint32_t address) {
    return static_cast<uint32_t>(PPC_LOAD_U8(address)) | static_cast<uint32_t>(PPC_LOAD_U8(address + 1)) << 8 |
           static_cast<uint32_t>(PPC_LOAD_U8(address + 2)) << 16 | static_cast<uint32_t>(PPC_LOAD_U8(address + 3)) << 24;
}

void FreeBlock(PPCContext& __restrict ctx, uint8_t* base, uint32_t block, uint32_t size, uint32_t site) {
    ctx.r3 = block;
    ctx.r4 = size;
    ctx.r5 = 0x4000;
    ctx.lr = site + 4;
    sub_82295330(ctx, base);
}

void CloseArchive(PPCContext& __restrict ctx, uint8_t* base, uint32_t word, const char* name, uint32_t site) {
    const uint32_t handle = Word(base, word);
    bool closed;
    if (game_data::IsGameDataHandle(handle)) {
        // qel-fix: the native start-up opened the archives in the game data
        // layer, so they are closed there; the platform's close knows nothing
        // of such handles.
        closed = game_data::Close(handle);
    } else {
        ctx.r3 = handle;
        ctx.lr = site + 4;
        PPC_CALL_UNBUILT(site, ar::kPlatformClose);
        closed = R3(ctx) != 0;
    }
    // qel-fix: a failed close at shutdown is logged and the shutdown goes on;
    // the title showed the disc error (and relaunched) here.
    if (!closed) base::Log(base::LogLevel::kError, "archive streaming: can't close {} ({:08X})", name, handle);
}

}  // namespace

// Chunks::Unpack (0x82294610): 1 when the chunks fill exactly the capacity.
PPC_FUNC_IMPL(__imp__sub_82294610) {
    const uint32_t destination = R3(ctx), source = static_cast<uint32_t>(ctx.r4), capacity = static_cast<uint32_t>(ctx.r5);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 128);
    // qel-fix: the source is read no further than the staging buffer that
    // holds it (or the top of guest memory for any other source).
    const uint32_t staging = Word(base, ar::kStaging0);
    uint64_t limit = 0x100000000ull - source;
    if (staging != 0 && source >= staging && uint64_t{source} < uint64_t{staging} + 2ull * ar::kStagingBytes)
        limit = uint64_t{staging} + 2ull * ar::kStagingBytes - source;
    const bool ok = ar::UnpackChunks(ctx, base, destination, source, capacity, limit);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = ok ? 1 : 0;
}
PPC_FORWARD(sub_82294610)

// PackedTable::Entry (0x82294730): a little-endian count and offsets; with
// the flag byte set an entry whose first (big-endian) word is 0 gives 0.
PPC_FUNC_IMPL(__imp__sub_82294730) {
    const uint32_t table = R3(ctx), index = static_cast<uint32_t>(ctx.r4);
    const uint8_t flag = static_cast<uint8_t>(ctx.r5);
    if (index >= LittleWord(base, table)) {
        ctx.r3 = 0;
        return;
    }
    const uint32_t entry = table + LittleWord(base, table + 4 + 4 * index);
    ctx.r3 = flag != 0 && Word(base, entry) == 0 ? 0 : entry;
}
PPC_FORWARD(sub_82294730)

// Archive::Shutdown (0x8209D3B0): frees the extra buffer, the staging
// buffers and the index tables and closes both archives.
PPC_FUNC_IMPL(__imp__sub_8209D3B0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (Word(base, ar::kExtraBuffer) != 0) {
        FreeBlock(ctx, base, Word(base, ar::kExtraBuffer), 0, 0x8209D3D4);
        SetWord(base, ar::kExtraBuffer, 0);
    }
    if (Word(base, ar::kStagingFreeWord) != 0) {
        FreeBlock(ctx, base, Word(base, ar::kStaging0), 0, 0x8209D3FC);
        SetWord(base, ar::kStaging0, 0);
        SetWord(base, ar::kStaging1, 0);
    }
    CloseArchive(ctx, base, ar::kHandle1, "BUILD.DAT", 0x8209D418);
    CloseArchive(ctx, base, ar::kHandle2, "BUILD_CRS.DAT", 0x8209D438);
    FreeBlock(ctx, base, Word(base, ar::kTable1), Word(base, ar::kTable1Size), 0x8209D458);
    FreeBlock(ctx, base, Word(base, ar::kTable2), Word(base, ar::kTable2Size), 0x8209D470);
    game_core::PopSaved(ctx, frame);
}
PPC_FORWARD(sub_8209D3B0)
