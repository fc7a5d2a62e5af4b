// The movie player's file source over the game data folder: OpenFile
// sub_82487C48, MovieSource::SetUp sub_82487F68, MovieSource::Close
// sub_824880D8 and the two reads sub_82488598 and sub_82488A10, no switch.
#include <algorithm>
#include <array>
#include <string>

#include "base/log.h"
#include "game_data/file_class.h"
#include "game_data/guest_read.h"
#include "game_data/handles.h"
#include "game_data/paths.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "helpers/guest_text.h"
#include "helpers/registers.h"
#include "hooks/flags.h"
#include "qel_pch.h"

namespace {

using guest::load_be;
using guest::store_be;
using helpers::Arg32;

// Byte offsets into the guest's source object. The base position, the file size and the read
// position are 64-bit big-endian values, the size too despite its name; the others are read and
// written here as 32-bit words.
constexpr uint32_t kHandle = 44, kEndOfData = 48, kBasePosition = 56, kFileSizeWord = 64, kReadPosition = 88,
                   kSetUpA = 104, kSetUpB = 116, kFlags = 120, kBusyA = 124, kBusyB = 132;
// Exclusive: Close zeroes the words at 48 to 132, which is 22 words.
constexpr uint32_t kClearedEnd = 136;
constexpr uint32_t kNotOwned = 0x4;
// This code and the read fault have the top bit set, so a caller that tests the result as signed
// sees a failure.
constexpr uint32_t kFileMissing = 0x80070002u;
constexpr uint32_t kReadFault = 0x8007001Eu;

void SetUp(uint8_t* base, uint32_t source, uint32_t a, uint32_t b) {
    store_be<uint32_t>(base, source + kEndOfData, 0);
    store_be<uint32_t>(base, source + kSetUpA, a);
    store_be<uint32_t>(base, source + kSetUpB, b == 0 ? 1 : b);
}

// Serves both read entry points. The position lives in the guest object as an offset from the
// start of the file. With base 0, size 100, position 90 and length 32, 10 bytes are read, the
// position becomes 100, the bytes-read word 10, and the end-of-data word 1 with result 0.
void ReadSource(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_82488598 MovieSource::Read");
    const uint32_t source = Arg32(ctx, 3), destination = Arg32(ctx, 4), length = Arg32(ctx, 5),
                   read_word = Arg32(ctx, 6);
    store_be<uint32_t>(base, source + kEndOfData, 0);
    store_be<uint32_t>(base, read_word, 0);
    ctx.r3 = 0;
    const uint64_t end = load_be<uint64_t>(base, source + kBasePosition) + load_be<uint64_t>(base, source + kFileSizeWord);
    const uint64_t position = load_be<uint64_t>(base, source + kReadPosition);
    if (end <= position) {
        store_be<uint32_t>(base, source + kEndOfData, 1);
        return;
    }
    const uint32_t handle = load_be<uint32_t>(base, source + kHandle);
    // The minimum is taken in 64 bits before narrowing: a remainder of 0x140000000 bytes would
    // otherwise be cut to 0x40000000. The length has 32 bits, so the smaller of the two fits.
    const uint32_t n = game_data::ClampToWindow(destination, static_cast<uint32_t>(std::min<uint64_t>(end - position, length)));
    // The pieces' bytes are counted as they land, so that a failed upper piece
    // still leaves the position and the bytes-read word advanced by the lower.
    uint32_t done = 0;
    bool failed = false;
    game_data::ReadIntoGuest(base, destination, n, true, [&](uint8_t* host, uint32_t count, uint32_t piece_offset) {
        // ReadAt leaves the handle's own position alone, so the object's read position is the only
        // one that counts.
        const auto got = game_data::ReadAt(handle, position + piece_offset, host, count);
        if (got) done += *got;
        // The count was already capped at the end of the data, so a short piece is a failed read
        // and not the ordinary end.
        if (!got || *got < count) failed = true;
        return got;
    });
    store_be<uint64_t>(base, source + kReadPosition, position + done);
    store_be<uint32_t>(base, read_word, done);
    // Compared with the length asked for, not the capped count. A read that ends exactly at the
    // end leaves the word 0: at position 68 of 100, a length of 32 is met in full, and the next
    // read reports the end.
    if (done < length) store_be<uint32_t>(base, source + kEndOfData, 1);
    if (failed) {
        if (base::LevelEnabled(base::LogLevel::kWarning))
            base::Log(base::LogLevel::kWarning, "movie source {:08X}: read of {} bytes at {} failed", source, n, position);
        ctx.r3 = kReadFault;
    }
}

// The native close takes only a source whose two busy words are 0 and whose handle is closed or
// from this layer; any other goes to the recompiled close.
bool OwnsClose(uint8_t* base, uint32_t source) {
    const uint32_t handle = load_be<uint32_t>(base, source + kHandle);
    return load_be<uint32_t>(base, source + kBusyA) == 0 && load_be<uint32_t>(base, source + kBusyB) == 0 &&
           (handle == game_data::kClosedHandle || game_data::IsGameDataHandle(handle));
}

}  // namespace

extern "C" void sub_824880D8(PPCContext& ctx, uint8_t* base) {
    const uint32_t source = Arg32(ctx, 3);
    if (!OwnsClose(base, source)) {
        __imp__sub_824880D8(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_824880D8 MovieSource::Close");
    const uint32_t handle = load_be<uint32_t>(base, source + kHandle);
    // The flag word lies in the range zeroed below, so it has to be tested first. A handle marked
    // as not owned stays open, though the object forgets it.
    if (handle != game_data::kClosedHandle && (load_be<uint32_t>(base, source + kFlags) & kNotOwned) == 0)
        game_data::Close(handle);
    for (uint32_t at = kEndOfData; at < kClearedEnd; at += 4) store_be<uint32_t>(base, source + at, 0);
    store_be<uint32_t>(base, source + kHandle, game_data::kClosedHandle);
    // Set after the loop, which has just zeroed this word.
    store_be<uint32_t>(base, source + kEndOfData, 1);
    ctx.r3 = 0;
}

extern "C" void sub_82487C48(PPCContext& ctx, uint8_t* base) {
    const uint32_t source = Arg32(ctx, 3);
    const std::string path = helpers::ReadGuestText(base, Arg32(ctx, 4), game_data::kNameMax);
    if (FLAGS_log_file_opens_storage_().get() && base::LevelEnabled(base::LogLevel::kInfo))
        base::Log(base::LogLevel::kInfo, "movie open: source {:08X} \"{}\" from {:08X}", source, path,
                  static_cast<uint32_t>(ctx.lr));
    const auto relative = game_data::RelativePath(path);
    if (!relative) {
        if (base::LevelEnabled(base::LogLevel::kWarning))
            base::Log(base::LogLevel::kWarning,
                      "movie source: \"{}\" isn't game data: opened by the recompiled OpenFile", path);
        __imp__sub_82487C48(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_82487C48 OpenFile");
    const uint32_t set_up_a = Arg32(ctx, 7), set_up_b = Arg32(ctx, 9);
    // Close gets a copy of the context, so the registers it changes, its result among them, don't
    // reach the caller's.
    PPCContext close = ctx;
    sub_824880D8(close, base);
    // The native close answers 0; a negative result can come only from the recompiled one, and it
    // ends the open with the old state in place.
    if (static_cast<int32_t>(close.r3) < 0) {
        ctx.r3 = static_cast<uint32_t>(close.r3);
        return;
    }
    const auto handle = game_data::Open(*relative);
    if (!handle) {
        if (base::LevelEnabled(base::LogLevel::kWarning))
            base::Log(base::LogLevel::kWarning, "movie source: no file \"{}\"", path);
        store_be<uint32_t>(base, source + kHandle, game_data::kClosedHandle);
        ctx.r3 = kFileMissing;
        return;
    }
    // The tag in this word is what sends the source's later set-up and read calls to the native
    // code.
    store_be<uint32_t>(base, source + kHandle, *handle);
    store_be<uint64_t>(base, source + kFileSizeWord, game_data::Size(*handle).value_or(0));
    SetUp(base, source, set_up_a, set_up_b);
    ctx.r3 = 0;
}

extern "C" void sub_82487F68(PPCContext& ctx, uint8_t* base) {
    const uint32_t source = Arg32(ctx, 3);
    // A source opened by the recompiled code holds some other handle and stays with the recompiled
    // code. Here the two values come from r5 and r7, while OpenFile takes them from r7 and r9.
    if (!game_data::IsGameDataHandle(load_be<uint32_t>(base, source + kHandle))) {
        __imp__sub_82487F68(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_82487F68 MovieSource::SetUp");
    SetUp(base, source, Arg32(ctx, 5), Arg32(ctx, 7));
    ctx.r3 = 0;
}

extern "C" void sub_82488598(PPCContext& ctx, uint8_t* base) {
    if (!game_data::IsGameDataHandle(load_be<uint32_t>(base, Arg32(ctx, 3) + kHandle))) {
        __imp__sub_82488598(ctx, base);
        return;
    }
    ReadSource(ctx, base);
}

extern "C" void sub_82488A10(PPCContext& ctx, uint8_t* base) {
    if (!game_data::IsGameDataHandle(load_be<uint32_t>(base, Arg32(ctx, 3) + kHandle))) {
        __imp__sub_82488A10(ctx, base);
        return;
    }
    ReadSource(ctx, base);
}
