/*
 * Builds the guest memory the trackside camera tests stand on and runs guest functions against it.
 * The constructor writes one set of constants; a route, a range, a zone file and a car frame are
 * then written by separate calls into the same image. Guest code is entered through Run, which
 * starts each call from a new context, so registers do not carry over and state passes from one
 * call to the next through the image.
 */
#include "race_cameras/trackside_shots_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "qel_pch.h"
#include "records/trackside_cameras.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"

namespace race_cameras_test::trackside {

namespace zf = test_support::zone_files;
namespace course = test_support::course;

ShotsWorld::ShotsWorld(ConstantSet set) : set_(set) { test_support::physics::WriteTitleConstants(image, set); }

void ShotsWorld::LoadRoute(const course::RouteBuilder& route) const {
    course::LoadRoute(image, route.Build(), test_support::course::Form::kTranslated);
}

void ShotsWorld::InitRange(uint32_t start, uint32_t end) const {
    image.Write<uint32_t>(kEnds, start);
    image.Write<uint32_t>(kEnds + 4, end);
    Run(&__imp__sub_820FE058, [](PPCContext& c) {
        c.r3 = kRange;
        c.r4 = kEnds;
    });
}

void ShotsWorld::LoadFile(const zf::ZoneFile& file, uint32_t at) const {
    const std::vector<uint8_t> bytes = zf::Build(file);
    image.WriteBytes(at, bytes);
    // An overridden header count drives the loop in place of the number of records: with three
    // sets and a set_count of 2, sets 0 and 1 are fixed up and set 2 stays as built.
    const uint32_t sets = file.set_count.value_or(static_cast<uint32_t>(file.sets.size()));
    for (uint32_t k = 0; k < sets; ++k) {
        Run(&__imp__sub_820AC000, [&](PPCContext& c) {
            // The builder's offsets count from the start of the file, so `at` is added to each to
            // make a guest address.
            c.r3 = at + zf::SetAt(file, k);
            c.r4 = at + zf::ShotTable(file);
            c.r5 = at + zf::KeyTable(file);
        });
    }
}

void ShotsWorld::WriteCarFrame(const std::array<float, 4>& position, const std::array<float, 16>& matrix) const {
    namespace cf = trackside_cameras::car_frame;
    for (int i = 0; i < 4; ++i) WriteFloat(kFrame + cf::kPosition + 4 * i, position[i]);
    for (int i = 0; i < 16; ++i) WriteFloat(kFrame + cf::kMatrix + 4 * i, matrix[i]);
}

void ShotsWorld::WriteTrueSplineWords() const {
    using test_support::physics::WriteK;
    WriteK(image, 0x82000A30u, 1.0f);
    WriteK(image, 0x82000A34u, 0.0f);
    WriteK(image, 0x82001BE0u, -1.0f);
    WriteK(image, 0x82001BE4u, 0.5f);
    WriteK(image, 0x820021E4u, 3.0f);
    WriteK(image, 0x820021E8u, 2.0f);
    WriteK(image, 0x820021F8u, 4.0f);
    WriteK(image, 0x82002824u, -5.0f);
    WriteK(image, 0x82002828u, -3.0f);
}

void ShotsWorld::WriteFloat(uint32_t address, float v) const {
    // The float travels as its 32-bit pattern, so 1.0f is written as 0x3F800000 and -0.0f keeps
    // its sign.
    image.Write<uint32_t>(address, std::bit_cast<uint32_t>(v));
}
float ShotsWorld::ReadFloat(uint32_t address) const { return std::bit_cast<float>(image.Read<uint32_t>(address)); }

PPCContext ShotsWorld::Run(PPCFunc* function, const std::function<void(PPCContext&)>& setup) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = 0x82F00010u;
    // Runs after the defaults are in place, so a caller can replace lr or the stack pointer as
    // well as load arguments.
    setup(ctx);
    function(ctx, base());
    return ctx;
}

course::RouteBuilder BentRoute() {
    course::RouteBuilder route;
    const int counts[3] = {4, 5, 3};
    float z = 0.0f;
    int n = 0;
    for (int s = 0; s < 3; ++s) {
        course::RouteSection& section = route.Add();
        for (int i = 0; i < counts[s]; ++i, ++n) {
            course::RouteSlice slice;
            // z and n run on across the sections; the step cycles through 1.5, 1.75 and 2, giving
            // z = 1.5, 3.25, 5.25 for the first three points.
            z += 1.5f + 0.25f * static_cast<float>(n % 3);
            slice.centre = {0.125f * static_cast<float>(n * n) - 0.5f * static_cast<float>(n),
                            0.0625f * static_cast<float>(n), z};
            section.slices.push_back(slice);
            // The across vectors, tilted a little per point.
            section.edge_a.push_back({slice.centre.x - 4.0f, slice.centre.y + 0.03125f * static_cast<float>(n),
                                      slice.centre.z + 0.25f * static_cast<float>(n % 2)});
            section.edge_b.push_back({slice.centre.x + 4.0f, slice.centre.y, slice.centre.z});
        }
        course::FitBounds(section);
    }
    // Links name sections by index, so they are made once all three exist.
    course::LinkAhead(route, 0, 1);
    course::LinkAhead(route, 1, 2);
    return route;
}

}  // namespace race_cameras_test::trackside
