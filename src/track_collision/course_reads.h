// The course files' reads that a load asked the archive for and whose
// completion has not run yet, per record (the mesh's, the route's), oldest
// first: the buffer and its size. Both forms of the loads note their request
// here and both forms of the completions take it back, so that a completion
// knows the size its checks hold the file to, and whether a free has thrown
// the record's buffer away since (a stale completion, which releases that
// buffer and leaves the record alone).
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

namespace track_collision {

// The course load, before it asks for the files: the course index that the
// lines of a refused file or a failed allocation name.
void NoteLoadingCourse(uint32_t course);
uint32_t LoadingCourse();

// The loads, right after the buffer is stored in the record's file word:
// the buffer, its size and the resource id read into it.
void NoteCourseRead(uint32_t record, uint32_t buffer, uint32_t size, uint32_t resource);

// The frees, for a record whose file word is `buffer` (not 0): true when
// that buffer is a read still outstanding for the record; its release is
// then left to its completion, and the caller clears the word without
// releasing it. A free waits while a completion of the record runs, and then
// finds that read no longer outstanding.
bool DeferCourseRelease(uint32_t record, uint32_t buffer);

// The same for a free that has not yet looked at the record's state: the
// state word (big-endian, at `state` in guest memory) is read inside the
// table's lock, after any completion of the record has stored it, and only a
// record in state `requested` has its release deferred.
bool DeferCourseReleaseInState(const uint8_t* base, uint32_t record, uint32_t state, uint32_t requested,
                               uint32_t buffer);

// One completion, held for the whole of it: it takes the record's oldest
// read off the list and keeps the table locked until it goes, so that no free
// releases the buffer under it.
class CourseCompletion {
public:
    explicit CourseCompletion(uint32_t record);
    ~CourseCompletion() = default;
    CourseCompletion(const CourseCompletion&) = delete;
    CourseCompletion& operator=(const CourseCompletion&) = delete;

    // False when no load noted a read for the record: the completion is
    // answered by nothing it can check, and must leave the record alone.
    bool noted() const { return noted_; }
    // A free deferred this buffer's release to the completion: release it
    // and leave the record alone.
    bool stale() const { return stale_; }
    uint32_t buffer() const { return buffer_; }
    uint32_t size() const { return size_; }
    uint32_t resource() const { return resource_; }
    uint32_t course() const { return course_; }

    // A native that declines after looking puts the read back at the front,
    // so that the translated completion which runs instead finds it.
    void PutBack();

private:
    std::unique_lock<std::mutex> lock_;
    uint32_t record_;
    bool noted_ = false;
    bool stale_ = false;
    uint32_t buffer_ = 0;
    uint32_t size_ = 0;
    uint32_t resource_ = 0;
    uint32_t course_ = 0;
};

// What a native completion does after its first steps.
enum class CompletionStart {
    kRelocate,  // the record's read: check and relocate the file
    kDone,      // nothing more to do: no read was noted (its line is written)
                // or the read was stale (its buffer is released)
    kDecline,   // a stale buffer the native layer does not own: the read is
                // put back and the translated completion must run
};

// The native completions' first steps, the same for the mesh and the route:
// `function` names the completion in the line of a read no load noted.
CompletionStart StartNativeCompletion(CourseCompletion& completion, std::string_view function, uint32_t record);

// Tests: forgets every outstanding read.
void ForgetCourseReads();

}  // namespace track_collision
