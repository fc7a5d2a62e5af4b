// What the mesh lookup and polygon search tests share: a guest image with the
// title's words, a mesh built on the host and loaded through its completion,
// and each lookup run in the form a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "support/course_files.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/physics_fixture.h"
#include "track_collision/mesh_format.h"
#include "track_collision/mesh_lookups.h"
#include "track_collision/polygon_search.h"

extern "C" {
// The translated functions, called directly with a register context and the image base. They take
// their arguments from r3 upward and leave the result in r3, which the wrappers in MeshWorld rely
// on.
void __imp__sub_820F6A38(PPCContext&, uint8_t*);
void __imp__sub_820F6BE8(PPCContext&, uint8_t*);
void __imp__sub_820F6C88(PPCContext&, uint8_t*);
void __imp__sub_820F7D70(PPCContext&, uint8_t*);
void __imp__sub_820F6A08(PPCContext&, uint8_t*);
void __imp__sub_820F72F8(PPCContext&, uint8_t*);
void __imp__sub_820F7818(PPCContext&, uint8_t*);
}

namespace mesh_lookup_test {

namespace course = test_support::course;
namespace ph = test_support::physics;
namespace mesh = track_collision::mesh;
namespace words = test_support::physics::course_words;
using course::Form;
using test_support::GuestImage;

// Where the tests keep their points, cells and out-words (the files go to
// course::kMeshBuffer).
inline constexpr uint32_t kPoint = test_support::kScratch + 0x100;
// A cell is two s16 halfwords, the section at +0 and the slice at +2; PutCell writes both.
inline constexpr uint32_t kCell = test_support::kScratch + 0x200;
// NearestSlice reads and writes this float, so it has to be set before each call.
inline constexpr uint32_t kBest = test_support::kScratch + 0x300;
inline constexpr uint32_t kSectionWord = test_support::kScratch + 0x400;
inline constexpr uint32_t kPolygonWord = test_support::kScratch + 0x404;
// The translated frames open downward from here.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
// An out-word that still holds this after a call was not written by it.
inline constexpr uint32_t kCanary = 0xC0DECAFEu;

inline const char* FormName(Form form) { return form == Form::kNative ? "Native" : "Translated"; }

// The four corners of a square slice of side `side` from (x, z), as points
// 4k .. 4k + 3 of a section.
inline void AddSquarePoints(course::MeshSection& section, float x, float z, float side) {
    // The corners go round the square in order, so slice k can name 4k, 4k + 1, 4k + 2, 4k + 3 as
    // its outline. Swapping two of them would make the outline cross itself.
    section.points.push_back({x, z});
    section.points.push_back({x + side, z});
    section.points.push_back({x + side, z + side});
    section.points.push_back({x, z + side});
}

// Holds one guest image that the helpers all read or write. A test calls Load first, since File,
// Section, Slice, Points and Polygon follow addresses that the load leaves in the mesh record;
// then it puts a point or cell and asks a lookup in either form.
class MeshWorld : public testing::Test {
protected:
    void SetUp() override {
        ph::WriteTitleConstants(image_, ph::ConstantSet::kPlausible);
    }

    // The load is native whichever form is asked later, so both forms of a lookup see the same
    // loaded mesh.
    void Load(const course::MeshBuilder& builder) { course::LoadMesh(image_, builder.Build(), Form::kNative); }
    // Read from the record at each call rather than kept, so it follows the latest Load.
    uint32_t File() const { return image_.Read<uint32_t>(mesh::kRecord + mesh::kRecordFile); }
    uint32_t Section(int32_t i) const { return mesh::Section(image_.base(), File(), i); }
    uint32_t Slice(int32_t section, int32_t slice) const {
        return mesh::Slice(image_.base(), Section(section), slice);
    }
    uint32_t Points(int32_t section) const { return mesh::Points(image_.base(), Section(section)); }
    uint32_t Polygon(int32_t section, uint32_t i) const { return mesh::Polygon(image_.base(), Section(section), i); }

    // Writes four floats, the last fixed at 1, so `at` needs 16 bytes of room.
    void PutPoint(float x, float y, float z, uint32_t at = kPoint) const {
        image_.Write<float>(at + 0, x);
        image_.Write<float>(at + 4, y);
        image_.Write<float>(at + 8, z);
        image_.Write<float>(at + 12, 1.0f);
    }
    void PutCell(int16_t section, int16_t slice) const {
        image_.Write<int16_t>(kCell + 0, section);
        image_.Write<int16_t>(kCell + 2, slice);
    }

    // A new context for each call, so no register left by an earlier lookup reaches the next one.
    static PPCContext Entry() {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        return ctx;
    }

    // Each lookup in the given form; the translated forms from a fresh
    // context, their result r3's low word.
    int32_t SliceContains(Form form, uint32_t slice, uint32_t points, uint32_t point = kPoint) const {
        if (form == Form::kNative) return track_collision::TrackMeshSliceContains(image_.base(), slice, points, point);
        PPCContext ctx = Entry();
        ctx.r3 = slice;
        ctx.r4 = points;
        ctx.r5 = point;
        __imp__sub_820F6A38(ctx, image_.base());
        // Only the low word counts: an r3 of 0x00000000FFFFFFFF and one of all ones both read as
        // -1.
        return static_cast<int32_t>(ctx.r3);
    }
    int32_t FindSlice(Form form, uint32_t section, int32_t hint, uint32_t point = kPoint) const {
        if (form == Form::kNative) return track_collision::TrackMeshFindSlice(image_.base(), section, hint, point);
        PPCContext ctx = Entry();
        ctx.r3 = section;
        // The hint is signed, so it is widened with its sign: -1 goes in as 0xFFFFFFFFFFFFFFFF,
        // not 0x00000000FFFFFFFF.
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(hint));
        ctx.r5 = point;
        __imp__sub_820F6BE8(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }
    // `best` is the address of the distance word, not a distance. A slice that becomes the nearest
    // can replace its value, so reset it between two calls that are to be compared.
    int32_t NearestSlice(Form form, uint32_t section, uint32_t point = kPoint, uint32_t best = kBest) const {
        if (form == Form::kNative) return track_collision::TrackMeshNearestSlice(image_.base(), section, point, best);
        PPCContext ctx = Entry();
        ctx.r3 = section;
        ctx.r4 = point;
        ctx.r5 = best;
        __imp__sub_820F6C88(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }
    // The two forms differ in their arguments: the translated one takes the record in r3 and the
    // point in r4, while the native takes the point first, no record, and a last word that stands
    // where r6 would be.
    int32_t SectionOutcode(Form form, int32_t section, uint32_t point = kPoint) const {
        if (form == Form::kNative)
            return track_collision::TrackMeshSectionOutcode(image_.base(), point, section, 0x5EC7104Eu);
        PPCContext ctx = Entry();
        ctx.r3 = mesh::kRecord;
        ctx.r4 = point;
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(section));
        __imp__sub_820F7D70(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }
    int32_t SliceKind(Form form, uint32_t cell = kCell) const {
        if (form == Form::kNative) return track_collision::TrackMeshSliceKind(image_.base(), mesh::kRecord, cell);
        PPCContext ctx = Entry();
        ctx.r3 = mesh::kRecord;
        ctx.r4 = cell;
        __imp__sub_820F6A08(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }
    // `skip` goes last in both forms; the translated one takes it in r6, after section, slice and
    // point.
    int32_t TriangleInSlice(Form form, uint32_t section, int32_t slice, uint32_t skip,
                            uint32_t point = kPoint) const {
        if (form == Form::kNative)
            return track_collision::TrackMeshTriangleInSlice(image_.base(), section, slice, point, skip);
        PPCContext ctx = Entry();
        ctx.r3 = section;
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(slice));
        ctx.r5 = point;
        ctx.r6 = skip;
        __imp__sub_820F72F8(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }
    // FindTriangle has no native of its own: the translated form, with the
    // two out-words filled with a canary first.
    int32_t FindTriangle(uint32_t point = kPoint, uint32_t cell = kCell) const {
        // Refilled on each call, so a result from an earlier search cannot pass for this one's. A
        // caller reads kSectionWord and kPolygonWord before searching again.
        image_.Write<uint32_t>(kSectionWord, kCanary);
        image_.Write<uint32_t>(kPolygonWord, kCanary);
        PPCContext ctx = Entry();
        ctx.r3 = mesh::kRecord;
        ctx.r4 = kSectionWord;
        ctx.r5 = kPolygonWord;
        ctx.r6 = point;
        ctx.r7 = cell;
        __imp__sub_820F7818(ctx, image_.base());
        return static_cast<int32_t>(ctx.r3);
    }

    GuestImage image_;
};

}  // namespace mesh_lookup_test
