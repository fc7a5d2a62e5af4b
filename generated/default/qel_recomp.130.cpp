// Translated functions: the archive's resource index and its requests. A
// request is a 40-byte image built on the stack and handed to the queue.
#include "base/log.h"
#include "game_data/archive_calls.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

namespace ar = game_data::archive;
using ar::Word;
using game_core::R3;

}  // namespace

// Archive::IndexFor (0x8209D868): the table of the id's archive.
PPC_FUNC_IMPL(__imp__sub_8209D868) {
    const uint32_t id = R3(ctx);
    ctx.r3 = Word(base, id < ar::kSplitId ? ar::kTable1 : ar::kTable2);
}

// Archive::ResourceSize (0x820A0678): the unpacked size, else the stored size.
PPC_FUNC_IMPL(__imp__sub_820A0678) {
    const uint32_t id = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.lr = 0x820A0690;
    sub_8209D868(ctx, base);
    const uint32_t table = R3(ctx);
    game_core::PopSaved(ctx, frame);
    // qel-fix: the title indexed the table with any id; an id past the
    // entries its index keeps has no resource, and answers 0.
    if (!ar::InIndex(base, id)) {
        ctx.r3 = 0;
        return;
    }
    const uint32_t entry = table + (id < ar::kSplitId ? id + 1 : id - ar::kSplitId + 1) * ar::kEntrySize;
    const uint32_t unpacked = Word(base, entry + ar::kEntryUnpacked);
    ctx.r3 = unpacked != 0 ? unpacked : Word(base, entry + ar::kEntryStored);
}

// Archive::LooseFileFor (0x8209D8D8): the name of the first table entry with
// the id, or 0 at the first entry without a name.
PPC_FUNC_IMPL(__imp__sub_8209D8D8) {
    const uint32_t id = R3(ctx);
    // qel-fix: entry n is read at table + 8n for every n, as the walk from
    // entry 0 reads it, and the walk stops after a bounded number of entries
    // (and before the top of the guest window) instead of running on through
    // memory when the table has lost its closing entry.
    uint32_t result = 0;
    for (uint32_t n = 0; n < ar::kLooseWalkLimit; ++n) {
        const uint64_t entry = static_cast<uint64_t>(ar::kLooseTable) + uint64_t{ar::kLooseEntrySize} * n;
        if (entry + ar::kLooseEntrySize > 0x100000000ull) break;
        const uint32_t name = Word(base, static_cast<uint32_t>(entry) + 4);
        if (name == 0) break;
        if (Word(base, static_cast<uint32_t>(entry)) == id) {
            result = name;
            break;
        }
    }
    ctx.r3 = result;
}

// Archive::ResourceById (0x8209DE48): builds the request image and queues it.
PPC_FUNC_IMPL(__imp__sub_8209DE48) {
    const uint32_t id = R3(ctx), destination = static_cast<uint32_t>(ctx.r4), callback = static_cast<uint32_t>(ctx.r5),
                   user = static_cast<uint32_t>(ctx.r6), offset = static_cast<uint32_t>(ctx.r7),
                   size = static_cast<uint32_t>(ctx.r8);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 144);
    const uint32_t image = static_cast<uint32_t>(ctx.r1) + 80;

    // qel-fix: the title read the "entry" of an id past the index from
    // whatever follows the table and queued a read of what it held. Such an
    // id is refused: its request reads nothing (sector 0, size 0) and
    // completes with its destination untouched, as the archive's other
    // refusals do.
    const bool indexed = ar::InIndex(base, id);
    if (!indexed)
        base::Log(base::LogLevel::kError, "archive: refused id {}: it is past the entries of its index", id);
    const uint32_t entry = indexed ? ar::EntryAddress(base, id) : 0;
    const uint32_t unpacked = indexed ? Word(base, entry + ar::kEntryUnpacked) : 0;
    const uint32_t stored = indexed ? Word(base, entry + ar::kEntryStored) : 0;
    uint32_t flags = ar::kBaseFlags;
    if (unpacked != 0) flags |= ar::kCompressed;

    ctx.r3 = id;
    ctx.lr = 0x8209DEA4;
    sub_8209D8D8(ctx, base);
    const uint32_t loose = R3(ctx);

    PPC_STORE_U32(image + 4, id);
    PPC_STORE_U32(image + 8, loose);
    PPC_STORE_U32(image + 12, indexed ? Word(base, entry + ar::kEntrySector) * ar::kSector : 0);
    PPC_STORE_U32(image + 16, offset);
    PPC_STORE_U32(image + 28, destination);
    PPC_STORE_U32(image + 32, user);
    PPC_STORE_U32(image + 36, callback);
    if (unpacked != 0) {
        PPC_STORE_U32(image + 20, unpacked);
        PPC_STORE_U32(image + 24, stored);
    } else {
        PPC_STORE_U32(image + 20, indexed && size != 0 ? size : stored);
        PPC_STORE_U32(image + 24, 0);
    }
    flags |= loose == 0 ? ar::kArchived : ar::kLoose;
    if (callback != 0) flags |= ar::kHasCallback;
    if (offset != 0) flags |= ar::kHasOffset;
    PPC_STORE_U32(image, flags);

    ctx.r3 = image;
    ctx.lr = 0x8209DF30;
    sub_8209DC18(ctx, base);
    const uint64_t ticket = ctx.r3;
    game_core::PopSaved(ctx, frame);
    ctx.r3 = ticket;
}
