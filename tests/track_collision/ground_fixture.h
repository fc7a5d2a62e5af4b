// What the ground height's tests share: a mesh built with the course file
// builder and loaded through its completion, a point, a cell and the two
// outputs in guest memory, both forms of TrackMesh::GroundHeight run from one
// context, and the stack mask of their comparison: every callee frame below
// the caller's r1 except the words both forms keep (the ground height's
// section, polygon and normal, and a bent quad's normals and corners).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/course_files.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "track_collision/ground_height.h"

namespace track_collision_test {

namespace tc = test_support::course;
namespace phys = test_support::physics;

using test_support::course::kMeshRecord;  // support/mesh_load.h
inline constexpr uint32_t kPoint = test_support::kScratch + 0x1000u;
inline constexpr uint32_t kCell = test_support::kScratch + 0x1040u;
inline constexpr uint32_t kColour = test_support::kScratch + 0x1080u;
inline constexpr uint32_t kNormal = test_support::kScratch + 0x10C0u;
inline constexpr uint32_t kGroundEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFrame = kGroundEntryR1 - track_collision::kGroundHeightFrame;
inline constexpr uint32_t kQuadFrame = kFrame - track_collision::kQuadHeightFrame;

// The title words the ground height reads, beside the shared one and zero.
inline constexpr uint32_t kLiftWord = phys::course_words::kHeightLift;
inline constexpr uint32_t kWindowWord = phys::course_words::kVerticalWindow;
inline constexpr uint32_t kLoweringWord = phys::course_words::kKindFourDrop;
inline constexpr uint32_t kAverageWord = phys::course_words::kAveraging;
inline constexpr uint32_t kColourScaleWord = phys::course_words::kColourScale;

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A mask of every stack byte below a frame's top but the ranges kept, in
// ascending order.
class StackKeeping {
public:
    void Keep(uint32_t address, uint32_t length) {
        mask_.ranges.push_back({from_, address - from_});
        from_ = address + length;
    }
    test_support::ScratchMask Below(uint32_t top) {
        mask_.ranges.push_back({from_, top - from_});
        return mask_;
    }

private:
    test_support::ScratchMask mask_;
    uint32_t from_ = test_support::kStackTop - test_support::kStackSize;
};

// Which frame words a case's comparison keeps: the ground height's always,
// a bent quad's only when the case reaches it (below the ground height's
// frame the polygon search's saved registers lie where the quad's words go).
enum class Reaches { kGroundOnly, kBentQuad };

inline test_support::ScratchMask GroundFrames(Reaches reaches) {
    StackKeeping keep;
    if (reaches == Reaches::kBentQuad) {
        keep.Keep(kQuadFrame + track_collision::kQuadFirstNormal, 32);
        for (uint32_t corner = 0; corner < 4; ++corner)
            keep.Keep(kQuadFrame + track_collision::kQuadCorners + 16 * corner, 8);
    }
    keep.Keep(kFrame + track_collision::kGroundSection, 8);
    keep.Keep(kFrame + track_collision::kGroundNormal, 16);
    return keep.Below(kGroundEntryR1);
}

// The ground height of one point in either form, on the context `ctx`.
inline void TranslatedGroundHeight(PPCContext& c, uint8_t* base) {
    const double f1 = c.f1;
    __imp__sub_820F7AA0(c, base);
    c.f1 = f1;  // f1 carries no result of the ground height: what a bent quad's height left there is not kept
}
inline void NativeGroundHeight(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    const int result = track_collision::TrackMeshGroundHeight(
        base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5),
        static_cast<uint32_t>(c.r6), static_cast<uint32_t>(c.r7), static_cast<uint32_t>(c.r1) - track_collision::kGroundHeightFrame);
    c.r3 = static_cast<uint64_t>(static_cast<int64_t>(result));
}

class GroundWorld : public ::testing::Test {
protected:
    void Constants(phys::ConstantSet set) { phys::WriteTitleConstants(image_, set); }
    void Load(const tc::MeshBuilder& mesh, tc::Form form = tc::Form::kNative) {
        tc::LoadMesh(image_, mesh.Build(), form);
    }
    void Place(float x, float y, float z, int16_t section = 0, int16_t slice = 0) {
        image_.Write<float>(kPoint + 0, x);
        image_.Write<float>(kPoint + 4, y);
        image_.Write<float>(kPoint + 8, z);
        image_.Write<uint32_t>(kPoint + 12, 0x3F000000u);
        image_.Write<int16_t>(kCell + 0, section);
        image_.Write<int16_t>(kCell + 2, slice);
    }
    void PlaceBits(uint32_t x, uint32_t y, uint32_t z) {
        image_.Write<uint32_t>(kPoint + 0, x);
        image_.Write<uint32_t>(kPoint + 4, y);
        image_.Write<uint32_t>(kPoint + 8, z);
    }
    // Outputs filled with marks that no step writes.
    void MarkOutputs() {
        for (uint32_t k = 0; k < 16; k += 4) {
            image_.Write<uint32_t>(kColour + k, 0xC0C0C000u + k);
            image_.Write<uint32_t>(kNormal + k, 0xA0A0A000u + k);
        }
    }
    PPCContext Call(bool colour = true, bool normal = true) const {
        PPCContext ctx = test_support::MakeContext(kGroundEntryR1);
        ctx.r3 = kMeshRecord;
        ctx.r4 = kPoint;
        ctx.r5 = kCell;
        ctx.r6 = colour ? kColour : 0;
        ctx.r7 = normal ? kNormal : 0;
        return ctx;
    }
    int Run(tc::Form form, bool colour = true, bool normal = true) {
        PPCContext ctx = Call(colour, normal);
        if (form == tc::Form::kNative)
            NativeGroundHeight(ctx, image_.base());
        else
            TranslatedGroundHeight(ctx, image_.base());
        return static_cast<int>(static_cast<int64_t>(ctx.r3));
    }
    void ExpectSameForms(const PPCContext& ctx, Reaches reaches) {
        const auto outcome =
            test_support::RunTwoForms(image_, ctx, &TranslatedGroundHeight, &NativeGroundHeight, GroundFrames(reaches));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }

    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    phys::Words4 Words(uint32_t address) const { return phys::ReadWords4(image_, address); }
    phys::Vec4 Vec(uint32_t address) const { return phys::ReadVec4(image_, address); }

    test_support::GuestImage image_;
};

// One section of one slice covering [0, 4] x [0, 4] in x-z, with the given
// vertices, polygons and colours; the slice holds every polygon.
inline tc::MeshBuilder OneSlice(std::vector<tc::MeshVertex> vertices, std::vector<tc::MeshPolygon> polygons,
                                std::vector<uint16_t> colours = {}) {
    tc::MeshBuilder mesh;
    tc::MeshSection& s = mesh.Add();
    s.half_height = 8, s.mid_height = 0, s.min_x = 0, s.min_z = 0, s.max_x = 4, s.max_z = 4;
    s.points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    s.vertices = std::move(vertices);
    s.colours = std::move(colours);
    s.polygons = std::move(polygons);
    s.slices = {{.polygon_count = static_cast<uint16_t>(s.polygons.size()), .first_polygon = 0,
                 .corners = {0, 1, 2, 3}, .height = 0}};
    return mesh;
}

// A 5-bit-per-channel colour word.
inline constexpr uint16_t Colour(unsigned red, unsigned green, unsigned blue) {
    return static_cast<uint16_t>(red << 10 | green << 5 | blue);
}

}  // namespace track_collision_test
