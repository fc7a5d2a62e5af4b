// The save-game object's content steps, done at once on the host save files:
// each leaves the slot's words as a finished platform operation would, so the
// title's state handlers and its remaining polls see completed operations.
// They are always bound; the title's versions never run.
//
// Every content has a file of its own: the system save's content keeps the
// file its save path names, a content whose name begins "rep" (a replay) gets
// the file its name escapes to, and any other content name is refused.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/window_access.h"
#include "helpers/guest_text.h"
#include "helpers/registers.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "saves/content_steps.h"
#include "saves/save_files.h"

namespace {

namespace sg = save_game;
using helpers::Arg32;

uint32_t Load(uint8_t* base, uint32_t address) { return guest::LoadWrapped<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::StoreWrapped<uint32_t>(base, address, value); }

void Clear(uint8_t* base, uint32_t address, uint32_t count) {
    const std::vector<uint8_t> zeros(count, 0);
    guest::CopyToGuest(base, address, zeros.data(), count);
}

// A step's answer, sign-extended as the guest's word compare takes it.
void Answer(PPCContext& ctx, int32_t answer) { ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(answer)); }

void CopyGuest(uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    guest::CopyFromGuest(base, from, bytes.data(), count);
    guest::CopyToGuest(base, to, bytes.data(), count);
}

void StoreWide(uint8_t* base, uint32_t address, const std::string& text, uint32_t most) {
    const uint32_t units = std::min<uint32_t>(static_cast<uint32_t>(text.size()), most);
    for (uint32_t i = 0; i < units; ++i) {
        guest::StoreWrapped<uint16_t>(base, address + 2 * i, static_cast<uint8_t>(text[i]));
    }
}

}  // namespace

namespace saves {

std::string SlotFileName(uint8_t* base, uint32_t slot) {
    const std::string path = helpers::ReadGuestText(base, slot + sg::slot::kSavePath, sg::slot::kSavePathTaken);
    if (auto name = FileName(path)) return *name;
    base::Log(base::LogLevel::kWarning, "saves: not a save file: \"{}\"", path);
    return {};
}

std::string SystemContentName(uint8_t* base) {
    return helpers::ReadGuestText(base, sg::kSystemContentName, sg::slot::kContentNameSize - 1);
}

std::string SystemFileName(uint8_t* base) {
    const std::string path = helpers::ReadGuestText(base, sg::kSavePathText, sg::slot::kSavePathTaken);
    return FileName(path).value_or(std::string());
}

std::optional<ContentFile> FileOfContent(uint8_t* base, const std::string& content_name, uint32_t slot) {
    // qel-fix: the file comes from the content's name, so a replay never
    // lands on (and a replay's delete never removes) the system save.
    if (content_name == SystemContentName(base)) {
        const std::string name = slot != 0 ? SlotFileName(base, slot) : SystemFileName(base);
        if (name.empty()) return std::nullopt;
        return ContentFile{name, sg::kSystemSaveSize};
    }
    if (auto name = ReplayFileName(content_name)) return ContentFile{*name, sg::kReplaySaveSize};
    base::Log(base::LogLevel::kWarning, "saves: not a save content: \"{}\"", content_name);
    return std::nullopt;
}

std::optional<std::string> FileOfSlotContent(uint8_t* base, uint32_t slot, bool by_save_path) {
    const std::string content_name =
        helpers::ReadGuestText(base, slot + sg::slot::kContentName, sg::slot::kContentNameSize - 1);
    const auto file = FileOfContent(base, content_name, by_save_path ? slot : 0);
    if (!file) return std::nullopt;
    return file->name;
}

uint32_t CheckStatus(uint8_t* base, const std::string& content_name) {
    const auto file = FileOfContent(base, content_name, 0);
    if (!file) return sg::block::kFileNotFound;
    const auto length = LengthOf(file->name);
    if (!length) return sg::block::kFileNotFound;
    // qel-fix: a save of the wrong length is reported, so the title shows it as damaged.
    return *length == file->size ? 0 : sg::block::kInvalidData;
}

}  // namespace saves

namespace {

using saves::FileOfSlotContent;

uint32_t Slot(PPCContext& ctx) { return Arg32(ctx, 4); }

// The gate of the file steps on the create's block: pending waits, an error
// ends the step with -7, success goes on.
bool CreateFinished(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    const uint32_t status = Load(base, slot + sg::slot::kOperationBlock + sg::block::kStatus);
    if (status == sg::block::kPending || status == sg::block::kIncomplete) {
        Answer(ctx, 0);
        return false;
    }
    if (status != 0) {
        Store(base, slot + sg::slot::kFileEvent, 0);
        Store(base, slot + sg::slot::kFileHandle, sg::slot::kNoFile);
        Answer(ctx, -7);
        return false;
    }
    return true;
}

void FinishFileStep(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t bytes) {
    Clear(base, slot + sg::slot::kFileBlock, sg::slot::kFileBlockSize);
    Store(base, slot + sg::slot::kFileBlock + sg::block::kFileBytes, bytes);
    Store(base, slot + sg::slot::kFileEvent, 0);
    Store(base, slot + sg::slot::kFileHandle, sg::slot::kNoFile);
    Store(base, slot + sg::slot::kTransferred, bytes);
    Answer(ctx, 1);
}

void FailFileStep(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    Store(base, slot + sg::slot::kFileEvent, 0);
    Store(base, slot + sg::slot::kFileHandle, sg::slot::kNoFile);
    Answer(ctx, -3);
}

// Fills the current operation's content record from the request.
void FillRecord(uint8_t* base, uint32_t slot) {
    Clear(base, slot + sg::slot::kOperationBlock, sg::block::kSize);
    const uint32_t record = slot + sg::slot::kRecord;
    Clear(base, record, sg::content::kSize);
    CopyGuest(base, record + sg::content::kFileName, slot + sg::slot::kContentName, sg::slot::kContentNameSize);
    CopyGuest(base, record + sg::content::kDisplayName, slot + sg::slot::kDisplayName, 2 * sg::slot::kDisplayNameUnits);
    Store(base, record + sg::content::kDevice, Load(base, slot + sg::slot::kDevice));
    Store(base, record + sg::content::kType, sg::content::kSavedGame);
}

void SetBlock(uint8_t* base, uint32_t block, uint32_t status) {
    Store(base, block + sg::block::kStatus, status);
    Store(base, block + sg::block::kResult, 0);
}

// One listed content: the record cleared and filled.
void ListContent(uint8_t* base, uint32_t record, const std::string& file_name, const std::string& display) {
    Clear(base, record, sg::content::kSize);
    Store(base, record + sg::content::kDevice, sg::kHostDevice);
    Store(base, record + sg::content::kType, sg::content::kSavedGame);
    StoreWide(base, record + sg::content::kDisplayName, display, sg::slot::kDisplayNameUnits - 1);
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(file_name.size()), sg::slot::kContentNameSize - 1);
    guest::CopyToGuest(base, record + sg::content::kFileName, file_name.data(), length);
}

}  // namespace

// SaveSlot::Device: the device word; the host has no device data to ask for.
extern "C" void sub_820A45C0(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Load(base, Arg32(ctx, 3) + sg::slot::kDevice);
}

// SaveGame::StartDeviceSelect: device 1 at once.
extern "C" void sub_820A4960(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    Clear(base, slot + sg::slot::kSelectBlock, sg::block::kSize);
    Store(base, slot + sg::slot::kDevice, sg::kHostDevice);
    SetBlock(base, slot + sg::slot::kSelectBlock, 0);
    Answer(ctx, 1);
}

// SaveGame::PollDeviceSelect (the state-4 handler): 4 while pending, then 3.
extern "C" void sub_820A48B8(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    const uint32_t status = Load(base, slot + sg::slot::kSelectBlock + sg::block::kStatus);
    const bool chosen = Load(base, slot + sg::slot::kDevice) != 0 && status == 0;
    if (status == sg::block::kPending || (!chosen && status == sg::block::kIncomplete)) {
        ctx.r3 = 4;
        return;
    }
    Store(base, slot + sg::slot::kRequestSelect, 0);
    if (chosen) Store(base, slot + sg::slot::kRequestList, 1);
    guest::StoreWrapped<uint64_t>(base, slot + sg::slot::kFreeBytes, chosen ? sg::kHostFreeBytes : 0);
    ctx.r3 = 3;
}

// SaveGame::StartEnumerate: the system save first, then the replays in file
// name order, at most the object's most contents.
extern "C" void sub_820A49D0(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = Arg32(ctx, 3), slot = Slot(ctx);
    if (Load(base, slot + sg::slot::kDevice) == 0) return Answer(ctx, -2);
    const uint32_t most = Load(base, object + sg::object::kMostContents);
    Store(base, slot + sg::slot::kEnumBufferSize, most * sg::content::kSize);
    Store(base, slot + sg::slot::kEnumHandle, 0);
    Clear(base, slot + sg::slot::kEnumBlock, sg::block::kSize);
    const uint32_t records = Load(base, slot + sg::slot::kContents);
    uint32_t count = 0;
    const std::string system_file = saves::SystemFileName(base);
    // A damaged save is listed too: hidden, the load flow would offer to
    // create a new save over it.
    if (count < most && !system_file.empty() && saves::Exists(system_file)) {
        const std::string display = sg::kSystemDisplayPrefix + saves::WrittenAt(system_file).value_or(std::string());
        ListContent(base, records, saves::SystemContentName(base), display);
        ++count;
    }
    for (const std::string& replay : saves::ReplayContents()) {
        if (count >= most) break;
        ListContent(base, guest::ElementAddress(records, count, sg::content::kSize), replay, replay);
        ++count;
    }
    SetBlock(base, slot + sg::slot::kEnumBlock, 0);
    Store(base, slot + sg::slot::kEnumBlock + sg::block::kResult, count);
    Answer(ctx, 1);
}

// SaveGame::PollEnumerate: there is no handle to close.
extern "C" void sub_820A4A88(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    const uint32_t status = Load(base, slot + sg::slot::kEnumBlock + sg::block::kStatus);
    if (status == sg::block::kPending) return Answer(ctx, 0);
    Store(base, slot + sg::slot::kEnumReturned, Load(base, slot + sg::slot::kEnumBlock + sg::block::kResult));
    if (status == sg::block::kNoMoreFiles) {
        Store(base, slot + sg::slot::kFound, 0);
        return Answer(ctx, 1);
    }
    if (status == sg::block::kIncomplete) return Answer(ctx, 0);
    if (status != 0) return Answer(ctx, -6);
    Store(base, slot + sg::slot::kFound, Load(base, slot + sg::slot::kEnumReturned));
    Answer(ctx, 1);
}

// SaveGame::StartCheck (slot, index): opens content i's file.
extern "C" void sub_820A4B18(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx), index = Arg32(ctx, 5);
    if (Load(base, slot + sg::slot::kDevice) == 0) return Answer(ctx, -2);
    Clear(base, slot + sg::slot::kCheckBlock, sg::block::kSize);
    const uint32_t record = guest::ElementAddress(Load(base, slot + sg::slot::kContents), index, sg::content::kSize);
    if (Load(base, record + sg::content::kDevice) == 0) return Answer(ctx, -5);
    const std::string content_name =
        helpers::ReadGuestText(base, record + sg::content::kFileName, sg::slot::kContentNameSize - 1);
    SetBlock(base, slot + sg::slot::kCheckBlock, saves::CheckStatus(base, content_name));
    Answer(ctx, 1);
}

// SaveGame::PollCheck.
extern "C" void sub_820A4B98(PPCContext& ctx, uint8_t* base) {
    const uint32_t status = Load(base, Slot(ctx) + sg::slot::kCheckBlock + sg::block::kStatus);
    if (status == sg::block::kPending || status == sg::block::kIncomplete) return Answer(ctx, 0);
    Answer(ctx, status == 0 ? 1 : -7);
}

// SaveGame::OpenContent (slot, mode): 1 creates for saving, 0 opens for
// loading, 3 opens after a size check.
extern "C" void sub_820A4C58(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = Arg32(ctx, 3), slot = Slot(ctx), mode = Arg32(ctx, 5);
    if (Load(base, slot + sg::slot::kDevice) == 0) return Answer(ctx, -2);
    if (mode == 3) {
        const uint64_t size = saves::ContentSize(Load(base, object + sg::object::kContentDataSize),
                                                 Load(base, object + sg::object::kContentFileCount));
        if (size > sg::kHostFreeBytes) return Answer(ctx, -10);
    }
    FillRecord(base, slot);
    uint32_t status = 0;
    if (mode != 1) {
        const auto file = FileOfSlotContent(base, slot, false);
        status = file && saves::Exists(*file) ? 0 : sg::block::kFileNotFound;
    }
    SetBlock(base, slot + sg::slot::kOperationBlock, status);
    Answer(ctx, 1);
}

// SaveGame::StartWrite: the whole save, written durably.
extern "C" void sub_820A4D68(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    if (!CreateFinished(ctx, base, slot)) return;
    const uint32_t size = Load(base, slot + sg::slot::kDataSize);
    const std::string name = FileOfSlotContent(base, slot, true).value_or(std::string());
    std::vector<uint8_t> bytes(size);
    guest::CopyFromGuest(base, Load(base, slot + sg::slot::kBuffer), bytes.data(), size);
    if (name.empty() || !saves::Write(name, bytes.data(), size)) {
        base::Log(base::LogLevel::kWarning, "saves: can't write the save \"{}\" ({} bytes)", name, size);
        return FailFileStep(ctx, base, slot);
    }
    FinishFileStep(ctx, base, slot, size);
}

// SaveGame::StartRead: the whole save into the caller's buffer.
extern "C" void sub_820A4EF8(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    if (!CreateFinished(ctx, base, slot)) return;
    const uint32_t size = Load(base, slot + sg::slot::kDataSize);
    const std::string name = FileOfSlotContent(base, slot, true).value_or(std::string());
    std::optional<uint64_t> length;
    const auto bytes = name.empty() ? std::nullopt : saves::ReadExact(name, size, &length);
    if (!bytes) {
        // qel-fix: a save of another length is refused, unread, rather than
        // loaded short or cut over the player's data.
        if (length) {
            base::Log(base::LogLevel::kWarning, "saves: the save \"{}\" is {} bytes, not {}", name, *length, size);
        }
        base::Log(base::LogLevel::kWarning, "saves: can't read the save \"{}\"", name);
        return FailFileStep(ctx, base, slot);
    }
    guest::CopyToGuest(base, Load(base, slot + sg::slot::kBuffer), bytes->data(), bytes->size());
    FinishFileStep(ctx, base, slot, static_cast<uint32_t>(bytes->size()));
}

// The content close (root name, block): finished at once.
extern "C" void sub_82295BF0(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = Arg32(ctx, 4);
    if (block == 0) {
        ctx.r3 = 0;
        return;
    }
    SetBlock(base, block, 0);
    ctx.r3 = sg::block::kPending;
}

// SaveGame::StartThumbnail: no thumbnail is kept.
extern "C" void sub_820A5110(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    if (Load(base, slot + sg::slot::kDevice) == 0) return Answer(ctx, -2);
    Clear(base, slot + sg::slot::kOperationBlock, sg::block::kSize);
    Answer(ctx, 1);
}

// SaveGame::StartDelete: removes only the content's own file.
extern "C" void sub_820A51E0(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = Slot(ctx);
    if (Load(base, slot + sg::slot::kDevice) == 0) return Answer(ctx, -2);
    FillRecord(base, slot);
    const auto file = FileOfSlotContent(base, slot, false);
    SetBlock(base, slot + sg::slot::kOperationBlock, file && saves::Delete(*file) ? 0 : sg::block::kFileNotFound);
    Answer(ctx, 1);
}

// The content-size routine (data size, file count) -> bytes, 64-bit: a
// stand-in, since the host keeps no content overhead of its own.
extern "C" void sub_82295C18(PPCContext& ctx, uint8_t*) {
    ctx.r3 = saves::ContentSize(Arg32(ctx, 3), Arg32(ctx, 4));
}

// The overlapped-result query (block, result word or 0, wait): the block's
// status as the host steps wrote it. Nothing runs behind a block, so a
// pending one stays incomplete even when asked to wait.
extern "C" void sub_82295C98(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = Arg32(ctx, 3), out = Arg32(ctx, 4);
    const uint32_t status = Load(base, block + sg::block::kStatus);
    if (status == sg::block::kPending) {
        ctx.r3 = sg::block::kIncomplete;
        return;
    }
    if (out != 0) Store(base, out, Load(base, block + sg::block::kResult));
    ctx.r3 = status;
}

// The last error the file's overlapped result left, as the platform keeps it per thread.
thread_local uint32_t g_last_error = 0;

// The file's overlapped result (handle, block, bytes or 0, wait) -> true once
// the block finished well, its byte count stored; else false with the block's
// error as the last error, 996 while it is pending. Nothing runs behind a
// block, so a pending one stays incomplete even when asked to wait.
extern "C" void sub_82295F20(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = Arg32(ctx, 4), bytes = Arg32(ctx, 5);
    const uint32_t status = Load(base, block + sg::block::kStatus);
    if (status == 0) {
        if (bytes != 0) Store(base, bytes, Load(base, block + sg::block::kFileBytes));
        ctx.r3 = 1;
        return;
    }
    g_last_error = status == sg::block::kPending ? sg::block::kIncomplete : status;
    ctx.r3 = 0;
}

// The last error.
extern "C" void sub_82295F18(PPCContext& ctx, uint8_t*) { ctx.r3 = g_last_error; }

namespace saves {

uint64_t ContentSize(uint32_t data_size, uint32_t file_count) {
    const uint64_t blocks = (uint64_t{data_size} + sg::kContentBlockBytes - 1) / sg::kContentBlockBytes;
    return sg::kContentHeaderBytes + uint64_t{file_count} * blocks * sg::kContentBlockBytes;
}

}  // namespace saves
