// The course mesh record's preparation and its file's completion natively.
#include "track_collision/mesh_load.h"

#include <atomic>
#include <bit>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"
#include "track_collision/mesh_file_check.h"

namespace track_collision {
namespace {

namespace mr = mesh_record;
namespace mf = mesh_file;

constexpr uint32_t kPageAlignment = 4096;

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The state word is what a reader on another thread waits for: the relocated
// words before it become visible to a reader that loads it with acquire.
void StoreStateReleased(uint8_t* base, uint32_t mesh, uint32_t state) {
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(base + static_cast<uint32_t>(mesh + mr::kState)));
    word.store(__builtin_bswap32(state), std::memory_order_release);
}

}  // namespace

uint32_t TrackMeshInitScratch(uint8_t* base, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820F6898 TrackMesh::InitScratch");
    Store(base, scratch + 0, 0);
    const uint32_t page = CheckCourseAllocation(memory::AllocPages(mr::kScratchPageSize, kPageAlignment),
                                                "the mesh's 8,192-byte scratch page");
    Store(base, scratch + mr::kScratchPage, page);
    return page;
}

uint32_t TrackMeshPrepare(uint8_t* base, uint32_t mesh) {
    QEL_LOG_ONCE("sub_820F68E8 TrackMesh::Prepare");
    Store(base, mesh + mr::kState, mr::kPrepared);
    Store(base, mesh + mr::kFile, 0);
    const uint32_t scratch =
        CheckCourseAllocation(memory::AllocPages(mr::kScratchSize, kPageAlignment), "the mesh's scratch block");
    Store(base, mesh + mr::kScratch, scratch);
    return TrackMeshInitScratch(base, scratch);
}

bool TrackMeshOnLoaded(uint8_t* base, uint32_t mesh) {
    QEL_LOG_ONCE("sub_820F69B0 TrackMesh::OnLoaded");
    CourseCompletion completion(mesh);
    if (!completion.noted()) {
        ReportUnnotedCompletion("TrackMesh::OnLoaded", mesh);
        return true;
    }
    if (completion.stale()) {
        if (!memory::IsPages(completion.buffer())) {
            completion.PutBack();
            return false;
        }
        memory::FreePages(completion.buffer());
        return true;
    }
    const uint32_t file = Load(base, mesh + mr::kFile);
    AcceptMeshFile(base, completion, file);
    Store(base, file + mf::kSectionTable, Load(base, file + mf::kSectionTable) + file);
    const uint32_t count = Load(base, file + mf::kSectionCount);
    const uint32_t table = Load(base, file + mf::kSectionTable);
    for (uint32_t i = 0; i < count; ++i) Store(base, table + 4 * i, Load(base, table + 4 * i) + file);
    StoreStateReleased(base, mesh, mr::kLoaded);
    return true;
}

namespace {

void AdaptPrepare(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        ctx.r3 = TrackMeshPrepare(base, static_cast<uint32_t>(ctx.r3));
    } else {
        __imp__sub_820F68E8(ctx, base);
    }
}

// The archive hands the record in r6; r3 is left as it came, as the
// translated completion leaves it.
void AdaptOnLoaded(PPCContext& ctx, uint8_t* base) {
    if (!TrackMeshOnLoaded(base, static_cast<uint32_t>(ctx.r6))) __imp__sub_820F69B0(ctx, base);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820F68E8, native_collision_world, (&track_collision::AdaptPrepare))
QEL_OVERRIDE(sub_820F69B0, native_collision_world, (&track_collision::AdaptOnLoaded))
