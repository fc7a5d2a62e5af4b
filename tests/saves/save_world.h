// The save-game object as its constructor leaves it, with its four slots, a
// player list and the title-only polls the state handlers call, for the
// suites and the benchmark that run the real tick over the host content
// steps. Bind the polls and the player list with BindTitleCalls.
#pragma once

#include <cerrno>
#include <cstdint>

#include <sys/types.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace save_world {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace ob = save_game::object;
namespace st = save_game::states;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kObject = 0x40000000u, kObjectTable = 0x40000200u, kSlots = 0x40001000u;
constexpr uint32_t kPlayers = 0x40003000u, kPlayersTable = 0x40003100u, kList = 0x40003200u, kListTable = 0x40003300u;
constexpr uint32_t kContents = 0x40010000u, kContentsStride = 0x1000u;
constexpr uint32_t kStatuses = 0x40020000u, kStatusesStride = 0x100u;
constexpr uint32_t kBuffers = 0x40100000u, kBufferStride = 0x140000u;
constexpr uint32_t kThumbnailImage = 0x40F00000u, kThumbnailBytes = 64;
constexpr uint32_t kMostContents = 8;
constexpr uint32_t kCode = 0x82F20000u, kListSlot = kCode, kPadSlot = kCode + 0x10;
constexpr uint32_t kListener = 0x4E4F4C53u;

static_assert(sg::kReplaySaveSize <= kBufferStride);
static_assert(kMostContents * sg::content::kSize <= kContentsStride);

inline uint32_t SlotAt(uint32_t i) { return kSlots + i * sl::kSize; }
inline uint32_t BufferOf(uint32_t i) { return kBuffers + i * kBufferStride; }

inline uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// What the test injects for a tick, seen the same by both runs.
struct Injection {
    bool full_file_system = false;  // every write of the save files fails with ENOSPC
    bool write_poll_full = false;   // the title's write poll reports the device full (error 112)
};
inline Injection g_injection;

inline ssize_t FullWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// The overlapped-result query on a block, without waiting.
inline uint32_t Query(uint8_t* base, uint32_t block) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = block;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_82295C98(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

// The title-only polls, as their description has them, over the blocks the
// host steps leave.
inline int32_t PollTransfer(uint8_t* base, uint32_t slot, int32_t failed) {
    const uint32_t status = Load(base, slot + sl::kFileBlock + sg::block::kStatus);
    if (status == 0 && !(failed == -9 && g_injection.write_poll_full)) return 1;
    const uint32_t last_error = g_injection.write_poll_full && failed == -9 ? 112 : status;
    if (last_error == sg::block::kPending || last_error == sg::block::kIncomplete) return 0;
    if (failed == -9 && last_error == 112) return -10;
    return failed;
}
inline int32_t PollWrite(uint8_t* base, uint32_t slot) { return PollTransfer(base, slot, -9); }
inline int32_t PollRead(uint8_t* base, uint32_t slot) { return PollTransfer(base, slot, -11); }
inline int32_t PollBlock(uint8_t* base, uint32_t block, int32_t failed) {
    const uint32_t status = Query(base, block);
    if (status == sg::block::kIncomplete) return 0;
    return status == 0 ? 1 : failed;
}
inline int32_t FinishClose(uint8_t* base, uint32_t slot) { return PollBlock(base, slot + sl::kOperationBlock, -8); }
inline int32_t PollThumbnail(uint8_t* base, uint32_t slot) { return PollBlock(base, slot + sl::kOperationBlock, -9); }
inline int32_t PollDelete(uint8_t* base, uint32_t slot) { return PollBlock(base, slot + sl::kOperationBlock, -12); }
inline int32_t PollCheckDone(uint8_t* base, uint32_t slot) { return PollBlock(base, slot + sl::kCheckBlock, -8); }

using Poll = int32_t (*)(uint8_t*, uint32_t);
struct TitlePoll {
    uint32_t address;
    Poll poll;
};
constexpr TitlePoll kTitlePolls[] = {
    {sg::kPollWrite, &PollWrite},         {sg::kPollRead, &PollRead},     {sg::kFinishClose, &FinishClose},
    {sg::kPollThumbnail, &PollThumbnail}, {sg::kPollDelete, &PollDelete}, {sg::kPollCheckDone, &PollCheckDone},
};

// An object as the constructor leaves it, in one image.
inline void MakeObject(const GuestImage& image) {
    test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
    image.Write<uint32_t>(kObject, kObjectTable);
    image.Write<uint32_t>(kObjectTable + 4 * sg::vslot::kStateOf, 0x820A57F0u);  // SaveGame::StateOf
    image.Write<uint32_t>(kObject + ob::kPlayers, kPlayers);
    image.WriteText(kObject + ob::kRootName, "SAV");
    image.Write<uint32_t>(kObject + ob::kSlots, kSlots);
    image.Write<uint32_t>(kObject + ob::kSlotCount, 4);
    image.Write<uint32_t>(kObject + ob::kContentFlags, 0x200);
    image.Write<uint32_t>(kObject + ob::kListener, kListener);
    image.Write<uint32_t>(kObject + ob::kContentDataSize, 1024);
    image.Write<uint32_t>(kObject + ob::kContentFileCount, 1);
    image.Write<uint32_t>(kObject + ob::kMostContents, kMostContents);
    for (uint32_t s = 0; s < ob::kStates; ++s) {
        image.Write<uint32_t>(kObject + ob::kHandlers + 4 * s, sg::kStateHandlers[s]);
    }
    image.Write<uint32_t>(kPlayers, kPlayersTable);
    image.Write<uint32_t>(kPlayersTable + 4, kListSlot);
    image.Write<uint32_t>(kList, kListTable);
    image.Write<uint32_t>(kListTable + 8, kPadSlot);
    for (uint32_t i = 0; i < 4; ++i) {
        image.Write<uint32_t>(SlotAt(i), sl::kVtable);
        image.Write<uint32_t>(SlotAt(i) + sl::kContents, kContents + i * kContentsStride);
        image.Write<uint32_t>(SlotAt(i) + sl::kContentStatus, kStatuses + i * kStatusesStride);
        image.Write<uint32_t>(SlotAt(i) + sl::kState, st::kStateReady);
    }
}

// The player list answers kList; its pad query answers pads[index & 3]; the
// title's polls run as above.
inline void BindTitleCalls(FakeCallees& fakes, const uint32_t* pads) {
    fakes.Bind(kListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kList; });
    fakes.Bind(kPadSlot, [pads](PPCContext& ctx, uint8_t*) { ctx.r3 = pads[static_cast<uint32_t>(ctx.r4) & 3]; });
    for (const TitlePoll& p : kTitlePolls) {
        const Poll poll = p.poll;
        fakes.Bind(p.address, [poll](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(poll(base, static_cast<uint32_t>(ctx.r4))));
        });
    }
}

}  // namespace save_world
