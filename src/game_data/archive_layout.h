// Where the archives keep their state in guest memory: the index tables, the
// 960 request slots and their queue, the staging buffers, the semaphores and
// the archive handles, with the request flags and states.
#pragma once

#include <cstdint>

namespace game_data::archive {

// Ids below the split belong to "BUILD.DAT" and the first index table.
inline constexpr uint32_t kSplitId = 23011;

// Index tables: 16-byte entries, entry 0 not a resource.
inline constexpr uint32_t kTable1 = 0x826A5120, kTable1Size = 0x826A5124;
inline constexpr uint32_t kTable2 = 0x826A5128, kTable2Size = 0x826A512C;
inline constexpr uint32_t kCount1 = 0x82600AA8, kCount2 = 0x82600AB8;
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kEntrySector = 0, kEntryStored = 4, kEntryUnpacked = 8;

// The loose-file table: {u32 id, u32 name} entries, ended by a name of 0.
inline constexpr uint32_t kLooseTable = 0x82600AC8;
inline constexpr uint32_t kLooseEntrySize = 8;
// The longest walk through it; the title's table has a few dozen entries.
inline constexpr uint32_t kLooseWalkLimit = 0x10000;

// Globals of the queue and the start-up.
inline constexpr uint32_t kOwner = 0x826A5100;
inline constexpr uint32_t kTicketCounter = 0x826A5104;
inline constexpr uint32_t kHoldFlag = 0x826A5108;
inline constexpr uint32_t kStagingFreeWord = 0x826A510C;
inline constexpr uint32_t kStagingCounter = 0x826A5110;
inline constexpr uint32_t kStaging0 = 0x826A5114, kStaging1 = 0x826A5118;
inline constexpr uint32_t kLastStaging = 0x826A511C;
inline constexpr uint32_t kExtraSize = 0x826A5130, kExtraBuffer = 0x826A5134;
inline constexpr uint32_t kCurrentTicket = 0x82600AA4;
inline constexpr uint32_t kHandle1 = 0x82600A9C, kHandle2 = 0x82600AA0;
inline constexpr uint32_t kOverlapped = 0x826A50EC;
inline constexpr uint32_t kThreadRecord = 0x82600B50;
inline constexpr uint32_t kStagingBytes = 0x500000;

// The four engine semaphores and the queue.
inline constexpr uint32_t kInFlight = 0x826BAA68;
inline constexpr uint32_t kHoldSemaphore = 0x826BAA90;
inline constexpr uint32_t kWork = 0x826BAAB8;
inline constexpr uint32_t kWorkCount = 0x826BAAD8;
inline constexpr uint32_t kLock = 0x826BAAE0;
inline constexpr uint32_t kQueue = 0x826BAB08;

// NodeList: +0 vtable, +4 owns nodes, +8 count, +12 head, +16 tail.
inline constexpr uint32_t kListOwns = 4, kListCount = 8, kListHead = 12, kListTail = 16;
inline constexpr uint32_t kNodeNext = 4;
inline constexpr uint32_t kQueueTable = 0x82001DD4, kListBaseTable = 0x820128C8;
inline constexpr uint32_t kSlotTable = 0x82001DD8, kNodeBaseTable = 0x82010B5C, kCloneTable = 0x82001DDC;

// Request slots.
inline constexpr uint32_t kSlots = 0x826A5168;
inline constexpr uint32_t kSlotCount = 960;
inline constexpr uint32_t kSlotSize = 92;
inline constexpr uint32_t kImageSize = 40;
inline constexpr uint32_t kFreeTicket = 0xFFFFFFFFu;
inline constexpr uint32_t kLastTicket = 0x7FFFFFFE;
enum SlotWord : uint32_t {
    kTicket = 8,
    kFlags = 12,
    kId = 16,
    kLooseName = 20,
    kArchivePosition = 24,
    kLooseOffset = 28,
    kSize = 32,
    kStoredSize = 36,
    kDestination = 40,
    kUser = 44,
    kCallback = 48,
    kState = 52,
    kReadPosition = 56,
    kReadSectors = 60,
    kReadLoosePosition = 64,
    kReadBytes = 68,
    kCapacity = 72,
    kReadDestination = 76,
    kZeroWord = 80,
    kUnpackDue = 84,
    kFinalDestination = 88,
};

inline constexpr uint32_t SlotAddress(uint32_t index) { return kSlots + kSlotSize * index; }

// Request flags.
enum Flag : uint32_t {
    kAllocate = 0x0001,
    kFreeAfter = 0x0002,
    kCallerBuffer = 0x0004,
    kFlag0008 = 0x0008,
    kFlag0010 = 0x0010,
    kReadsData = 0x0020,
    kFlag0040 = 0x0040,
    kHasOffset = 0x0080,
    kCompressed = 0x0100,
    kLoose = 0x0200,
    kFlag0400 = 0x0400,
    kArchived = 0x0800,
    kNoAlloc = 0x1000,
    kHasCallback = 0x2000,
    kCancellable = 0x4000,
};
inline constexpr uint32_t kBaseFlags = kCancellable | kReadsData | kCallerBuffer;

// The page release's free type, for an orphaned read's owned buffer.
inline constexpr uint32_t kPageRelease = 0x8000u;

// Request states.
enum State : uint32_t {
    kQueued = 0,
    kSelected = 1,
    kPending = 2,
    kReadArchive = 5,
    kReadLoose = 7,
};

inline constexpr uint32_t kSector = 2048;

// Guest functions the archive calls.
inline constexpr uint32_t kSemaphoreAcquire = 0x82592670;
inline constexpr uint32_t kSemaphoreRelease = 0x825926E8;
inline constexpr uint32_t kVirtualAlloc = 0x82295398;
inline constexpr uint32_t kVirtualFree = 0x82295330;
inline constexpr uint32_t kPlatformClose = 0x82294E20;
inline constexpr uint32_t kMemcpy = 0x825A7410;
inline constexpr uint32_t kOpenEntry = 0x8209E210;
inline constexpr uint32_t kThreadEntry = 0x8209E118;

// Guest names of the title image used at start-up.
inline constexpr uint32_t kIndexName1 = 0x82001E54, kIndexName2 = 0x82001E34;
inline constexpr uint32_t kArchiveName1 = 0x82001E14, kArchiveName2 = 0x82001DF0;
// The loose-file name's text replaced before it is opened, and its replacement.
inline constexpr uint32_t kLoosePattern = 0x82001DE8, kLooseReplacement = 0x82001DEC;

}  // namespace game_data::archive
