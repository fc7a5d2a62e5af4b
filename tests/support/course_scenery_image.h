// A guest image for the course scenery's tests: the shared title constants,
// a course builder that writes the per-course table at 0x82602EA0 (each
// course's kind-0 resource id word and its scenery resource table) and the
// scenery resource tables of the title's data, the archive's resource sizes
// answered through the suite's stand-in of Archive::ResourceSize, and
// pool-object class tables a test fills with its own methods.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/course_scenery.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::course_scenery {

using physics::ConstantSet;

// Where the fixture's records lie (clear of the stack and of each other).
inline constexpr uint32_t kTables = 0x4AE00000u;       // course c's resource table at + 0x1000 c
inline constexpr uint32_t kTableStride = 0x1000u;
inline constexpr uint32_t kKind0Words = 0x4AE80000u;   // course c's kind-0 id word at + 4 c
inline constexpr uint32_t kClassTables = 0x4AE90000u;  // class table n at + 16 n (slots 0 .. 2)
inline constexpr uint32_t kRecords = 0x4AEA0000u;      // records a test places itself
inline constexpr uint32_t kSharedBuffer = 0x4AF00000u; // the title's shared area-model buffer
inline constexpr uint32_t kPhysicalArena = 0x50000000u; // where the physical-memory fake hands out blocks
inline constexpr uint32_t kPhysicalPage = 0x1000u;      // the fake's allocation unit

constexpr uint32_t ClassTable(uint32_t n) { return kClassTables + 16 * n; }

// Parts of a parameterised test's name: the form (the native switch) and
// the title-word set.
constexpr const char* FormName(bool native) { return native ? "Native" : "Translated"; }
constexpr const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

// One area record of a scenery resource table.
struct Area {
    int32_t lights;  // negative ends the areas
    uint32_t first_model;
    uint32_t last_model;  // inclusive; 0xFFFFFFFF open
};

// A course's scenery as the title's data holds it.
struct Course {
    int32_t second_part = -1;   // table +8: the course area model's data (kind 2)
    int32_t first_part = -1;    // table +12
    uint32_t kind0_id = 0;      // the id the kind-0 word holds
    std::vector<Area> areas;    // the records; their count is table +16
    uint32_t record_count() const { return static_cast<uint32_t>(areas.size()); }
};

class CourseSceneryImage {
public:
    explicit CourseSceneryImage(ConstantSet constants = ConstantSet::kScrambled);

    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }

    // Course c: its resource table and kind-0 word written, and its entry of
    // the course table naming them. Answers the resource table's address.
    uint32_t WriteCourse(uint32_t c, const Course& course) const;
    static uint32_t TableOf(uint32_t c) { return kTables + kTableStride * c; }
    static uint32_t Kind0WordOf(uint32_t c) { return kKind0Words + 4 * c; }

    // The title's shared area-model buffer: its address and size words.
    void SetSharedBuffer(uint32_t size, uint32_t address = kSharedBuffer) const;

    // Archive::ResourceSize answering `sizes` (0 for any other id), through
    // the suite's stand-in of 0x820A0678; every call logged.
    void AnswerResourceSizes(std::map<uint32_t, uint32_t> sizes);
    void SetResourceSize(uint32_t id, uint32_t size) { sizes_[id] = size; }

    // XPhysicalAlloc, XPhysicalFree and the title's allocation-size query
    // (0x822965C0) as recording fakes over a host table of blocks: blocks
    // are handed out upward from the arena (or from the address given to
    // PlaceNextBlock), aligned as asked and to 64, each allocation's size
    // the request rounded up to a page (at the top of the
    // window, up to 2^32); the query answers 0 for an address
    // where no block starts; a free of an unknown block fails the test.
    void FakePhysicalMemory(uint32_t arena = kPhysicalArena);
    void PlaceNextBlock(uint32_t address) { next_block_ = address; }
    uint64_t NextBlock() const { return next_block_; }  // where the next block would start (before alignment)
    const std::map<uint32_t, uint32_t>& LiveBlocks() const { return blocks_; }
    uint32_t AllocationSize(uint32_t block) const;

    // The archive with no request in its slots and its lock's semaphores
    // as recording fakes (the suite's stand-ins of 0x82592670 and
    // 0x825926E8), so that a Shutdown's withdrawal of the block's reads
    // runs without the archive's thread.
    void QuietArchive();
    static constexpr uint32_t kSemaphoreAcquire = 0x82592670u;
    static constexpr uint32_t kSemaphoreRelease = 0x825926E8u;

    // The six class tables (title data) with the built classes' methods in
    // slots 0 Key, 1 Load and 2 Reset (the scenery model's slot 0 its
    // deleting destructor), each placed in the lookup table.
    void UseBuiltClasses() const;

    // Runs the function at `address` (its table entry, or a fake bound at an
    // unlisted address) with the arguments and a return address of the test.
    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint32_t lr = 0x82100004u);
    // The same with up to eight arguments, r3 onward.
    PPCContext RunArgs(uint32_t address, std::initializer_list<uint64_t> args, uint32_t lr = 0x82100004u);
    // A built function placed in the lookup table, so that a class-table
    // slot or a plan naming it reaches it (the pool objects' keys,
    // reset, load and completion, and the scenery's constructor are placed
    // from the start).
    void PlaceBuilt(uint32_t address) const;
    // A recording fake in place of a function's body (an unbuilt function or
    // a stand-in of the suite), logged in `log`, then running `then`.
    void Fake(uint32_t address, FakeCallees::Behaviour then = {});
    // The same at an address no function list names (a class-table slot).
    void FakeUnlisted(uint32_t address, FakeCallees::Behaviour then = {});

    GuestImage image;
    FakeCallees fakes{image};
    CallLog log;

private:
    std::map<uint32_t, uint32_t> sizes_;
    std::map<uint32_t, uint32_t> blocks_;  // block -> allocation size
    uint64_t next_block_ = kPhysicalArena;
};

}  // namespace test_support::course_scenery
