/*
 * Lays the scenery's tables into a guest image and answers calls that leave the scenery code from
 * host-side maps, so that one guest function can run against known data. Set-up calls write words
 * through Put, place built functions in the lookup table or bind fakes; Run and RunArgs come after
 * them, since the function they enter reads what was set up. The fakes share the size map, the
 * block map and the next-block address with the accessors, and record into one log. Those that use
 * the maps hold a pointer to this object, so it must stay in place while they are bound.
 */
#include "support/course_scenery_image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game_data/archive_layout.h"
#include "qel_pch.h"
#include "support/car_scene.h"

namespace test_support::course_scenery {

namespace cs = ::course_scenery;
namespace rt = cs::resource_table;

CourseSceneryImage::CourseSceneryImage(ConstantSet constants) {
    physics::WriteTitleConstants(image, constants);
    // The methods class tables and plans name, reached through the
    // lookup table as the title reaches them.
    for (uint32_t address : {cs::fn::kKey, cs::fn::kAreaLightsKey, cs::fn::kAreaModelKey, cs::fn::kReset,
                             cs::fn::kLoad, cs::fn::kOnLoaded, cs::fn::kNewPoolObject, cs::fn::kMarkLoaded})
        PlaceBuilt(address);
}

// An address without a built function is skipped with no test failure, and its lookup slot keeps
// what it held.
void CourseSceneryImage::PlaceBuilt(uint32_t address) const {
    if (PPCFunc* built = car_scene::FunctionTableEntry(address)) image.PlaceInLookupTable(address, built);
}

void CourseSceneryImage::UseBuiltClasses() const {
    namespace cls = cs::classes;
    namespace cfn = cs::class_fn;
    struct Table {
        uint32_t at, key, load, reset;
    };
    const Table tables[] = {
        {cls::kBufferTable, cs::fn::kKey, cfn::kBufferLoad, cs::fn::kReset},
        {cls::kPlainTable, cs::fn::kKey, cfn::kPlainLoad, cs::fn::kReset},
        {cls::kCourseAreaModelTable, cs::fn::kKey, cfn::kCourseLoad, cfn::kCourseReset},
        {cls::kAreaLightsTable, cs::fn::kAreaLightsKey, cfn::kLightsLoad, cs::fn::kReset},
        {cls::kAreaModelTable, cs::fn::kAreaModelKey, cfn::kAreaModelLoad, cfn::kAreaModelReset},
    };
    for (const Table& t : tables) {
        const uint32_t slots[3] = {t.key, t.load, t.reset};
        for (uint32_t n = 0; n < 3; ++n) {
            // Slot n lies 4 n bytes into the table, so the three land at +0, +4 and +8. A slot
            // holds only a guest address, hence the placing of the method itself next.
            Put(t.at + 4 * n, slots[n]);
            PlaceBuilt(slots[n]);
        }
    }
    Put(cls::kSceneryModelTable, cfn::kSceneryModelDelete);
    PlaceBuilt(cfn::kSceneryModelDelete);
    // None of the table slots written above names these completions, so they have to be placed by
    // address.
    for (uint32_t completion : {cs::fn::kOnLoaded, cfn::kCourseOnLoaded, cfn::kLightsOnLoaded, cfn::kAreaModelOnLoaded})
        PlaceBuilt(completion);
}

uint32_t CourseSceneryImage::WriteCourse(uint32_t c, const Course& course) const {
    const uint32_t table = TableOf(c);
    // The signed ids are stored as their bit pattern: the default -1 becomes 0xFFFFFFFF.
    Put(table + rt::kSecondPart, static_cast<uint32_t>(course.second_part));
    Put(table + rt::kFirstPart, static_cast<uint32_t>(course.first_part));
    Put(table + rt::kAreaCount, course.record_count());
    // No end record is added after the last area, so a course meant to end at a negative `lights`
    // must list that record itself. The records have to fit in the table's stride, or they run
    // into the table of course c + 1.
    for (uint32_t a = 0; a < course.record_count(); ++a) {
        const Area& area = course.areas[a];
        Put(table + rt::Area(a) + rt::kAreaLights, static_cast<uint32_t>(area.lights));
        Put(table + rt::Area(a) + rt::kAreaFirstModel, area.first_model);
        Put(table + rt::Area(a) + rt::kAreaLastModel, area.last_model);
    }
    Put(Kind0WordOf(c), course.kind0_id);
    const uint32_t entry = cs::global::kCourseTable + cs::global::kCourseEntrySize * c;
    Put(entry + cs::global::kCourseKind0Word, Kind0WordOf(c));
    Put(entry + cs::global::kCourseResourceTable, table);
    return table;
}

void CourseSceneryImage::SetSharedBuffer(uint32_t size, uint32_t address) const {
    Put(cs::global::kSharedBufferSize, size);
    Put(cs::global::kSharedBuffer, address);
}

void CourseSceneryImage::AnswerResourceSizes(std::map<uint32_t, uint32_t> sizes) {
    sizes_ = std::move(sizes);
    // The map is searched at each call, not copied into the fake, so a later SetResourceSize takes
    // effect without binding again.
    Fake(cs::fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        const auto found = sizes_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = found == sizes_.end() ? 0u : found->second;
    });
}

void CourseSceneryImage::FakePhysicalMemory(uint32_t arena) {
    next_block_ = arena;
    Fake(cs::fn::kXPhysicalAlloc, [this](PPCContext& ctx, uint8_t*) {
        const uint64_t size = static_cast<uint32_t>(ctx.r3);
        const uint64_t align = std::max<uint64_t>(static_cast<uint32_t>(ctx.r5), 64);
        // Rounds up to a multiple of `align`: from 0x50000001 with 64 the block starts at
        // 0x50000040. The sums are 64-bit, so a block that would pass 2^32 is caught below and
        // does not wrap to a low address.
        const uint64_t at = (next_block_ + align - 1) / align * align;
        // A block at the top of the window keeps only the bytes up to 2^32.
        const uint64_t rounded =
            std::min((size + kPhysicalPage - 1) / kPhysicalPage * kPhysicalPage, (uint64_t{1} << 32) - at);
        if (size == 0 || at + size > (uint64_t{1} << 32)) {
            ADD_FAILURE() << "XPhysicalAlloc(" << size << ") cannot be served";
            ctx.r3 = 0;
            return;
        }
        blocks_[static_cast<uint32_t>(at)] = static_cast<uint32_t>(rounded);
        // A request of 0x1234 bytes at 0x50000000 takes 0x2000, and the next search starts at
        // 0x50002000. After a block that reaches the top this is 2^32 itself, which a 32-bit field
        // could not hold.
        next_block_ = at + rounded;
        ctx.r3 = at;
    });
    Fake(cs::fn::kXPhysicalFree, [this](PPCContext& ctx, uint8_t*) {
        // Freeing drops the entry but leaves the next-block address alone, so a freed address is
        // not handed out again unless a test moves that address back. A second free of the same
        // block finds no entry and fails.
        if (blocks_.erase(static_cast<uint32_t>(ctx.r3)) == 0)
            ADD_FAILURE() << "XPhysicalFree of 0x" << std::hex << static_cast<uint32_t>(ctx.r3)
                          << ", which is no block";
    });
    Fake(cs::fn::kPhysicalSize,
         [this](PPCContext& ctx, uint8_t*) { ctx.r3 = AllocationSize(static_cast<uint32_t>(ctx.r3)); });
}

uint32_t CourseSceneryImage::AllocationSize(uint32_t block) const {
    const auto found = blocks_.find(block);
    return found == blocks_.end() ? 0u : found->second;
}

void CourseSceneryImage::QuietArchive() {
    namespace ar = game_data::archive;
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) Put(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    Fake(kSemaphoreAcquire);
    Fake(kSemaphoreRelease);
}

PPCContext CourseSceneryImage::Run(uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6,
                                   uint32_t lr) {
    return car_scene::RunAt(image, address, r3, r4, r5, r6, lr);
}

// Arguments fill the registers from r3 up, so an eighth lands in r10. If the address has no
// function, the test fails and the context comes back as it was set up.
PPCContext CourseSceneryImage::RunArgs(uint32_t address, std::initializer_list<uint64_t> args, uint32_t lr) {
    PPCContext ctx = MakeContext();
    unsigned reg = 3;
    for (uint64_t arg : args) ctx.gpr(reg++) = arg;
    ctx.lr = lr;
    if (PPCFunc* function = car_scene::FunctionTableEntry(address)) {
        function(ctx, image.base());
    } else {
        ADD_FAILURE() << "no function at 0x" << std::hex << address;
    }
    return ctx;
}

void CourseSceneryImage::Fake(uint32_t address, FakeCallees::Behaviour then) {
    fakes.BindBody(address, log.Recording(address, std::move(then)));
}

void CourseSceneryImage::FakeUnlisted(uint32_t address, FakeCallees::Behaviour then) {
    fakes.Bind(address, log.Recording(address, std::move(then)));
}

}  // namespace test_support::course_scenery
