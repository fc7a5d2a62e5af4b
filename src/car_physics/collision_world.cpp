// The collision world's natives: its reset, its teardown with the check that
// tells whether the native allocation layer may free every block of it, and
// the collision object's constructor, with the overrides under
// native_car_physics. The teardown has no override: the course's native
// unload asks CollisionWorldDestroyable first and otherwise runs the
// translated unload.
#include "car_physics/collision_world.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "car_physics/collision_shape_init.h"
#include "car_physics/collision_surfaces.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "collision/collision_shape.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "kivo/logging.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

using namespace world;

using guest_singles::Word;
using guest_singles::PutWord;

// Every object of the array into the free list in array order; the count and
// the array base are read again for every object, as the title does.
void RelinkFreeList(uint8_t* base, uint32_t w) {
    PutWord(base, w + kActiveObjects, 0);
    // The head is the array's first object, which works because the loop links the objects in
    // address order.
    PutWord(base, w + kFreeObjects, Word(base, w + kObjects));
    for (uint32_t i = 0; i < Word(base, w + kObjectCount); ++i) {
        const uint32_t object = Word(base, w + kObjects) + i * kObjectSize;
        const uint32_t count = Word(base, w + kObjectCount);
        // With three objects at 0x1000 and a size of 320 (0x140), the next words become 0x1140,
        // 0x1280 and 0, and the previous words 0, 0x1000 and 0x1140.
        PutWord(base, object + kObjectNext, i + 1 < count ? object + kObjectSize : 0);
        PutWord(base, object + kObjectPrevious, i != 0 ? object - kObjectSize : 0);
    }
}

// An address of 0 passes because it means there is no block to give back.
bool FreeableBlock(uint32_t address) { return address == 0 || memory::IsHeapBlock(address); }

// Indexed by NoWorld, so the lines must keep the enumerators' order. An enumerator added without
// its line would leave a null pointer at the end of the array.
constexpr std::array<const char*, static_cast<size_t>(NoWorld::kCount)> kNoWorldLines = {
    "CollisionWorld::Reset: there is no collision world; nothing is reset",
    "CollisionWorld::Reallocate: there is no collision world; no hit buffers are made",
    "CollisionWorld::Destroy: there is no collision world; nothing is freed",
    "CollisionWorld::CallCallback: there is no collision world; answering no ground",
    "CollisionWorld::NewContact: there is no collision world; no contact is handed out",
    "CollisionWorld::AddObject: there is no collision world; no object is added",
    "CollisionWorld::Step: there is no collision world; nothing is stepped",
};

}  // namespace

// Empties the world without freeing or allocating: every object returns to the free list and the
// counts go to 0, while the object, pair, contact and hit blocks keep their addresses.
uint32_t CollisionWorldReset(uint8_t* base) {
    QEL_LOG_ONCE("sub_820B85E8 CollisionWorld::Reset");
    const uint32_t w = Word(base, kWorldGlobal);
    if (w == 0) {
        // qel-fix: without a world the title's reset writes its counts and
        // lists into guest page 0; it reports once and changes nothing.
        ReportNoWorld(NoWorld::kReset);
        return 0;
    }
    PutWord(base, w + kStepping, 0);
    PutWord(base, w + kHitRecords, kDefaultHitRecords);
    RelinkFreeList(base, w);
    PutWord(base, w + kActiveCount, 0);
    PutWord(base, w + kPairCount, 0);
    PutWord(base, w + kContactCount, 0);
    CollisionWorldResetSurfaces(base);
    return kSurfacesObject;
}

// Each test here stands for a free or a destructor call that CollisionWorldDestroy makes. All must
// pass before the first change, since the teardown has no way to stop halfway.
bool CollisionWorldDestroyable(uint8_t* base) {
    if (!memory::NativeHeapActive()) return false;  // the game's own heap frees its blocks
    const uint32_t w = Word(base, kWorldGlobal);
    if (w == 0) return false;
    const uint32_t objects = Word(base, w + kObjects);
    if (objects != 0) {
        // The allocated block starts 16 bytes before the first object, with the object count in
        // its first word, so the heap is asked about the header and not about the objects.
        const uint32_t header = objects - kArrayHeader;
        if (header != 0 && !memory::IsHeapBlock(header)) return false;
        const uint32_t count = Word(base, header);
        // Only the first object's table and its slot 0 are compared. They show that the destructor
        // is the one the native teardown reproduces. An empty array has no first object to read,
        // hence the count test.
        if (count != 0 && (Word(base, objects) != kObjectVtable || Word(base, kObjectVtable) != kObjectDeletingDestructor))
            return false;
        for (uint32_t i = count; i-- > 0;)
            if (!collision::CollisionShapeDestroyable(base, objects + i * kObjectSize + kObjectShapeRecord)) return false;
    }
    if (!FreeableBlock(Word(base, w + kPairs)) || !FreeableBlock(Word(base, w + kContacts))) return false;
    return memory::IsHeapBlock(w);
}

// The world is not tested for 0 here, so CollisionWorldDestroyable must have answered true first.
// Each pointer in the world is cleared after its block is freed, and the world's own block goes
// after the blocks it points to.
void CollisionWorldDestroy(uint8_t* base) {
    QEL_LOG_ONCE("sub_820B86B8 CollisionWorld::Destroy");
    const uint32_t w = Word(base, kWorldGlobal);
    const uint32_t objects = Word(base, w + kObjects);
    if (objects != 0) {
        const uint32_t header = objects - kArrayHeader;
        const uint32_t count = Word(base, header);
        if (count != 0) {
            QEL_LOG_ONCE("sub_820B9110 CollisionObject::DeletingDestructor");
            // Objects are destroyed from last to first, as C++ does for arrays: a count of 3
            // visits 2, 1, 0. The decrement inside the test keeps the unsigned index from wrapping
            // in the body.
            for (uint32_t i = count; i-- > 0;) {
                QEL_LOG_ONCE("sub_820B7B40 CollisionObject::~CollisionObject");
                const uint32_t object = objects + i * kObjectSize;
                PutWord(base, object, kObjectVtable);
                PutWord(base, object + kObjectOwner, 0);
                uint32_t left = 0;
                collision::CollisionShapeDestroy(base, object + kObjectShapeRecord, left);
            }
        }
        // The header is the address the allocator gave out, so it is freed rather than the first
        // object. This also runs for an array of no objects, which still has its header.
        memory::crt::OperatorDeleteArray(header);
    }
    PutWord(base, w + kObjects, 0);
    memory::crt::OperatorDeleteArray(Word(base, w + kPairs));
    PutWord(base, w + kPairs, 0);
    memory::crt::OperatorDeleteArray(Word(base, w + kContacts));
    PutWord(base, w + kContacts, 0);
    // The hit block at +64 stays allocated, as in the title: it leaks once
    // per course unload.
    memory::crt::OperatorDelete(w);
    // Cleared last; from here on CollisionWorldReset finds 0 and refuses to run.
    PutWord(base, kWorldGlobal, 0);
}

// Writes only the table pointer, the shape record's five words and four fill words. The rest of
// the 320 bytes keeps what the memory held, so other code must set those words before reading
// them.
void CollisionObjectConstruct(uint8_t* base, uint32_t object) {
    QEL_LOG_ONCE("sub_820B7AE8 CollisionObject::CollisionObject");
    PutWord(base, object, kObjectVtable);
    CollisionShapeInit(base, object + kObjectShapeRecord);
    const uint32_t zero = Word(base, kRecordFill);
    // The offsets lie 12 bytes past kLargestForce (160), kMoment (176), kWeights (208) and
    // kTranslation (304), so each is the fourth word of a 16-byte slot.
    for (uint32_t offset : {172u, 188u, 220u, 316u}) PutWord(base, object + offset, zero);
}

namespace {

// The log is flushed and the line repeated on stderr before the abort, because abort runs no
// destructors and need not flush open streams.
[[noreturn]] void EndTheTitle(const std::string& line) {
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void FailWorldAllocation(const char* what, uint32_t size) {
    EndTheTitle(fmt::format(
        "CollisionWorld: the title's allocator gave no memory for the {} ({} bytes asked); ending the title", what,
        size));
}

void FailNoFreeObject(uint32_t object_count) {
    EndTheTitle(fmt::format(
        "CollisionWorld::AddObject: all {} collision objects of the world are in use; ending the title",
        object_count));
}

void RefuseWorldStorage(uint32_t storage) {
    base::Log(base::LogLevel::kError,
              "CollisionWorld::Create: storage {:#010x} refused (the world's blocks are allocated); taking 0", storage);
}

void ReportNoWorld(NoWorld operation) {
    // One flag per operation, so a missing world met by Reset does not silence the line for Step.
    // kCount itself is not a valid argument, as it would index past both arrays.
    static constinit std::array<std::atomic<uint8_t>, static_cast<size_t>(NoWorld::kCount)> reported{};
    const auto index = static_cast<size_t>(operation);
    if (reported[index].exchange(1, std::memory_order_acq_rel) != 0) return;
    base::Log(base::LogLevel::kError, "{}", kNoWorldLines[index]);
}

namespace {

void AdaptReset(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CollisionWorldReset(base);
}

// r3 still holds the object.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    CollisionObjectConstruct(base, static_cast<uint32_t>(ctx.r3));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B85E8, native_car_physics, (&car_physics::AdaptReset))
QEL_OVERRIDE(sub_820B7AE8, native_car_physics, (&car_physics::AdaptConstruct))
