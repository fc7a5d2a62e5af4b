/*
 * Writes a mesh file's bytes and its record's words into guest memory, notes the read, then runs
 * the load's completion on that record.
 */
#include "support/mesh_load.h"

#include "kivo/ppc_context.h"
#include "support/course_placement.h"
#include "support/scoped_switch.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"

extern "C" void sub_820F69B0(PPCContext& ctx, uint8_t* base);

namespace test_support::course {
namespace {

// A resource id no title file has, for the lines of a refused file.
constexpr uint32_t kTestMeshResource = 0x0000A1E5u;

}  // namespace

uint32_t LoadMesh(const GuestImage& image, const CourseFile& file, Form form) {
    const uint32_t buffer = MeshBufferFor(file.size());
    image.WriteBytes(buffer, file.bytes);
    image.Write<uint32_t>(kMeshRecord + 4, buffer);
    image.Write<uint32_t>(kMeshRecord + 8, 1);
    track_collision::NoteCourseRead(kMeshRecord, buffer, file.size(), kTestMeshResource);
    // Declared before the call and alive until the return, so the completion runs with the flag
    // that matches the requested form.
    ScopedSwitch native{FLAGS_native_collision_world_storage_(), form == Form::kNative};
    PPCContext ctx = MakeContext();
    ctx.r6 = kMeshRecord;
    sub_820F69B0(ctx, image.base());
    return buffer;
}

}  // namespace test_support::course
