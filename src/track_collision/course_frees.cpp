// The course mesh's and route's frees natively, behind native_collision_world
// and the native heap: they give back page allocations, so they run only
// where the native layer serves the calling thread and owns every block.
#include "track_collision/course_frees.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "track_collision/deferred_release.h"
#include "track_collision/flags.h"
#include "track_collision/guest_words.h"

namespace track_collision {
namespace {

// The mesh record: the scratch block, whose word +4 holds its 8,192-byte
// page, and the mesh file's buffer.
constexpr uint32_t kMeshScratch = 0;
constexpr uint32_t kMeshFile = 4;
constexpr uint32_t kMeshState = 8;
constexpr uint32_t kScratchPage = 4;
// The route record: the file's buffer, the slice total (kept) and the state.
constexpr uint32_t kRouteFile = 0;
constexpr uint32_t kRouteState = 8;


}  // namespace

bool MeshFreeable(const uint8_t* base, uint32_t mesh) {
    const uint32_t scratch = Word(base, mesh + kMeshScratch);
    if (scratch != 0) {
        // The block is tested before its word +4 is read: only then is the
        // word known to lie in the layer's pages.
        if (!memory::IsPages(scratch)) return false;
        if (!memory::IsPages(Word(base, scratch + kScratchPage))) return false;
    }
    const uint32_t file = Word(base, mesh + kMeshFile);
    return file == 0 || memory::IsPages(file);
}

bool RouteFreeable(const uint8_t* base, uint32_t route) {
    // A record without a file fails too: its release is the title's to answer.
    return memory::IsPages(Word(base, route + kRouteFile));
}

bool TrackMeshFree(uint8_t* base, uint32_t mesh, uint32_t* result) {
    QEL_LOG_ONCE("sub_820F6940 TrackMesh::Free");
    if (!MeshFreeable(base, mesh)) return false;
    const uint32_t scratch = Word(base, mesh + kMeshScratch);
    if (scratch != 0) {
        memory::FreePages(Word(base, scratch + kScratchPage));
        memory::FreePages(scratch);
        guest::store_be<uint32_t>(base, mesh + kMeshScratch, 0);
    }
    uint32_t released = 0;
    const uint32_t file = Word(base, mesh + kMeshFile);
    if (file != 0) {
        // A buffer the archive may still be writing is released by its
        // read's completion instead.
        if (!LeaveReleaseToCompletion("TrackMesh::Free", "mesh", base, mesh, mesh + kMeshState, file)) {
            released = memory::FreePages(file) ? 1 : 0;
        }
        guest::store_be<uint32_t>(base, mesh + kMeshFile, 0);
    }
    *result = released;
    return true;
}

bool TrackRouteFree(uint8_t* base, uint32_t route, uint32_t* result) {
    QEL_LOG_ONCE("sub_820F8618 TrackRoute::Free");
    if (!RouteFreeable(base, route)) return false;
    const uint32_t file = Word(base, route + kRouteFile);
    const bool deferred =
        LeaveReleaseToCompletion("TrackRoute::Free", "route", base, route, route + kRouteState, file);
    guest::store_be<uint32_t>(base, route + kRouteState, 0);
    *result = !deferred && memory::FreePages(file) ? 1 : 0;
    guest::store_be<uint32_t>(base, route + kRouteFile, 0);
    return true;
}

namespace {

void AdaptMeshFree(PPCContext& ctx, uint8_t* base) {
    uint32_t result = 0;
    if (memory::NativeHeapActive() && TrackMeshFree(base, static_cast<uint32_t>(ctx.r3), &result)) {
        ctx.r3 = result;
    } else {
        __imp__sub_820F6940(ctx, base);
    }
}

void AdaptRouteFree(PPCContext& ctx, uint8_t* base) {
    uint32_t result = 0;
    if (memory::NativeHeapActive() && TrackRouteFree(base, static_cast<uint32_t>(ctx.r3), &result)) {
        ctx.r3 = result;
    } else {
        __imp__sub_820F8618(ctx, base);
    }
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820F6940, native_collision_world, (&track_collision::AdaptMeshFree))
QEL_OVERRIDE(sub_820F8618, native_collision_world, (&track_collision::AdaptRouteFree))
