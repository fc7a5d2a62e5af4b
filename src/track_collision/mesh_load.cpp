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
#include "track_collision/guest_words.h"
#include "track_collision/mesh_file_check.h"
#include "track_collision/mesh_format.h"

namespace track_collision {
namespace {

namespace mf = mesh;

// The scratch block: word +4 its 8,192-byte page.
constexpr uint32_t kScratchPage = 4;
constexpr uint32_t kScratchSize = 8;
constexpr uint32_t kScratchPageSize = 8192;
constexpr uint32_t kPageAlignment = 4096;
constexpr uint32_t kPrepared = 1;
constexpr uint32_t kLoaded = 2;


// The state word is what a reader on another thread waits for: the relocated
// words before it become visible to a reader that loads it with acquire.
void StoreStateReleased(uint8_t* base, uint32_t mesh, uint32_t state) {
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(base + static_cast<uint32_t>(mesh + mf::kRecordState)));
    word.store(__builtin_bswap32(state), std::memory_order_release);
}

}  // namespace

uint32_t TrackMeshInitScratch(uint8_t* base, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820F6898 TrackMesh::InitScratch");
    SetWord(base, scratch + 0, 0);
    const uint32_t page = CheckCourseAllocation(memory::AllocPages(kScratchPageSize, kPageAlignment),
                                                "the mesh's 8,192-byte scratch page");
    SetWord(base, scratch + kScratchPage, page);
    return page;
}

uint32_t TrackMeshPrepare(uint8_t* base, uint32_t mesh) {
    QEL_LOG_ONCE("sub_820F68E8 TrackMesh::Prepare");
    SetWord(base, mesh + mf::kRecordState, kPrepared);
    SetWord(base, mesh + mf::kRecordFile, 0);
    const uint32_t scratch =
        CheckCourseAllocation(memory::AllocPages(kScratchSize, kPageAlignment), "the mesh's scratch block");
    SetWord(base, mesh + mf::kRecordScratch, scratch);
    return TrackMeshInitScratch(base, scratch);
}

bool TrackMeshOnLoaded(uint8_t* base, uint32_t mesh) {
    QEL_LOG_ONCE("sub_820F69B0 TrackMesh::OnLoaded");
    CourseCompletion completion(mesh);
    const CompletionStart start = StartNativeCompletion(completion, "TrackMesh::OnLoaded", mesh);
    if (start != CompletionStart::kRelocate) return start == CompletionStart::kDone;
    const uint32_t file = Word(base, mesh + mf::kRecordFile);
    AcceptMeshFile(base, completion, file);
    SetWord(base, file + mf::kFileSections, Word(base, file + mf::kFileSections) + file);
    const uint32_t count = Word(base, file + mf::kFileSectionCount);
    const uint32_t table = Word(base, file + mf::kFileSections);
    for (uint32_t i = 0; i < count; ++i) SetWord(base, table + 4 * i, Word(base, table + 4 * i) + file);
    StoreStateReleased(base, mesh, kLoaded);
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
