/*
 * Keeps open host files in a table of 65536 slots and serves reads, seeks and closes by handle. A
 * path goes through Find to a host file, whose record takes the lowest free slot; later calls turn
 * the handle back into that record. Two locks are at work: the table's lock covers finding,
 * filling and emptying a slot, and each record's own lock covers its file pointer and position.
 */
#include "game_data/handles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "game_data/paths.h"

namespace game_data {
namespace {

struct OpenFile {
    std::mutex mutex;  // serialises seek plus read, and the close
    std::FILE* file = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;

    ~OpenFile() {
        if (file) std::fclose(file);
    }
};

std::mutex g_table_mutex;
std::vector<std::shared_ptr<OpenFile>>& Table() {
    static std::vector<std::shared_ptr<OpenFile>> table(kSlotCount);
    return table;
}

// qel-fix: a record is shared with every read in progress, so a close on
// another thread cannot free it under a reader; the reader then finds the
// file closed and fails.
std::shared_ptr<OpenFile> Lookup(uint32_t handle) {
    // The tag test also bounds the index: the lower 16 bits run 0..65535, exactly the table's
    // slots.
    if (!IsGameDataHandle(handle)) return nullptr;
    std::lock_guard lock(g_table_mutex);
    return Table()[handle & 0xFFFF];
}

std::optional<uint32_t> ReadLocked(OpenFile& record, uint64_t offset, void* buffer, uint32_t length) {
    if (!record.file) return std::nullopt;
    if (offset > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    if (fseeko(record.file, static_cast<off_t>(offset), SEEK_SET) != 0) return std::nullopt;
    const size_t got = std::fread(buffer, 1, length, record.file);
    // Fewer bytes without a stream error means the end of the file and still succeeds, with 0
    // bytes at or past the end. The error mark is cleared because a seek doesn't clear it, and a
    // later short read would be taken for a failure.
    if (got < length && std::ferror(record.file)) {
        std::clearerr(record.file);
        return std::nullopt;
    }
    return static_cast<uint32_t>(got);
}

}  // namespace

std::optional<uint32_t> Open(std::string_view relative) {
    const auto path = Find(relative);
    if (!path) return std::nullopt;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(*path, error);
    if (error) return std::nullopt;
    std::FILE* file = std::fopen(path->c_str(), "rb");
    if (!file) return std::nullopt;

    auto record = std::make_shared<OpenFile>();
    record->file = file;
    record->size = size;
    std::lock_guard lock(g_table_mutex);
    auto& table = Table();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        if (!table[slot]) {
            table[slot] = std::move(record);
            return kFirstHandle + static_cast<uint32_t>(slot);
        }
    }
    return std::nullopt;  // the record closes its file as it goes
}

bool Close(uint32_t handle) {
    if (!IsGameDataHandle(handle)) return false;
    std::shared_ptr<OpenFile> record;
    {
        std::lock_guard lock(g_table_mutex);
        // Moving the pointer out frees the slot at once, so a second Close of the handle gets no
        // record, and a later Open may give the same number out again.
        record = std::move(Table()[handle & 0xFFFF]);
    }
    if (!record) return false;
    // Declared after the record, this lock is released before the record can be destroyed along
    // with its mutex. Taking it waits for a read in progress.
    std::lock_guard lock(record->mutex);
    if (record->file) std::fclose(record->file);
    record->file = nullptr;
    return true;
}

std::optional<uint64_t> Size(uint32_t handle) {
    const auto record = Lookup(handle);
    if (!record) return std::nullopt;
    return record->size;
}

std::optional<uint32_t> Read(uint32_t handle, void* buffer, uint32_t length) {
    const auto record = Lookup(handle);
    if (!record) return std::nullopt;
    std::lock_guard lock(record->mutex);
    const auto got = ReadLocked(*record, record->position, buffer, length);
    if (got) record->position += *got;
    return got;
}

std::optional<uint32_t> ReadAt(uint32_t handle, uint64_t offset, void* buffer, uint32_t length) {
    const auto record = Lookup(handle);
    if (!record) return std::nullopt;
    std::lock_guard lock(record->mutex);
    return ReadLocked(*record, offset, buffer, length);
}

std::optional<uint64_t> Seek(uint32_t handle, int64_t offset, uint32_t whence) {
    if (whence > 2) return std::nullopt;
    const auto record = Lookup(handle);
    if (!record) return std::nullopt;
    std::lock_guard lock(record->mutex);
    const int64_t from = whence == 0 ? 0 : static_cast<int64_t>(whence == 1 ? record->position : record->size);
    int64_t target = 0;
    // The position may go past the end but not below 0. With a size of 100, whence 2 and offset
    // -20 give 80; offset -120 gives -20 and is refused, leaving the position as it was.
    if (__builtin_add_overflow(from, offset, &target) || target < 0) return std::nullopt;
    record->position = static_cast<uint64_t>(target);
    return record->position;
}

}  // namespace game_data
