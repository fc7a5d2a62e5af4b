/*
 * Keeps, under one mutex, a queue of outstanding reads for each course file record. NoteCourseRead
 * adds at the back, a free may mark an entry for release, and CourseCompletion takes the front
 * entry and holds the mutex until it is destroyed. A free therefore finds a read either still
 * queued or already completed, not halfway. The mutex is not recursive, so a thread that holds a
 * CourseCompletion must not call the functions here that lock the table.
 */
#include "track_collision/course_reads.h"

#include <atomic>
#include <deque>
#include <unordered_map>

#include "memory/native_heap.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/course_load_end.h"

namespace track_collision {
namespace {

struct OutstandingRead {
    uint32_t buffer;
    uint32_t size;
    uint32_t resource;
    uint32_t course;
    bool release_at_completion;
};

struct ReadTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::deque<OutstandingRead>> reads;  // by record
};

ReadTable& Table() {
    static ReadTable table;
    return table;
}

std::atomic<uint32_t> g_loading_course{0};

}  // namespace

void NoteLoadingCourse(uint32_t course) { g_loading_course.store(course, std::memory_order_relaxed); }

uint32_t LoadingCourse() { return g_loading_course.load(std::memory_order_relaxed); }

void NoteCourseRead(uint32_t record, uint32_t buffer, uint32_t size, uint32_t resource) {
    ReadTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.reads[record].push_back({buffer, size, resource, LoadingCourse(), false});
}

namespace {

// With the table locked.
bool DeferLocked(ReadTable& table, uint32_t record, uint32_t buffer) {
    auto found = table.reads.find(record);
    if (found == table.reads.end()) return false;
    for (OutstandingRead& read : found->second) {
        // An entry already marked is passed over, so when the same buffer address is queued twice
        // a second free marks the second read.
        if (read.buffer == buffer && !read.release_at_completion) {
            read.release_at_completion = true;
            return true;
        }
    }
    return false;
}

}  // namespace

bool DeferCourseRelease(uint32_t record, uint32_t buffer) {
    ReadTable& table = Table();
    std::lock_guard lock(table.mutex);
    return DeferLocked(table, record, buffer);
}

bool DeferCourseReleaseInState(const uint8_t* base, uint32_t record, uint32_t state, uint32_t requested,
                               uint32_t buffer) {
    ReadTable& table = Table();
    std::lock_guard lock(table.mutex);
    // A completion stores the state while it holds the table (the native one
    // with release order, which FileState's load pairs with).
    if (FileState(base, state) != requested) return false;
    return DeferLocked(table, record, buffer);
}

CourseCompletion::CourseCompletion(uint32_t record) : lock_(Table().mutex), record_(record) {
    auto found = Table().reads.find(record);
    // A record's queue stays in the map after its last read is taken, so an empty one counts as no
    // read; front() on it would be undefined.
    if (found == Table().reads.end() || found->second.empty()) return;
    const OutstandingRead read = found->second.front();
    found->second.pop_front();
    noted_ = true;
    stale_ = read.release_at_completion;
    buffer_ = read.buffer;
    size_ = read.size;
    resource_ = read.resource;
    course_ = read.course;
}

void CourseCompletion::PutBack() {
    if (!noted_) return;
    // The stale mark goes back with the read, and turning noted_ off makes a second call do
    // nothing.
    Table().reads[record_].push_front({buffer_, size_, resource_, course_, stale_});
    noted_ = false;
}

CompletionStart StartNativeCompletion(CourseCompletion& completion, std::string_view function, uint32_t record) {
    if (!completion.noted()) {
        ReportUnnotedCompletion(function, record);
        return CompletionStart::kDone;
    }
    if (!completion.stale()) return CompletionStart::kRelocate;
    if (!memory::IsPages(completion.buffer())) {
        // The read goes back under the lock the completion still holds, so the completion must be
        // destroyed before another one can take that read.
        completion.PutBack();
        return CompletionStart::kDecline;
    }
    memory::FreePages(completion.buffer());
    return CompletionStart::kDone;
}

void ForgetCourseReads() {
    ReadTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.reads.clear();
}

}  // namespace track_collision
