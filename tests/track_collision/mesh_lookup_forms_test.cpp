// The mesh lookups and the polygon test native against translated, word for
// word, on both title constant sets: points with signed zeros, denormals,
// NaNs and infinities, the flush bits set on entry and garbage in the upper
// halves of the address registers. The natives keep their temporaries in host
// locals, so the translated frames below r1 are masked.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mesh_lookup_fixture.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/once_log_child.h"

namespace mesh_lookup_test {
namespace {
namespace QEL_TEST_UNIT {

using Runner = std::function<void(PPCContext&, uint8_t*)>;

// ORed onto a 32-bit address it leaves the low word as it was, so the natives' casts to uint32_t
// drop it. A form that used all 64 bits as an address would miss the image.
constexpr uint64_t kHighGarbage = 0xA5A5A5A500000000ull;
constexpr uint32_t kEnteredFromVectorCode = 0x9FC0u;  // the default image with both flush bits

// Converting through a signed 64-bit value keeps the sign: -1 ends up in r3 as all ones, where a
// direct cast from uint32_t would leave the upper half zero and differ from a sign-extended
// register.
int64_t Wide(int32_t value) { return value; }

// A native result as its caller's registers would carry it, sign-extended.
void PutResult(PPCContext& c, int32_t value) { c.r3 = static_cast<uint64_t>(Wide(value)); }

// The points every function is asked about: inside, on edges and corners, and
// each edge value in each coordinate.
std::vector<std::array<uint32_t, 3>> AskedPoints() {
    // Points are kept as bit patterns, not floats, so a NaN's payload and the sign of a zero reach
    // guest memory unchanged.
    std::vector<std::array<uint32_t, 3>> points;
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // Five x by five z values give 25 plain points at height 0.5. On the chain of 4-unit squares,
    // 0 and 4 fall on edges and corners, 2 and 1.5 inside, and -1 and -0.5 outside.
    for (float x : {-1.0f, 0.0f, 2.0f, 4.0f, 6.5f})
        for (float z : {-0.5f, 1.5f, 4.0f, 7.25f, 30.0f}) points.push_back({bits(x), bits(0.5f), bits(z)});
    // Four points for each edge value: one with it in x, one in y, one in z, the other coordinates
    // being ordinary, and one with it in all three.
    for (const auto& edge : test_support::kEdgeFloats) {
        points.push_back({edge.bits, bits(0.0f), bits(1.0f)});
        points.push_back({bits(1.0f), edge.bits, bits(1.0f)});
        points.push_back({bits(1.0f), bits(0.0f), edge.bits});
        points.push_back({edge.bits, edge.bits, edge.bits});
    }
    return points;
}

// A chain of two sections of six square slices, and a section of triangles,
// a slice of no polygons and polygons of the kinds the skip flag passes over.
course::MeshBuilder FormsMesh() {
    // The chain makes sections 0 and 1, `odd` is section 2 and `edges` is section 3. kFormSections
    // has to follow when a section is added or removed.
    course::MeshBuilder builder = course::FlatMeshChain(2, 6, 4.0f, 0.0f);
    course::MeshSection& odd = builder.Add();
    // The box reaches one unit past the points on each side, so a point such as x = -0.5 can lie
    // within the section and yet outside its slices.
    odd.min_x = -1;
    odd.max_x = 5;
    odd.min_z = -1;
    odd.max_z = 5;
    odd.half_height = 1;
    odd.mid_height = 0.5f;
    // Points are (x, z) pairs that slice corners index; vertices are (x, y, z) and belong to the
    // polygons. The two lists are indexed separately, even where their numbers look alike.
    odd.points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}};
    odd.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {1, 0, 1}};
    // A fourth index of 0xFFFF makes the polygon a triangle. The kinds and the flag vary so that a
    // search with skip 1 can part from one with skip 0.
    odd.polygons = {{.vertex = {0, 1, 2, 0xFFFF}, .kind = 4},
                    {.vertex = {0, 1, 2, 3}, .kind = 20},
                    {.vertex = {0, 2, 3, 0xFFFF}},
                    {.vertex = {4, 1, 2, 3}, .flags = 1}};
    // Slice 0 covers all four polygons, slice 1 none, and slice 2 the last two, since first 2 and
    // count 2 give polygons 2 and 3. Slice 1 still has four corners, so it can hold a point while
    // having nothing to search.
    odd.slices = {{.polygon_count = 4, .first_polygon = 0, .corners = {0, 1, 2, 0xFFFF}},
                  {.polygon_count = 0, .corners = {0, 1, 2, 3}, .height = 0.5f},
                  {.polygon_count = 2, .first_polygon = 2, .corners = {4, 5, 2, 3}, .height = -1.0f}};
    // Records that hold the edge values themselves: signed zeros, a
    // denormal, a NaN corner and an infinite height.
    const float denormal = std::bit_cast<float>(0x00000001u), nan = std::bit_cast<float>(0x7FC12345u);
    // The bounds are extreme as well: a NaN half height makes each ordered comparison with it
    // false, and both forms have to take the same branch then.
    course::MeshSection& edges = builder.Add();
    edges.min_x = -0.0f;
    edges.max_x = denormal;
    edges.half_height = nan;
    edges.min_z = -std::numeric_limits<float>::infinity();
    // Only point 2 has the NaN, and only slice 0 names it. Slices 1 and 2 use the other points, so
    // their signed zeros and denormals are still tested without a NaN swamping the arithmetic.
    edges.points = {{-0.0f, denormal}, {4, -0.0f}, {nan, 4}, {0, 4}, {1, 1}};
    edges.vertices = {{-0.0f, 0, denormal}, {4, 0, -0.0f}, {4, 0, nan}, {0, 0, 4}};
    // Polygon 0 uses the vertex with the NaN and polygon 1 leaves it out. Slice 0 searches both,
    // so a NaN in the first must not end the search differently in the two forms.
    edges.polygons = {{.vertex = {0, 1, 2, 3}}, {.vertex = {0, 1, 3, 0xFFFF}}};
    edges.slices = {{.polygon_count = 2, .corners = {0, 1, 2, 3}, .height = -0.0f},
                    {.polygon_count = 1, .first_polygon = 1, .corners = {0, 1, 3, 0xFFFF}, .height = denormal},
                    {.polygon_count = 1, .corners = {4, 1, 3, 0xFFFF},
                     .height = std::numeric_limits<float>::infinity()}};
    return builder;
}

// Two chain sections, `odd` and `edges` from FormsMesh.
constexpr int32_t kFormSections = 4;

// Runs each lookup in both forms from one register state and image, once per constant set. The
// tests put arguments in a context from Entered and hand Compare two runners, which receive only
// the context and the base.
class LookupForms : public MeshWorld, public testing::WithParamInterface<ph::ConstantSet> {
protected:
    void SetUp() override {
        // This replaces the base SetUp instead of calling it, so the constants come from the
        // parameter and not from the plausible set alone.
        ph::WriteTitleConstants(image_, GetParam());
        Load(FormsMesh());
        // Gives the 256 words below r1 a known value that differs from word to word, so a stack
        // word read before it is written is the same on each run. The range is the one Frames
        // masks.
        for (uint32_t w = kEntryR1 - 0x400; w < kEntryR1; w += 4) image_.Write<uint32_t>(w, 0xDEAD0000u + w);
    }

    // Sets the flush bits on entry, which is why the runners of the float lookups clear them
    // before they call a native.
    static PPCContext Entered() {
        PPCContext ctx = Entry();
        ctx.fp_control = kEnteredFromVectorCode;
        return ctx;
    }
    // Every frame the translated forms open below r1, and the word a leaf
    // converts its corner count through.
    static test_support::ScratchMask Frames() {
        // One masked range of 0x400 bytes below r1. A translated form whose frames went deeper
        // would show stack words as differences, so this size and the fill in SetUp have to grow
        // together.
        return ph::FrameWords(kEntryR1, {{0, 0x400, 0, ph::GuestFrame::Kind::kUntracked}});
    }
    // The trace names the function and its inputs, since a failure inside these loops would
    // otherwise not tell which case it came from.
    void Compare(const PPCContext& ctx, const Runner& translated, const Runner& native, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_SAME_PHYSICS_FORMS(image_, ctx, translated, native, Frames());
    }

};

// Asks for every slice of every section at every point. With 6, 6, 3 and 3 slices there are 18
// slices, each compared three times (SliceContains once, TriangleInSlice with both skip values),
// so 54 comparisons a point.
TEST_P(LookupForms, SliceContainsAndTriangleInSlice) {
    for (const auto& p : AskedPoints()) {
        // Only x, y and z are written, as raw words; the fourth word of the point is left alone.
        for (int k = 0; k < 3; ++k) image_.Write<uint32_t>(kPoint + 4 * k, p[k]);
        for (int32_t s = 0; s < kFormSections; ++s) {
            const uint32_t section = Section(s);
            for (int32_t slice = 0; slice < mesh::SliceCount(image_.base(), section); ++slice) {
                // The coordinates are printed as bit patterns in decimal: 1.0f shows as
                // 1065353216. That keeps two NaNs or two zeros apart in the message.
                const std::string where = "section " + std::to_string(s) + " slice " + std::to_string(slice) +
                                          " point " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                                          std::to_string(p[2]);
                PPCContext ctx = Entered();
                ctx.r3 = kHighGarbage | Slice(s, slice);
                ctx.r4 = kHighGarbage | Points(s);
                ctx.r5 = kHighGarbage | kPoint;
                Compare(
                    ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6A38(c, base); },
                    [](PPCContext& c, uint8_t* base) {
                        // The host arithmetic in the native follows the current flush mode, so it
                        // is cleared first. Left on, a denormal coordinate such as 0x00000001
                        // would count as zero.
                        guest::ClearFlushMode(c);
                        PutResult(c, track_collision::TrackMeshSliceContains(base, static_cast<uint32_t>(c.r3),
                                                                             static_cast<uint32_t>(c.r4),
                                                                             static_cast<uint32_t>(c.r5)));
                    },
                    "SliceContains " + where);
                for (uint32_t skip : {0u, 1u}) {
                    ctx = Entered();
                    ctx.r3 = kHighGarbage | section;
                    ctx.r4 = static_cast<uint64_t>(slice);
                    ctx.r5 = kHighGarbage | kPoint;
                    ctx.r6 = kHighGarbage | skip;
                    Compare(
                        ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F72F8(c, base); },
                        [](PPCContext& c, uint8_t* base) {
                            guest::ClearFlushMode(c);
                            PutResult(c, track_collision::TrackMeshTriangleInSlice(
                                             base, static_cast<uint32_t>(c.r3), static_cast<int32_t>(c.r4),
                                             static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6)));
                        },
                        "TriangleInSlice skip " + std::to_string(skip) + " " + where);
                }
            }
        }
    }
}

// For each point and section this makes 13 comparisons: eight hints, four starting distances and
// one outcode.
TEST_P(LookupForms, FindSliceNearestSliceAndSectionOutcode) {
    for (const auto& p : AskedPoints()) {
        for (int k = 0; k < 3; ++k) image_.Write<uint32_t>(kPoint + 4 * k, p[k]);
        const std::string at = " point " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        for (int32_t s = 0; s < kFormSections; ++s) {
            // Hints below, inside and past the slice counts of 6 and 3: 5 is the last slice of a
            // chain section, and 3 is one past the end of the other two. The extremes would
            // overflow if stepped by one. The lowest is written as a subtraction because
            // 0x80000000 is an unsigned literal, and the list needs a single type.
            for (int32_t hint : {-1, 0, 3, 5, 9, 10, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
                PPCContext ctx = Entered();
                ctx.r3 = kHighGarbage | Section(s);
                // Narrowed to 32 bits before the OR; widened with its sign, a hint of -1 would set
                // the whole upper half and hide the garbage.
                ctx.r4 = kHighGarbage | static_cast<uint32_t>(hint);
                ctx.r5 = kHighGarbage | kPoint;
                Compare(
                    ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6BE8(c, base); },
                    [](PPCContext& c, uint8_t* base) {
                        guest::ClearFlushMode(c);
                        PutResult(c, track_collision::TrackMeshFindSlice(base, static_cast<uint32_t>(c.r3),
                                                                         static_cast<int32_t>(c.r4),
                                                                         static_cast<uint32_t>(c.r5)));
                    },
                    "FindSlice section " + std::to_string(s) + " hint " + std::to_string(hint) + at);
            }
            // Starting distances as float bits: 10, about 0.3, negative zero and a NaN. The first
            // leaves room for a nearer slice, negative zero leaves none, and the NaN makes the
            // ordered comparisons false.
            for (uint32_t best : {0x41200000u, 0x3E99999Au, 0x80000000u, 0x7FC00000u}) {
                // Written again for each case, since the lookup can store a new distance here.
                image_.Write<uint32_t>(kBest, best);
                PPCContext ctx = Entered();
                ctx.r3 = kHighGarbage | Section(s);
                ctx.r4 = kHighGarbage | kPoint;
                ctx.r5 = kHighGarbage | kBest;
                Compare(
                    ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6C88(c, base); },
                    [](PPCContext& c, uint8_t* base) {
                        guest::ClearFlushMode(c);
                        PutResult(c, track_collision::TrackMeshNearestSlice(base, static_cast<uint32_t>(c.r3),
                                                                            static_cast<uint32_t>(c.r4),
                                                                            static_cast<uint32_t>(c.r5)));
                    },
                    "NearestSlice section " + std::to_string(s) + " best " + std::to_string(best) + at);
            }
            PPCContext ctx = Entered();
            ctx.r3 = kHighGarbage | mesh::kRecord;
            ctx.r4 = kHighGarbage | kPoint;
            // The section is an s16 argument, so the garbage sits in the upper halfword of the low
            // word: section 2 goes in as 0xFFFF0002, and the native's cast to int16_t gives 2
            // again.
            ctx.r5 = 0xFFFF0000u | static_cast<uint32_t>(s);
            Compare(
                ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F7D70(c, base); },
                [](PPCContext& c, uint8_t* base) {
                    guest::ClearFlushMode(c);
                    // The record in r3 is not passed on; the native takes r4, r5 and r6.
                    PutResult(c, track_collision::TrackMeshSectionOutcode(base, static_cast<uint32_t>(c.r4),
                                                                          static_cast<int16_t>(c.r5),
                                                                          static_cast<uint32_t>(c.r6)));
                },
                "SectionOutcode section " + std::to_string(s) + at);
        }
    }
}

// Then once more with the file's section count word's top bit set: the count
// is an s32, so no section lies below it and every cell answers 0.
TEST_P(LookupForms, SliceKindOverCellsInAndOutOfTheCounts) {
    // The negative count has to come second, because the count word is not put back afterwards.
    for (const bool negative_count : {false, true}) {
        if (negative_count) image_.Write<uint32_t>(File() + mesh::kFileSectionCount, 0x80000003u);
        // Sections 0 to 3 exist and 4 is one past them. Slice 5 is the last of a chain section and
        // 6 is past it, while 2 is the last of the other two. -1 and 0x7FFF test the ends of the
        // s16 range, giving 42 cells a pass.
        for (int16_t section : {-1, 0, 1, 2, 3, 4, 0x7FFF})
            for (int16_t slice : {-1, 0, 2, 5, 6, 0x7FFF}) {
                PutCell(section, slice);
                PPCContext ctx = Entered();
                ctx.r3 = kHighGarbage | mesh::kRecord;
                ctx.r4 = kHighGarbage | kCell;
                Compare(
                    ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6A08(c, base); },
                    [](PPCContext& c, uint8_t* base) {
                        // Unlike the other runners this one leaves the flush mode as it was on
                        // entry; the cell it is given holds integers.
                        PutResult(c, track_collision::TrackMeshSliceKind(base, static_cast<uint32_t>(c.r3),
                                                                         static_cast<uint32_t>(c.r4)));
                    },
                    "SliceKind " + std::to_string(section) + "," + std::to_string(slice) +
                        (negative_count ? " count 0x80000003" : ""));
                // Comparing the forms shows only that they agree, so the answer itself is checked
                // here too.
                if (negative_count) {
                    EXPECT_EQ(track_collision::TrackMeshSliceKind(image_.base(), mesh::kRecord, kCell), 0)
                        << section << "," << slice;
                }
            }
    }
}

// The namer's result ends each test name, as in
// Sets/LookupForms.SliceKindOverCellsInAndOutOfTheCounts/Plausible. Names have to be unique, so a
// third constant set needs its own branch: it would also be called Scrambled.
INSTANTIATE_TEST_SUITE_P(Sets, LookupForms, testing::Values(ph::ConstantSet::kPlausible, ph::ConstantSet::kScrambled),
                         [](const auto& info) {
                             return info.param == ph::ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

// The slice test fuses the centroid's product with its subtraction; the
// nearest slice rounds the product first. A triangle whose corners' x sum to
// 7 (weight 1/3) with the point's x just below the rounded centroid: the two
// offsets differ, and the nearest slice's distance word shows its own.
TEST_F(MeshWorld, TheFusedAndTheRoundedCentroidOffsetsDiffer) {
    // The corners' z sum to 3, and 3 times the weight rounds to exactly 1, the point's z. The
    // rounded path thus has no z offset, and its distance is the square of the x offset alone.
    course::MeshBuilder builder;
    course::MeshSection& section = builder.Add();
    section.points = {{0, 0}, {3, 0}, {4, 3}};
    section.slices = {{.corners = {0, 1, 2, 0xFFFF}}};
    Load(builder);
    // No outline holds the point, so the distance word keeps the distance.
    ph::WriteK(image_, words::kEdgeTolerance, -1e30f);
    const float px = std::bit_cast<float>(0x40155555u);  // just below fl(7 / 3)
    PutPoint(px, 0, 1);

    // The weight is rounded to float first and then widened, so the product with 7 is exact in
    // double, about 2.3333334029. Subtracting px, about 2.3333332539, leaves a fused offset near
    // 1.49e-7. Rounded to float first, the product becomes about 2.3333334923 and the offset near
    // 2.38e-7.
    const double weight = static_cast<float>(1.0f / 3.0f);
    const float fused_dx = static_cast<float>(std::fma(weight, 7.0, -static_cast<double>(px)));
    const float rounded_dx = static_cast<float>(weight * 7.0) - px;
    // If px or the corners change so that both ways give one offset, the checks below prove
    // nothing, so the test stops here.
    ASSERT_NE(fused_dx, rounded_dx);

    for (Form form : {Form::kTranslated, Form::kNative}) {
        // Reset for each form; otherwise the second would start from the distance the first one
        // stored.
        image_.Write<float>(kBest, 10);
        EXPECT_EQ(NearestSlice(form, Section(0)), 0) << FormName(form);
        EXPECT_EQ(image_.Read<float>(kBest), rounded_dx * rounded_dx) << FormName(form);
    }
    // With the per-axis limit at the fused offset, the slice test passes;
    // the rounded offset lies beyond it.
    ASSERT_GT(std::fabs(rounded_dx), std::fabs(fused_dx));
    // A small positive tolerance lets the outline hold the point again, so the axis limit decides
    // the answer. An offset equal to the limit still passes, which is why the fused offset itself
    // can serve as the limit.
    ph::WriteK(image_, words::kEdgeTolerance, 0.001f);
    ph::WriteK(image_, words::kCentroidAxisLimit, std::fabs(fused_dx));
    for (Form form : {Form::kTranslated, Form::kNative})
        EXPECT_EQ(SliceContains(form, Slice(0, 0), Points(0)), 1) << FormName(form);

    // The scrambled set goes in first and the words this case depends on are then written over it.
    // In the other order the scrambled values would replace them.
    ph::WriteTitleConstants(image_, ph::ConstantSet::kScrambled);
    ph::WriteK(image_, ph::kOneWord, 1);
    ph::WriteK(image_, ph::kZeroWord, 0);
    ph::WriteK(image_, words::kHeightTolerance, 2);
    ph::WriteK(image_, words::kCentroidAxisLimit, std::fabs(fused_dx));
    ph::WriteK(image_, words::kCentroidLimitSquared, 4096);
    // The first tolerance keeps the point out of every outline and the second lets it in, so the
    // forms are compared on both paths.
    for (uint32_t tolerance : {0xF149F2CAu, 0x3A83126Fu}) {  // -1e30 and 0.001
        ph::WriteKWord(image_, words::kEdgeTolerance, tolerance);
        image_.Write<float>(kBest, 10);
        PPCContext ctx = Entry();
        ctx.fp_control = kEnteredFromVectorCode;
        ctx.r3 = Slice(0, 0);
        ctx.r4 = Points(0);
        ctx.r5 = kPoint;
        // The same mask as LookupForms::Frames, built here because this test runs on MeshWorld.
        const auto frames = ph::FrameWords(kEntryR1, {{0, 0x400, 0, ph::GuestFrame::Kind::kUntracked}});
        EXPECT_SAME_PHYSICS_FORMS(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6A38(c, base); },
            [](PPCContext& c, uint8_t* base) {
                guest::ClearFlushMode(c);
                PutResult(c, track_collision::TrackMeshSliceContains(base, static_cast<uint32_t>(c.r3),
                                                                     static_cast<uint32_t>(c.r4),
                                                                     static_cast<uint32_t>(c.r5)));
            },
            frames);
        // The context is used again with only the arguments replaced, so the entry r1 and the
        // flush bits stay as set above.
        ctx.r3 = Section(0);
        ctx.r4 = kPoint;
        ctx.r5 = kBest;
        EXPECT_SAME_PHYSICS_FORMS(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F6C88(c, base); },
            [](PPCContext& c, uint8_t* base) {
                guest::ClearFlushMode(c);
                PutResult(c, track_collision::TrackMeshNearestSlice(base, static_cast<uint32_t>(c.r3),
                                                                    static_cast<uint32_t>(c.r4),
                                                                    static_cast<uint32_t>(c.r5)));
            },
            frames);
    }
}

// Each native logs its label once; NearestSlice keeps its own line though
// the track position search calls it inline.
TEST_F(MeshWorld, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_MESH_LOOKUPS_ONCE_LOG", "mesh-lookups-once", [this] {
        Load(course::FlatMeshChain(1, 2));
        PutPoint(1, 0, 1);
        PutCell(0, 0);
        image_.Write<float>(kBest, 10);
        // Two rounds tell the cases apart: a label logged once counts 1, and one logged on each
        // call would count 2.
        for (int twice = 0; twice < 2; ++twice) {
            SliceContains(Form::kNative, Slice(0, 0), Points(0));
            FindSlice(Form::kNative, Section(0), -1);
            NearestSlice(Form::kNative, Section(0));
            SectionOutcode(Form::kNative, 0);
            SliceKind(Form::kNative);
            TriangleInSlice(Form::kNative, Section(0), 0, 0);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820F6A38 TrackMesh::SliceContains", "sub_820F6BE8 TrackMesh::FindSlice",
                              "sub_820F6C88 TrackMesh::NearestSlice", "sub_820F7D70 TrackMesh::SectionOutcode",
                              "sub_820F6A08 TrackMesh::SliceKind", "sub_820F72F8 TrackMesh::TriangleInSlice"}) {
        const auto found = labels.find(label);
        // Stops before found->second could be read through the end iterator; the labels after a
        // missing one are then not checked.
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace mesh_lookup_test
