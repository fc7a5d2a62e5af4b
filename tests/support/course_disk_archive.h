// A course's files on disk in the title's archive format, mounted through the
// real archive layer: the resources a test adds (the course builders' mesh,
// route and scenery files) are packed into "BUILD.DAT" (ids below 23011) and
// "BUILD_CRS.DAT" (the others), each at a whole sector, plain or as a
// compressed chunk run, with the two index files the title's index counts
// size, in a temporary game data folder. Mount does what the program's
// start-up does: the archive semaphores and request queue as the title's
// static initialisers leave them, then Archive::Open with an owner object
// whose thread start runs the archive's streaming loop on a host thread.
// Archive::ResourceSize and Archive::ResourceById are then the real
// functions, and every read completes on that thread.
//
// The thread works only when the test lets it: Serve hands it one pass over
// the queue and waits with the title's Archive::Hold until the queue is
// empty, so each tick's requests are read, unpacked and completed while the
// test's thread waits, and two runs do the same in the same order whatever
// the threads' timing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "game_data/archive_stream.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"

namespace test_support::course {

// The archive's files as Mount writes them.
struct ArchiveFiles {
    std::vector<uint8_t> index1, index2;      // the two index files
    std::vector<uint8_t> archive1, archive2;  // "BUILD.DAT" and "BUILD_CRS.DAT"
};

class CourseDiskArchive {
public:
    enum class Stored { kPlain, kCompressed };
    // Where the owner object, its class table and the streaming thread's
    // stack lie (clear of the race world's records and heaps), and the
    // guest address of the owner's thread start, a fake of the test's own
    // (clear of the title's code).
    static constexpr uint32_t kOwner = 0x57E00000u;
    static constexpr uint32_t kOwnerClass = kOwner + 0x40u;
    static constexpr uint32_t kStreamStack = kOwner - 0x100u;
    static constexpr uint32_t kThreadStart = 0x82F00110u;
    // The unpacked bytes per chunk of a compressed resource: small, so that
    // the course files' runs have several chunks.
    static constexpr uint32_t kChunkBytes = 0x200u;

    CourseDiskArchive(FakeCallees& fakes, const GuestImage& image);
    ~CourseDiskArchive();  // stops the thread, closes the archives, forgets the folder
    CourseDiskArchive(const CourseDiskArchive&) = delete;
    CourseDiskArchive& operator=(const CourseDiskArchive&) = delete;

    // Before Mount: the resource `id` with these bytes.
    void Add(uint32_t id, std::vector<uint8_t> bytes, Stored stored = Stored::kPlain);

    // Where a resource lies in its archive file: its first byte and its
    // stored bytes (the chunk run for a compressed one).
    struct Placement {
        uint32_t offset = 0, stored = 0;
    };
    Placement Where(uint32_t id) const;

    // Writes the files (after `damage` has changed them, when given) and
    // runs Archive::Open; the streaming thread is started and waits for
    // its first pass.
    void Mount(const std::function<void(ArchiveFiles&)>& damage = {});

    // For a world whose title opens the archive itself (its static
    // initialisers have built the semaphores and the queue, and its start-up
    // calls Archive::Open, as the program's does): writes the files as Mount
    // does and sets the game data folder as the program's path set-up does,
    // and answers the owner the start-up is to be given, whose slot 1 starts
    // the streaming thread.
    uint32_t MountForTitle(const std::function<void(ArchiveFiles&)>& damage = {});

    // One pass of the streaming thread over the queue, waited for with
    // Archive::Hold from the test's thread (nothing when the queue is empty).
    void Serve();
    // The same pass given without waiting for it: for a world where the
    // title's own Archive::Hold does the wait.
    void GivePass();
    // Whether the title's start-up has started the streaming thread.
    bool Streaming() const { return thread_.joinable(); }
    // How many passes the thread has been given.
    uint32_t Passes() const;
    // Waits until the streaming thread has taken every pass given and waits
    // for the next (at once when it is not streaming): the title's hold is
    // let go before the thread's last steps of a pass (it releases the
    // archive lock after the hold), so a world that reads the guest's memory
    // right after a hold waits for these first. False if the thread has not
    // come back within `seconds`.
    bool AwaitParked(int seconds = 30);
    // Every request a pass found queued, in queue order, as its slot held it
    // (one that a completion queues during a pass is read in that pass but
    // not listed).
    struct Request {
        uint32_t ticket, id, destination, callback, user;
    };
    std::vector<Request> Requests() const { return requests_; }

private:
    void WriteFolder(const std::function<void(ArchiveFiles&)>& damage);
    void BindOwner();
    void StartThread();
    void StopThread();
    void AtPoint(game_data::archive::StreamingPoint point);
    ArchiveFiles Pack();

    FakeCallees& fakes_;
    const GuestImage& image_;
    TempFolder folder_{"qel_course_archive"};
    struct Resource {
        std::vector<uint8_t> bytes;
        Stored stored;
    };
    std::map<uint32_t, Resource> resources_;
    std::map<uint32_t, Placement> placements_;
    bool mounted_ = false;
    std::vector<Request> requests_;

    game_data::archive::StreamingControl control_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t passes_given_ = 0, passes_taken_ = 0;
    bool stopping_ = false;
    bool parked_ = false;  // the thread waits for a pass
};

}  // namespace test_support::course
