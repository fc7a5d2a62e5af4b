// The loaders' top-of-window placement that the differentials run under: the
// route file ends within 16 bytes of 2^32 and the mesh file within 16 bytes
// below the window's last megabyte, each relocated where it lies.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/byte_order.h"
#include "support/course_files.h"
#include "support/course_placement.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/route_files.h"
#include "support/route_load.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

namespace course = test_support::course;

TEST(CoursePlacement, TopPutsTheFilesInTheLastPagesOfTheWindow) {
    test_support::GuestImage image;
    // The scope must be open before the loads, since LoadRoute and LoadMesh are not told the
    // placement by argument.
    const course::ScopedCoursePlacement top(course::CoursePlacement::kTop);
    const course::CourseFile route = course::StraightChain(3, 4).Build();
    const uint32_t at = course::LoadRoute(image, route, course::Form::kNative);
    EXPECT_EQ(at % 16u, 0u);
    // The sum is taken in 64 bits because a file may end exactly at 2^32, which would wrap to 0.
    // Starting on a multiple of 16 can leave up to 15 bytes free: a file of 100 bytes would start
    // 112 below the top and end 12 below it.
    EXPECT_LE(uint64_t{at} + route.size(), 1ull << 32);
    EXPECT_GT(uint64_t{at} + route.size(), (1ull << 32) - 16u);
    EXPECT_EQ(image.Read<uint32_t>(course::kRouteRecord), at);
    // The word at +12 is an offset in the built file and an address once loaded, so taking off the
    // load address must give the offset back.
    EXPECT_EQ(image.Read<uint32_t>(at + 12) - at, guest::load_be<uint32_t>(route.bytes.data(), 12))
        << "relocated in place";

    const course::CourseFile mesh = course::FlatMeshChain(1, 2).Build();
    const uint32_t mesh_at = course::LoadMesh(image, mesh, course::Form::kNative);
    EXPECT_LE(mesh_at + mesh.size(), course::kTopMeshEnd);
    EXPECT_GT(mesh_at + mesh.size(), course::kTopMeshEnd - 16u);
    // The mesh record holds the file's address at +4, the route record at +0.
    EXPECT_EQ(image.Read<uint32_t>(course::kMeshRecord + 4), mesh_at);
}

TEST(CoursePlacement, LowIsTheFixedBuffers) {
    test_support::GuestImage image;
    EXPECT_EQ(course::CurrentPlacement(), course::CoursePlacement::kLow);
    EXPECT_EQ(course::LoadRoute(image, course::StraightChain(2, 2).Build(), course::Form::kNative), course::kRouteBuffer);
    EXPECT_EQ(course::LoadMesh(image, course::FlatMeshChain(1, 2).Build(), course::Form::kNative), course::kMeshBuffer);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
