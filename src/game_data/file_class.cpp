// File::OpenRead sub_8258C688, File::Close sub_8258C718, File::Seek
// sub_8258C768, File::Read sub_8258C820: natively for game data, no switch.
#include "game_data/file_class.h"

#include <string>

#include "base/log.h"
#include "game_data/guest_read.h"
#include "game_data/handles.h"
#include "game_data/paths.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "helpers/guest_text.h"
#include "helpers/registers.h"
#include "qel_pch.h"

namespace {

using guest::load_be;
using guest::store_be;

using helpers::Arg32;

// Each override but the open looks at this word first: it decides between the native path and the
// translated function.
uint32_t HandleOf(uint8_t* base, uint32_t file) { return load_be<uint32_t>(base, file + game_data::kFileHandle); }

// The result is set after the error call, because the call works on the same ctx and may leave its
// own value in r3.
void Fail(PPCContext& ctx, uint8_t* base) {
    game_data::ShowDirtyDiscError(ctx, base);
    ctx.r3 = 0;
}

}  // namespace

// Takes the file record in r3 and the address of the name in r4, and gives 1 in r3 once the record
// holds an open handle.
extern "C" void sub_8258C688(PPCContext& ctx, uint8_t* base) {
    const uint32_t file = Arg32(ctx, 3);
    const std::string name = helpers::ReadGuestText(base, Arg32(ctx, 4), game_data::kNameMax);
    const auto relative = game_data::RelativePath(name);
    // Neither ctx nor the record has been changed by this point, so the translated function gets
    // the call as the title made it.
    if (!relative) {
        if (base::LevelEnabled(base::LogLevel::kWarning))
            base::Log(base::LogLevel::kWarning,
                      "file class: \"{}\" isn't game data: opened by the recompiled File::OpenRead", name);
        __imp__sub_8258C688(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_8258C688 File::OpenRead");
    // A record that still holds a handle is refused before the host file is opened: storing a new
    // handle over the old one would leave nothing to close the old one with.
    if (HandleOf(base, file) != game_data::kClosedHandle) return Fail(ctx, base);
    const auto handle = game_data::Open(*relative);
    if (!handle) {
        if (base::LevelEnabled(base::LogLevel::kWarning))
            base::Log(base::LogLevel::kWarning, "file class: no file \"{}\"", name);
        store_be<uint32_t>(base, file + game_data::kFileHandle, game_data::kClosedHandle);
        return Fail(ctx, base);
    }
    store_be<uint32_t>(base, file + game_data::kFileHandle, *handle);
    // A size that can't be had is stored as 0 and the open still succeeds.
    store_be<uint32_t>(base, file + game_data::kFileSize, static_cast<uint32_t>(game_data::Size(*handle).value_or(0)));
    ctx.r3 = 1;
}

extern "C" void sub_8258C718(PPCContext& ctx, uint8_t* base) {
    const uint32_t file = Arg32(ctx, 3);
    const uint32_t handle = HandleOf(base, file);
    if (!game_data::IsGameDataHandle(handle)) {
        __imp__sub_8258C718(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_8258C718 File::Close");
    game_data::Close(handle);
    store_be<uint32_t>(base, file + game_data::kFileHandle, game_data::kClosedHandle);
    // The native open doesn't write the position word, so this zero is what lets the record's next
    // open start counting from 0.
    store_be<uint32_t>(base, file + game_data::kFilePosition, 0);
    store_be<uint32_t>(base, file + game_data::kFileSize, 0);
}

// The offset and the whence come by address, in r4 and r5. The offset is signed: a word of
// 0xFFFFFFF0 moves back 16 bytes.
extern "C" void sub_8258C768(PPCContext& ctx, uint8_t* base) {
    const uint32_t file = Arg32(ctx, 3);
    const uint32_t handle = HandleOf(base, file);
    if (!game_data::IsGameDataHandle(handle)) {
        __imp__sub_8258C768(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_8258C768 File::Seek");
    const auto offset = static_cast<int32_t>(load_be<uint32_t>(base, Arg32(ctx, 4)));
    const uint32_t whence = load_be<uint32_t>(base, Arg32(ctx, 5));
    if (!game_data::Seek(handle, offset, whence < 3 ? whence : 0)) return Fail(ctx, base);
    const uint32_t word = load_be<uint32_t>(base, file + game_data::kFilePosition);
    // The word is kept in step by unsigned arithmetic that wraps: at 100, a whence of 1 with an
    // offset of -16 gives 84.
    if (whence == 0) {
        store_be<uint32_t>(base, file + game_data::kFilePosition, static_cast<uint32_t>(offset));
    } else if (whence < 3) {
        // As the title's own: from the end the offset is added to the word too.
        store_be<uint32_t>(base, file + game_data::kFilePosition, word + static_cast<uint32_t>(offset));
    }
    ctx.r3 = 1;
}

extern "C" void sub_8258C820(PPCContext& ctx, uint8_t* base) {
    const uint32_t file = Arg32(ctx, 3);
    const uint32_t handle = HandleOf(base, file);
    if (!game_data::IsGameDataHandle(handle)) {
        __imp__sub_8258C820(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_8258C820 File::Read");
    const uint32_t length = load_be<uint32_t>(base, Arg32(ctx, 5));
    // The piece offset is ignored because the handle keeps its own position, so a second piece
    // carries on where the first ended. For 0x3000 bytes at 0xDFFFF000, 0x1000 go below the view
    // boundary and 0x2000 from 0xE0000000.
    const auto total = game_data::ReadIntoGuest(base, Arg32(ctx, 4), length, false,
                                                [handle](uint8_t* host, uint32_t n, uint32_t) {
                                                    return game_data::Read(handle, host, n);
                                                });
    // Only a failed read ends here; a short one passes, and its real count goes into both the
    // position word and r3.
    if (!total) return Fail(ctx, base);
    const uint32_t word = load_be<uint32_t>(base, file + game_data::kFilePosition);
    store_be<uint32_t>(base, file + game_data::kFilePosition, word + *total);
    ctx.r3 = *total;
}

namespace game_data {
namespace {
// Each row ties a title address to its translated function and to the native that replaces it.
constexpr std::array<guest::OverrideRow, kFileOverrideCount> kRows = {{
    {0x8258C688, "sub_8258C688 File::OpenRead", &__imp__sub_8258C688, &sub_8258C688, nullptr},
    {0x8258C718, "sub_8258C718 File::Close", &__imp__sub_8258C718, &sub_8258C718, nullptr},
    {0x8258C768, "sub_8258C768 File::Seek", &__imp__sub_8258C768, &sub_8258C768, nullptr},
    {0x8258C820, "sub_8258C820 File::Read", &__imp__sub_8258C820, &sub_8258C820, nullptr},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

// The rows are constexpr so that the check above runs at compile time; this copy is the one other
// sources link to.
const std::array<guest::OverrideRow, kFileOverrideCount> kFileOverrides = kRows;

}  // namespace game_data
