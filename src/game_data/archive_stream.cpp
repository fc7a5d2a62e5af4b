// Archive::StreamingThread sub_8209E118: the native streaming loop, no switch.
// Each step reads one request (from its archive or its loose file) straight
// into guest memory and unpacks the compressed request read in the step
// before; the queue's translated functions select and complete the requests.
#include "game_data/archive_stream.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/log.h"
#include "game_data/archive_calls.h"
#include "game_data/archive_chunks.h"
#include "game_data/file_class.h"
#include "game_data/guest_read.h"
#include "game_data/handles.h"
#include "game_data/paths.h"
#include "guest/once_log.h"
#include "helpers/guest_text.h"
#include "qel_pch.h"

namespace game_data::archive {
namespace {

// Return addresses of the calls the loop stands for.
constexpr uint32_t kAfterWork = 0x8209E134, kAfterNext = 0x8209E148, kAfterInFlight = 0x8209E1F0,
                   kAfterRelease = 0x8209E1A0, kAfterHoldRelease = 0x8209E16C;
// A host caller's call, with no title return address.
constexpr uint32_t kHostCall = 0;

// The bytes each slot's last read brought in: the bound of its unpacking.
// Only the streaming thread touches it.
std::array<uint64_t, kSlotCount> g_bytes_read{};

std::optional<uint32_t> SlotIndex(uint32_t request) {
    if (request < kSlots) return std::nullopt;
    const uint32_t offset = request - kSlots;
    if (offset % kSlotSize != 0 || offset / kSlotSize >= kSlotCount) return std::nullopt;
    return offset / kSlotSize;
}

const char* ArchiveName(uint32_t id) { return id < kSplitId ? "BUILD.DAT" : "BUILD_CRS.DAT"; }

// The stored size the index gives the id, when the id lies in its table.
std::optional<uint32_t> IndexedStoredSize(uint8_t* base, uint32_t id) {
    if (!InIndex(base, id)) return std::nullopt;
    return Word(base, EntryAddress(base, id) + kEntryStored);
}

// How many bytes a step may read into the request's read destination.
// qel-fix: a compressed resource is refused when it does not fit its staging
// buffer, and an uncompressed one is read with its own size rather than in
// whole sectors, whose padding would run past the caller's buffer.
std::optional<uint64_t> ReadLength(uint8_t* base, uint32_t request, uint64_t asked) {
    const uint32_t flags = Word(base, request + kFlags);
    const uint32_t id = Word(base, request + kId);
    if ((flags & kCompressed) != 0 && (flags & kFlag0008) == 0) {
        const uint32_t to = Word(base, request + kReadDestination);
        const uint32_t staging = Word(base, kStaging0);
        const uint64_t staging_end = uint64_t{staging} + 2ull * kStagingBytes;
        const uint64_t room = to >= staging && to < staging_end
                                  ? std::min<uint64_t>(kStagingBytes, staging_end - to)
                                  : 0;
        if (asked > room) {
            base::Log(base::LogLevel::kError,
                      "archive streaming: refused id {}: {} bytes don't fit its {} byte staging buffer", id, asked,
                      room);
            return std::nullopt;
        }
        return asked;
    }
    uint64_t own = Word(base, request + kReadBytes);
    if (const auto stored = IndexedStoredSize(base, id); stored && (flags & kArchived) != 0)
        own = std::min<uint64_t>(own, *stored);
    const uint64_t length = std::min(asked, own);
    // qel-fix: a read that would pass the top of guest memory is refused
    // whole rather than cut at the top.
    const uint32_t to = Word(base, request + kReadDestination);
    if (uint64_t{to} + length > kWindowEnd) {
        base::Log(base::LogLevel::kError,
                  "archive streaming: refused id {}: {} bytes at {:08X} pass the top of guest memory", id, length, to);
        return std::nullopt;
    }
    return length;
}

// The length has been checked against the top of guest memory.
template <class ReadPiece>
std::optional<uint32_t> ReadPieces(uint8_t* base, uint32_t destination, uint64_t length, ReadPiece read) {
    return ReadIntoGuest(base, destination, static_cast<uint32_t>(length), false, read);
}

// State 5: the request's sectors from its archive.
void ReadArchived(uint8_t* base, uint32_t request, uint32_t index) {
    const uint32_t id = Word(base, request + kId);
    const uint32_t position = Word(base, request + kReadPosition);
    SetWord(base, kOverlapped + 8, position);
    SetWord(base, kOverlapped + 12, 0);
    g_bytes_read[index] = 0;
    const uint32_t handle = Word(base, id < kSplitId ? kHandle1 : kHandle2);
    if (!IsGameDataHandle(handle)) {
        base::Log(base::LogLevel::kError, "archive streaming: {} isn't open", ArchiveName(id));
        DiscError();
    }
    const uint64_t asked = uint64_t{Word(base, request + kReadSectors)} * kSector;
    const auto length = ReadLength(base, request, asked);
    if (!length) {
        SetWord(base, kOverlapped, 0);
        SetWord(base, kOverlapped + 4, 0);
        return;
    }
    const auto total = ReadPieces(base, Word(base, request + kReadDestination), *length,
                                  [&](uint8_t* to, uint32_t bytes, uint32_t at) {
                                      return ReadAt(handle, uint64_t{position} + at, to, bytes);
                                  });
    if (!total) {
        base::Log(base::LogLevel::kError, "archive streaming: can't read id {} ({} bytes at {:08X})", id, *length,
                  position);
        DiscError();
    }
    // qel-fix: a read that ends before the resource's own bytes (an archive
    // cut short, or an index entry past the archive's end) was taken as a
    // whole one, and the caller got the bytes its buffer held before; it is
    // now reported. The request completes as the title completes it.
    const uint64_t own = std::min<uint64_t>(*length, Word(base, request + kReadBytes));
    if (*total < own)
        base::Log(base::LogLevel::kError, "archive streaming: {} ends inside id {}: {} of its {} bytes read at {:08X}",
                  ArchiveName(id), id, *total, own, position);
    SetWord(base, kOverlapped, 0);
    SetWord(base, kOverlapped + 4, *total);
    g_bytes_read[index] = *total;
}

// The loose file's guest name with the image's pattern text replaced.
std::string LooseName(uint8_t* base, uint32_t name) {
    std::string text = helpers::ReadGuestText(base, name, kNameMax);
    const std::string pattern = helpers::ReadGuestText(base, kLoosePattern, kNameMax);
    const std::string replacement = helpers::ReadGuestText(base, kLooseReplacement, kNameMax);
    if (pattern.empty()) return text;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
    return text;
}

// State 7: the request's bytes from its loose file.
void ReadLoose(uint8_t* base, uint32_t request, uint32_t index) {
    g_bytes_read[index] = 0;
    const std::string name = LooseName(base, Word(base, request + kLooseName));
    const auto relative = RelativePath(name);
    const auto handle = relative ? Open(*relative) : std::nullopt;
    if (!handle) {
        base::Log(base::LogLevel::kError, "archive streaming: can't open \"{}\"", name);
        DiscError();
    }
    const uint32_t position = Word(base, request + kReadLoosePosition);
    const auto length = ReadLength(base, request, Word(base, request + kReadBytes));
    if (length) {
        const auto total = ReadPieces(base, Word(base, request + kReadDestination), *length,
                                      [&](uint8_t* to, uint32_t bytes, uint32_t at) {
                                          return ReadAt(*handle, uint64_t{position} + at, to, bytes);
                                      });
        if (!total || (*total == 0 && *length != 0)) {
            Close(*handle);
            base::Log(base::LogLevel::kError, "archive streaming: can't read \"{}\" ({} bytes at {:08X})", name,
                      *length, position);
            DiscError();
        }
        g_bytes_read[index] = *total;
    }
    Close(*handle);
}

void Step(PPCContext& ctx, uint8_t* base, uint32_t request) {
    const auto index = SlotIndex(request);
    const uint32_t state = Word(base, request + kState);
    if (index && state == kReadArchive) {
        ReadArchived(base, request, *index);
    } else if (index && state == kReadLoose) {
        ReadLoose(base, request, *index);
        Release(ctx, base, kInFlight, kAfterRelease);
    } else {
        Release(ctx, base, kInFlight, kAfterRelease);
    }
    const uint32_t due = Word(base, request + kUnpackDue);
    if (due != 0) {
        const auto due_index = SlotIndex(due);
        const uint64_t read = due_index ? g_bytes_read[*due_index] : 0;
        UnpackChunks(ctx, base, Word(base, due + kFinalDestination), Word(base, due + kReadDestination),
                     Word(base, due + kCapacity), read);
    }
    if (index && state == kReadArchive) Release(ctx, base, kInFlight, kAfterRelease);
}

// Whether a hold may be let go, under the archive lock. qel-fix: the title
// let it go whenever the thread found no request, but requests queued (and a
// hold asked for) between that search and this test are not done yet; the
// work they released brings the thread round again, and the hold waits for
// that pass. Without a unit of work nothing would wake the thread, so the
// hold goes as the title let it go.
bool RanOut(PPCContext& ctx, uint8_t* base) {
    return Word(base, kQueue + kListCount) == 0 || WorkCount(ctx, base, kAfterHoldRelease) == 0;
}

bool Stopping(const StreamingControl* control) { return control != nullptr && control->stop.load(); }

void At(const StreamingControl* control, StreamingPoint point) {
    if (control != nullptr && control->at != nullptr) control->at(control->user, point);
}

}  // namespace

void RunStreaming(PPCContext& ctx, uint8_t* base, StreamingControl* control) {
    for (;;) {
        // The stop is tested before each wait as well as after it: a stop's
        // wake-up given while the thread works through requests is taken by
        // the selection as a spare unit of work, and the wait would then
        // have nothing left to end it.
        if (Stopping(control)) return;
        At(control, StreamingPoint::kBeforeWait);
        Acquire(ctx, base, kWork, kAfterWork);
        if (Stopping(control)) return;
        uint32_t prev = 0;
        for (;;) {
            ctx.r3 = prev;
            ctx.lr = kAfterNext;
            sub_8209DD98(ctx, base);
            const uint32_t request = static_cast<uint32_t>(ctx.r3);
            if (request == 0) {
                At(control, StreamingPoint::kFoundNone);
                // The hold flag changes under the archive lock, as the queue's
                // functions change it.
                Acquire(ctx, base, kLock, kAfterHoldRelease);
                if (Word(base, kHoldFlag) != 0 && RanOut(ctx, base)) {
                    SetWord(base, kHoldFlag, 0);
                    Release(ctx, base, kHoldSemaphore, kAfterHoldRelease);
                }
                Release(ctx, base, kLock, kAfterHoldRelease);
                break;
            }
            Step(ctx, base, request);
            Acquire(ctx, base, kInFlight, kAfterInFlight);
            prev = request;
        }
    }
}

void StopStreaming(PPCContext& ctx, uint8_t* base, StreamingControl& control) {
    control.stop.store(true);
    Release(ctx, base, kWork, kHostCall);
}

}  // namespace game_data::archive

extern "C" void sub_8209E118(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_8209E118 Archive::StreamingThread");
    game_data::archive::RunStreaming(ctx, base, nullptr);
}
