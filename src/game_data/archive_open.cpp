// Archive::Open sub_8209E210: the archive's native start-up, no switch; and
// the platform's memory-status query sub_82294DA0, which does nothing here.
#include "base/log.h"
#include "game_data/archive_calls.h"
#include "game_data/archive_stream.h"
#include "game_data/file_class.h"
#include "guest/once_log.h"
#include "helpers/guest_text.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace game_data::archive {
namespace {

uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t type, uint32_t return_address) {
    ctx.r3 = 0;
    ctx.r4 = size;
    ctx.r5 = type;
    ctx.r6 = 4;
    ctx.lr = return_address;
    sub_82295398(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

// An index table's size in bytes, (count + 1) x 16, refused when the count
// of the image would not fit guest memory.
uint32_t TableSize(uint8_t* base, uint32_t count_word) {
    const uint64_t size = (uint64_t{Word(base, count_word)} + 1) * kEntrySize;
    if (size > 0xFFFFFFFFull) {
        base::Log(base::LogLevel::kError, "archive streaming: an index of {} entries doesn't fit guest memory",
                  Word(base, count_word));
        DiscError();
    }
    return static_cast<uint32_t>(size);
}

// Fills an index table from its file. qel-fix: an index file shorter than
// the table its count sizes left the table's tail as the allocation held it,
// so that the ids past the file's end read stale entries as sectors and
// sizes; it now ends the start-up with a line, as an unreadable index does.
void ReadIndex(uint8_t* base, uint32_t name, uint32_t table, uint32_t size) {
    const auto read = ReadWhole(base, name, table, size);
    if (read && *read < size)
        base::Log(base::LogLevel::kError, "archive streaming: the index \"{}\" holds {} of its {} bytes",
                  helpers::ReadGuestText(base, name, kNameMax), *read, size);
    if (!read || *read < size) DiscError();
}

void Open(PPCContext& ctx, uint8_t* base, uint32_t owner, uint32_t extra_size) {
    const uint32_t size1 = TableSize(base, kCount1), size2 = TableSize(base, kCount2);
    SetWord(base, kTable1Size, size1);
    SetWord(base, kTable2Size, size2);
    SetWord(base, kOwner, owner);

    SetWord(base, kThreadRecord + 8, 0);
    SetWord(base, kThreadRecord + 12, 0);
    guest::store_be<uint8_t>(base, kThreadRecord + 16, 0);
    guest::store_be<uint8_t>(base, kThreadRecord + 17, 1);
    guest::store_be<uint8_t>(base, kThreadRecord + 18, 0);
    // qel-fix: the title copies an uninitialised word of its stack frame
    // here; 0 gives the owner's thread start a defined value.
    SetWord(base, kThreadRecord + 20, 0);
    SetWord(base, kThreadRecord + 28, kThreadEntry);
    SetWord(base, kTicketCounter, 0);

    for (uint32_t n = 0; n < kSlotCount; ++n) SetWord(base, SlotAddress(n) + kTicket, kFreeTicket);

    SetWord(base, kTable1, Allocate(ctx, base, size1, 0x1000, 0x8209E2C0));
    SetWord(base, kTable2, Allocate(ctx, base, size2, 0x1000, 0x8209E2D8));
    SetWord(base, kExtraSize, extra_size);
    SetWord(base, kExtraBuffer, 0);
    if (extra_size != 0) SetWord(base, kExtraBuffer, Allocate(ctx, base, extra_size, 0x801000, 0x8209E300));

    SetWord(base, kLastStaging, 0);
    SetWord(base, kCurrentTicket, kFreeTicket);
    SetWord(base, kStagingFreeWord, 0x5000);
    SetWord(base, kStagingCounter, 0);
    const uint32_t staging = Allocate(ctx, base, 2 * kStagingBytes, 0x1000, 0x8209E340);
    SetWord(base, kStaging0, staging);
    SetWord(base, kStaging1, staging + kStagingBytes);
    SetWord(base, kHoldFlag, 0);

    Acquire(ctx, base, kInFlight, 0x8209E368);
    Acquire(ctx, base, kWork, 0x8209E374);
    Acquire(ctx, base, kHoldSemaphore, 0x8209E380);

    ReadIndex(base, kIndexName1, Word(base, kTable1), size1);
    ReadIndex(base, kIndexName2, Word(base, kTable2), size2);
    const auto archive1 = OpenImagePath(base, kArchiveName1);
    SetWord(base, kHandle1, archive1.value_or(0xFFFFFFFFu));
    if (!archive1) DiscError();
    const auto archive2 = OpenImagePath(base, kArchiveName2);
    SetWord(base, kHandle2, archive2.value_or(0xFFFFFFFFu));
    if (!archive2) DiscError();

    ctx.r4 = kThreadRecord;
    ctx.r5 = 1;
    game_core::CallSlot(ctx, base, owner, 1, 0x8209E420);
}

}  // namespace
}  // namespace game_data::archive

extern "C" void sub_8209E210(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_8209E210 Archive::Open");
    const uint32_t owner = static_cast<uint32_t>(ctx.r3), extra_size = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 160);
    game_data::archive::Open(ctx, base, owner, extra_size);
    game_core::PopSaved(ctx, frame);
}

extern "C" void sub_82294DA0(PPCContext&, uint8_t*) { QEL_LOG_ONCE("sub_82294DA0 MemoryStatus (nothing done)"); }
