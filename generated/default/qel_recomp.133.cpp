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

// The big-endian word at r11, a byte at a time (chunk fields are unaligned).
void LoadField(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U8(ctx.r11);
    ctx.r9 = PPC_LOAD_U8(ctx.r11 + 1);
    ctx.r10 = (ctx.r10 << 8) | ctx.r9;
    ctx.r9 = PPC_LOAD_U8(ctx.r11 + 2);
    ctx.r10 = (ctx.r10 << 8) | ctx.r9;
    ctx.r9 = PPC_LOAD_U8(ctx.r11 + 3);
    ctx.r10 = static_cast<uint32_t>((ctx.r10 << 8) | ctx.r9);
}

}  // namespace

// Chunks::Unpack (0x82294610): r3 = destination, r4 = source, r5 = capacity;
// r3 = 1 when the chunks fill exactly the capacity. r31 destination, r30
// source, r29 capacity, r28 the running total, r27 the position in the run,
// r26 the chunk's unpacked size and r25 its stored size.
PPC_FUNC_IMPL(__imp__sub_82294610) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 128;
    PPC_STORE_U32(ctx.r1, caller_r1);
    PPC_STORE_U64(ctx.r1 + 64, ctx.r25);
    PPC_STORE_U64(ctx.r1 + 72, ctx.r26);
    PPC_STORE_U64(ctx.r1 + 80, ctx.r27);
    PPC_STORE_U64(ctx.r1 + 88, ctx.r28);
    PPC_STORE_U64(ctx.r1 + 96, ctx.r29);
    PPC_STORE_U64(ctx.r1 + 104, ctx.r30);
    PPC_STORE_U64(ctx.r1 + 112, ctx.r31);
    ctx.r31 = static_cast<uint32_t>(ctx.r3);
    ctx.r30 = static_cast<uint32_t>(ctx.r4);
    ctx.r29 = static_cast<uint32_t>(ctx.r5);
    ctx.r28 = 0;
    ctx.r27 = ar::kChunkRunStart;
    // qel-fix: sizes are added in 64 bits, so that no hostile size wraps a
    // bound; the destination range must lie inside guest memory, and the
    // source is read no further than the staging buffers that hold it (or
    // the top of guest memory for any other source).
    const uint32_t staging = Word(base, ar::kStaging0);
    uint64_t end = 0x100000000ull;
    if (staging != 0 && ctx.r30 >= staging && ctx.r30 < uint64_t{staging} + 2ull * ar::kStagingBytes)
        end = uint64_t{staging} + 2ull * ar::kStagingBytes;
    const uint64_t limit = end - ctx.r30;
    if (ctx.r31 + ctx.r29 > 0x100000000ull) {
        ar::ReportDestinationPastTheTop(static_cast<uint32_t>(ctx.r31), static_cast<uint32_t>(ctx.r29));
        goto fail;
    }
    for (;;) {
        if (ctx.r27 + 4 > limit) {
            ar::ReportTruncatedRun(static_cast<uint32_t>(ctx.r30), ctx.r27, 4, limit);
            goto fail;
        }
        ctx.r11 = static_cast<uint32_t>(ctx.r30 + ctx.r27);
        LoadField(ctx, base);
        ctx.r26 = ctx.r10;
        ctx.r27 += 4;
        if (ctx.r26 == 0) {
            ctx.r3 = ctx.r28 == ctx.r29 ? 1 : 0;
            goto done;
        }
        if (ctx.r27 + 4 > limit) {
            ar::ReportTruncatedRun(static_cast<uint32_t>(ctx.r30), ctx.r27, 4, limit);
            goto fail;
        }
        ctx.r11 = static_cast<uint32_t>(ctx.r30 + ctx.r27);
        LoadField(ctx, base);
        ctx.r25 = ctx.r10;
        ctx.r27 += 4;
        if (ctx.r27 + ctx.r25 > limit) {
            ar::ReportTruncatedRun(static_cast<uint32_t>(ctx.r30), ctx.r27, ctx.r25, limit);
            goto fail;
        }
        if (ctx.r25 < ctx.r26) {
            ctx.r11 = ctx.r28 + ctx.r26;
            if (ctx.r11 > ctx.r29) goto fail;
            // qel-fix: a compressed chunk too short for its first control
            // word is refused, rather than unpacked from the bytes after it.
            if (ctx.r25 < ar::kControlWordBytes) {
                ar::ReportShortCompressedChunk(static_cast<uint32_t>(ctx.r30), ctx.r27,
                                               static_cast<uint32_t>(ctx.r25), static_cast<uint32_t>(ctx.r26));
                goto fail;
            }
            ar::DecompressChunk(base, static_cast<uint32_t>(ctx.r30 + ctx.r27), static_cast<uint32_t>(ctx.r25),
                                static_cast<uint32_t>(ctx.r31 + ctx.r28), static_cast<uint32_t>(ctx.r26), end,
                                static_cast<uint32_t>(ctx.r30), ctx.r27);
            ctx.r28 = ctx.r11;
        } else {
            ctx.r11 = ctx.r28 + ctx.r25;
            if (ctx.r11 > ctx.r29) goto fail;
            ctx.r3 = static_cast<uint32_t>(ctx.r31 + ctx.r28);
            ctx.r4 = static_cast<uint32_t>(ctx.r30 + ctx.r27);
            ctx.r5 = ctx.r25;
            ctx.lr = 0x822946E8;
            sub_825A7410(ctx, base);
            ctx.r28 += ctx.r25;
        }
        ctx.r27 += ctx.r25;
    }
fail:
    ctx.r3 = 0;
done:
    ctx.r25 = PPC_LOAD_U64(ctx.r1 + 64);
    ctx.r26 = PPC_LOAD_U64(ctx.r1 + 72);
    ctx.r27 = PPC_LOAD_U64(ctx.r1 + 80);
    ctx.r28 = PPC_LOAD_U64(ctx.r1 + 88);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 + 96);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 + 104);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 + 112);
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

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
