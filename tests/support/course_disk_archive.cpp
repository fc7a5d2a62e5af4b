/*
 * Packs the added resources into two index files and two archives in a temporary folder, then lets
 * the real archive layer open and stream them. Mount runs the open itself, while MountForTitle
 * prepares the files and the owner and leaves the open to its caller. The open calls the owner's
 * bound thread start, which runs the streaming loop on a host thread. That loop stops before each
 * wait for work until a pass is given; the pass counters, parked_ and stopping_ are shared with it
 * under mutex_. Resources have to be added before mounting, because that is when they are packed.
 */
#include "support/course_disk_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "archive/archive_fixture.h"
#include "engine_sync/primitives.h"
#include "game_data/archive_layout.h"
#include "game_data/handles.h"
#include "game_data/orphan_reads.h"
#include "game_data/root.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace test_support::course {

namespace ar = game_data::archive;

namespace {

// The extra buffer the program's start-up asks Archive::Open for.
constexpr uint32_t kExtraBytes = 0xC80000u;

// The guest names of the index files and archives, as the title image holds
// them, and the files they name in the game data folder.
struct Name {
    uint32_t guest;
    const char* path;
    const char* file;
};
// WriteFolder pairs these with the packed contents by position, so the order here and the order of
// its contents array must stay the same.
constexpr Name kNames[] = {{ar::kIndexName1, "game:\\course_index_1.bin", "course_index_1.bin"},
                           {ar::kIndexName2, "game:\\course_index_2.bin", "course_index_2.bin"},
                           {ar::kArchiveName1, "game:\\BUILD.DAT", "BUILD.DAT"},
                           {ar::kArchiveName2, "game:\\BUILD_CRS.DAT", "BUILD_CRS.DAT"}};

// Stores the highest byte first: 0x1234 becomes 00 00 12 34. The four bytes must already exist, as
// nothing is grown here.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A failed assertion returns from this helper only, so the caller goes on with the next file and
// the test is marked as failed.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "can't write " << path;
}

}  // namespace

CourseDiskArchive::CourseDiskArchive(FakeCallees& fakes, const GuestImage& image) : fakes_(fakes), image_(image) {}

// The thread is joined before the archives are closed, because it may still be reading them. An
// object that was never mounted has nothing to undo.
CourseDiskArchive::~CourseDiskArchive() {
    if (!mounted_) return;
    StopThread();
    archive_test::Unmount(image_.base());
    game_data::orphan_reads::Clear();
}

// Adding an id again replaces its earlier bytes and storage kind.
void CourseDiskArchive::Add(uint32_t id, std::vector<uint8_t> bytes, Stored stored) {
    resources_[id] = Resource{std::move(bytes), stored};
}

// Placements exist only after Pack has run. An unknown id fails the test without ending it and
// gets a zero placement.
CourseDiskArchive::Placement CourseDiskArchive::Where(uint32_t id) const {
    const auto at = placements_.find(id);
    EXPECT_NE(at, placements_.end()) << "no resource " << id << " was packed";
    return at == placements_.end() ? Placement{} : at->second;
}

// Each archive starts with a sector of its own; every resource starts at a
// sector and the file is padded to whole sectors. An index is its count's
// entries plus entry 0, {sector, stored, unpacked (0: not compressed), 0}
// each; ids without a resource keep zero entries.
ArchiveFiles CourseDiskArchive::Pack() {
    EXPECT_EQ(ucl_init(), UCL_E_OK);
    // The counts start at 1, so an archive without resources still gets a valid index of two zero
    // entries. If the highest id below the split is 5, count1 is 6 and the file has 7 entries,
    // with id 5 in entry 6.
    uint32_t count1 = 1, count2 = 1;
    for (const auto& [id, resource] : resources_) {
        if (id < ar::kSplitId) count1 = std::max(count1, id + 1);
        else count2 = std::max(count2, id - ar::kSplitId + 1);
    }
    image_.Write<uint32_t>(ar::kCount1, count1);
    image_.Write<uint32_t>(ar::kCount2, count2);
    ArchiveFiles files;
    files.index1.assign((count1 + 1) * ar::kEntrySize, 0);
    files.index2.assign((count2 + 1) * ar::kEntrySize, 0);
    files.archive1.assign(ar::kSector, 0);
    files.archive2.assign(ar::kSector, 0);
    placements_.clear();
    // The map iterates in ascending id order, so the layout doesn't depend on the order of the Add
    // calls.
    for (const auto& [id, resource] : resources_) {
        const bool first = id < ar::kSplitId;
        std::vector<uint8_t>& archive = first ? files.archive1 : files.archive2;
        std::vector<uint8_t>& index = first ? files.index1 : files.index2;
        const bool compressed = resource.stored == Stored::kCompressed;
        const std::vector<uint8_t> stored =
            compressed ? archive_test::ChunkRun(resource.bytes, kChunkBytes) : resource.bytes;
        // Taken before the bytes are appended. The archive is a whole number of sectors long at
        // this point, so the division below is exact, and the first resource lands in sector 1.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const size_t entry = ((first ? id : id - ar::kSplitId) + 1) * ar::kEntrySize;
        PutWord(index, entry + ar::kEntrySector, offset / ar::kSector);
        PutWord(index, entry + ar::kEntryStored, static_cast<uint32_t>(stored.size()));
        PutWord(index, entry + ar::kEntryUnpacked, compressed ? static_cast<uint32_t>(resource.bytes.size()) : 0);
        archive.insert(archive.end(), stored.begin(), stored.end());
        // Rounds up to the next sector boundary; a size already on one is unchanged. A plain
        // resource without bytes therefore adds nothing, and the next one shares its sector.
        archive.resize((archive.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0);
        placements_[id] = Placement{offset, static_cast<uint32_t>(stored.size())};
    }
    return files;
}

void CourseDiskArchive::WriteFolder(const std::function<void(ArchiveFiles&)>& damage) {
    ArchiveFiles files = Pack();
    // Runs after packing, so Where still answers the places as packed, whatever the damage moved
    // or cut.
    if (damage) damage(files);
    const std::vector<uint8_t>* contents[] = {&files.index1, &files.index2, &files.archive1, &files.archive2};
    for (size_t n = 0; n < std::size(kNames); ++n) {
        WriteFile(folder_.path() / kNames[n].file, *contents[n]);
        image_.WriteText(kNames[n].guest, kNames[n].path);
    }
    game_data::SetRoot(folder_.path());
    game_data::orphan_reads::Clear();
}

// The owner's slot 1 starts the thread whose entry the record names.
void CourseDiskArchive::BindOwner() {
    // The owner's first word points at its class table, whose slot 1 is the word at offset 4.
    image_.Write<uint32_t>(kOwner, kOwnerClass);
    image_.Write<uint32_t>(kOwnerClass + 4, kThreadStart);
    // The fake captures this object, so the thread start must not be called after the object is
    // gone.
    fakes_.Bind(kThreadStart, [this](PPCContext& ctx, uint8_t* base) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), ar::kThreadRecord);
        EXPECT_EQ(guest::load_be<uint32_t>(base, ar::kThreadRecord + 28), ar::kThreadEntry);
        StartThread();
    });
}

void CourseDiskArchive::Mount(const std::function<void(ArchiveFiles&)>& damage) {
    ASSERT_FALSE(mounted_) << "mounted twice";
    WriteFolder(damage);
    // The semaphores as the static initialisers build them (count 1); the
    // start-up takes all but the lock.
    for (uint32_t semaphore : archive_test::kSemaphores) engine_sync::SemaphoreConstruct(image_.base(), semaphore);
    archive_test::BuildQueue(image_.base());
    // Set before the open, so that the destructor still cleans up when an assertion below ends
    // Mount early.
    mounted_ = true;
    BindOwner();
    PPCContext ctx = MakeContext();
    ctx.r3 = kOwner;
    ctx.r4 = kExtraBytes;
    sub_8209E210(ctx, image_.base());
    ASSERT_TRUE(thread_.joinable()) << "Archive::Open started no streaming thread";
}

uint32_t CourseDiskArchive::MountForTitle(const std::function<void(ArchiveFiles&)>& damage) {
    // An EXPECT, since a gtest ASSERT can't be used in a function that returns a value.
    EXPECT_FALSE(mounted_) << "mounted twice";
    WriteFolder(damage);
    mounted_ = true;
    BindOwner();
    return kOwner;
}

void CourseDiskArchive::StartThread() {
    // The control is filled in before the thread exists, so these writes need no lock.
    control_.stop = false;
    control_.user = this;
    control_.at = [](void* user, ar::StreamingPoint point) { static_cast<CourseDiskArchive*>(user)->AtPoint(point); };
    thread_ = std::thread([this] {
        PPCContext ctx = MakeContext(kStreamStack);
        ar::RunStreaming(ctx, image_.base(), &control_);
    });
}

// On the streaming thread: before each wait for work it waits for a pass.
void CourseDiskArchive::AtPoint(ar::StreamingPoint point) {
    if (point != ar::StreamingPoint::kBeforeWait) return;
    std::unique_lock lock(mutex_);
    parked_ = true;
    changed_.notify_all();
    // The condition compares counters, so a pass given before the thread gets here isn't lost.
    // With 1 given and 0 taken it goes on at once and counts 1 taken; the next visit waits again.
    changed_.wait(lock, [&] { return stopping_ || passes_taken_ < passes_given_; });
    parked_ = false;
    if (!stopping_) ++passes_taken_;
}

bool CourseDiskArchive::AwaitParked(int seconds) {
    if (!thread_.joinable()) return true;
    std::unique_lock lock(mutex_);
    // parked_ alone isn't enough: after GivePass it stays true until the thread wakes and takes
    // the mutex. The equal counters rule out that moment.
    return changed_.wait_for(lock, std::chrono::seconds(seconds),
                             [&] { return stopping_ || (parked_ && passes_taken_ == passes_given_); });
}

void CourseDiskArchive::StopThread() {
    if (!thread_.joinable()) return;
    {
        // Set under the mutex, so that the thread can't miss the notification between testing its
        // condition and going to sleep. Without it a parked thread would never return and the join
        // would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    PPCContext ctx = MakeContext();
    ar::StopStreaming(ctx, image_.base(), control_);
    thread_.join();
}

void CourseDiskArchive::Serve() {
    GivePass();
    PPCContext ctx = MakeContext();
    sub_8209D730(ctx, image_.base());
}

void CourseDiskArchive::GivePass() {
    uint8_t* base = image_.base();
    // The queue's slots, read under the archive lock.
    engine_sync::SemaphoreAcquire(base, ar::kLock);
    const uint32_t count = image_.Read<uint32_t>(ar::kQueue + ar::kListCount);
    uint32_t slot = image_.Read<uint32_t>(ar::kQueue + ar::kListHead);
    // Bounded by both the count and a zero link, so the walk ends even if the two disagree.
    for (uint32_t n = 0; n < count && slot != 0; ++n) {
        requests_.push_back(Request{image_.Read<uint32_t>(slot + ar::kTicket), image_.Read<uint32_t>(slot + ar::kId),
                                    image_.Read<uint32_t>(slot + ar::kDestination),
                                    image_.Read<uint32_t>(slot + ar::kCallback), image_.Read<uint32_t>(slot + ar::kUser)});
        slot = image_.Read<uint32_t>(slot + ar::kNodeNext);
    }
    engine_sync::SemaphoreRelease(base, ar::kLock);
    // With nothing queued, a pass would only send the thread on to its wait for work, where it
    // isn't parked and AwaitParked would not see it come back.
    if (count == 0) return;
    {
        std::lock_guard lock(mutex_);
        ++passes_given_;
    }
    changed_.notify_all();
}

uint32_t CourseDiskArchive::Passes() const {
    std::lock_guard lock(mutex_);
    return passes_given_;
}

}  // namespace test_support::course
