/*
 * Builds the guest memory one minimap step reads, answers the calls the step makes out of the
 * tested code, and computes the matrices and triangles it should have produced. The constructor
 * writes a complete default world and binds the fakes; a test then overwrites parts with the Write
 * functions, runs the step, and compares what the fakes recorded with the host functions' results.
 * Some answers live only on the host: the shown items, the points and each racer's index and
 * vehicle are kept in members the fakes consult during the step. The host functions work on a
 * clone of the image, so computing an expectation never disturbs the world under test.
 */
#include "minimap_world.h"

#include <gtest/gtest.h>

#include <bit>

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_scenery.h"
#include "records/minimap.h"
#include "records/scenery_markers.h"
#include "support/minimap_shapes_second.h"
#include "support/race_image.h"

namespace test_support::minimap_world {
namespace {

namespace ml = ::course_scenery::model_list;
namespace sm = ::scenery_markers;
namespace mm = ::minimap;
namespace second = ::test_support::minimap_shapes_second;

// F gives the bits of a host float, K the bits the chosen constant set holds at a title address.
// Expectations take title constants through K, because a scrambled set need not hold the usual
// values.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t K(uint32_t address, ConstantSet set) { return physics::TitleWordValue(address, set); }

constexpr uint32_t kPlacementList = kArea + mm::area::kPlacements;
// The address of the angle, not the angle itself: Turn hands it on as a guest pointer.
constexpr uint32_t kCarTurn = sm::words::kCarTurn;

}  // namespace

uint32_t PassAddress() { return camera_pass::Pass(kPassIndex); }

// The fakes bound below capture this object's address, so a world must stay where it was
// constructed for as long as they can be called.
MinimapWorld::MinimapWorld(ConstantSet constants, Index index) : s(constants), set(constants) {
    Put(kScenery + mm::area::kSceneryWord, kArea);
    Put(kView + mm::view::kPassIndex, kPassIndex);
    Put(kView + mm::view::kKey0, kKey0);
    Put(kView + mm::view::kKey1, kKey1);
    // Steps of 1/32 are exact in a float, so each word of the pass record is distinct and a matrix
    // read from the wrong offset cannot match.
    for (uint32_t w = 0; w < camera_pass::kRecordSize / 4; ++w) PutF(PassAddress() + 4 * w, 0.5f + 0.03125f * w);
    for (uint32_t m = 0; m < 70; ++m) Put(Model(m) + mm::model::kTextureSource, 0x6D000000u + (m << 12));
    WriteModels(1, 1, 1);
    NoPlacements();
    WriteRace(0, 0);
    WriteRacers({});
    WriteRoute({});
    // Must not be zero by default: with this word or the race object's word cleared, the step
    // draws no racer markers.
    Put(sm::words::kVehicleTable, 0x4D000000u);
    Put(sm::race::kDataWord, kRace);
    Put(sm::racers::kObjectWord, kRaceObject);
    Put(sm::route::kRouteWord, kRoute);
    SetClock(0, 0);
    ResetStatics();

    // The view, world and colour arguments are pointers, so their contents are copied during the
    // call, before the step can reuse that memory. The key checks also run here, because both key
    // words have to be in place by the time a model is drawn.
    s.Fake(mm::fn::kDrawModel, [this](PPCContext& ctx, uint8_t*) {
        ModelDraw d{};
        d.lr = static_cast<uint32_t>(ctx.lr);
        d.model = static_cast<uint32_t>(ctx.r3);
        d.part = static_cast<uint32_t>(ctx.r6);
        d.view = host::Read(s.image, static_cast<uint32_t>(ctx.r4));
        d.world = host::Read(s.image, static_cast<uint32_t>(ctx.r5));
        for (uint32_t k = 0; k < 4; ++k) d.colour[k] = Word(static_cast<uint32_t>(ctx.r9) + 4 * k);
        d.texture_source = Word(d.model + mm::model::kTextureSource);
        EXPECT_EQ(ctx.r7, 0u);
        EXPECT_EQ(ctx.r8, 0u);
        EXPECT_EQ(ctx.r10, 0u);
        EXPECT_EQ(Word(mm::globals::kKeyList0), kKey0);
        EXPECT_EQ(Word(mm::globals::kKeyList1), kKey1);
        draws.push_back(d);
    });
    s.Fake(mm::fn::kPlacementShown, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(ctx.r3, kPlacementList);
        const uint32_t item = static_cast<uint32_t>(ctx.r4);
        ctx.r3 = std::find(shown_.begin(), shown_.end(), item) != shown_.end() ? 1 : 0;
    });
    // The point is returned through the pointer in r4; r5 and r6 carry the item and the group.
    s.Fake(mm::fn::kPlacementPoint, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(ctx.r3, kPlacementList);
        EXPECT_EQ(ctx.r7, 0u);
        const auto p = PointOf(static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6));
        for (uint32_t k = 0; k < 4; ++k) PutF(static_cast<uint32_t>(ctx.r4) + 4 * k, p[k]);
    });
    s.Fake(mm::fn::kPrimitiveRecord, [this](PPCContext& ctx, uint8_t*) {
        Triangle t;
        t.lr = static_cast<uint32_t>(ctx.lr);
        t.pass = static_cast<uint32_t>(ctx.r4);
        t.key = static_cast<uint32_t>(ctx.r5);
        for (uint32_t k = 0; k < 44; ++k) t.batch[k] = Word(static_cast<uint32_t>(ctx.r3) + 4 * k);
        t.batch[19] = 0;  // +76 is no word of the batch: whatever the stack held
        triangles.push_back(t);
    });
    // Zero means no vehicle, and it is also the answer for an index past the racers the test gave.
    s.Fake(mm::fn::kVehicleOfRacer, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t i = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = i < racers_.size() ? racers_[i].vehicle : 0;
    });
    s.Fake(sm::fn::kAtexit, [this](PPCContext& ctx, uint8_t*) {
        atexits.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 0;
    });
    // Past this point only the marker index is faked. With the translated one, index_entries and
    // index_kinds stay empty.
    if (index == Index::kTranslated) return;
    s.Fake(sm::fn::kRacerIndex, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        index_entries.push_back(entry);
        index_kinds.push_back(static_cast<uint32_t>(ctx.r4));
        // Turns the entry's address back into its place in the table, so Entry(2) gives 2. The
        // base is read from the guest word at the time of the call, which keeps this right for a
        // test that moves the race object elsewhere.
        const uint32_t i = (entry - Word(sm::racers::kObjectWord) - sm::racers::kEntries) / sm::entry::kSize;
        ctx.r3 = static_cast<uint32_t>(i < racers_.size() ? racers_[i].index : -1);
    });
}

void MinimapWorld::PutF(uint32_t at, float value) const { Put(at, F(value)); }

// The count word and the chain length are independent, so a test can make them disagree. With
// three models, nodes 0 and 1 point to their successors, and node 2 and all later ones hold the
// end mark.
void MinimapWorld::WriteModels(uint32_t count, uint32_t models, uint32_t parts) const {
    const uint32_t list = kArea + mm::area::kModels;
    Put(list + ml::kCount, count);
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        const uint16_t next = j + 1 < models ? static_cast<uint16_t>(j + 1) : ml::kEnd;
        s.image.Write<uint16_t>(list + ml::Next(j), j < models ? next : ml::kEnd);
        s.image.Write<uint16_t>(list + ml::Slot(j), static_cast<uint16_t>(j));
        Put(list + ml::kModels + 4 * j, Model(j));
    }
    s.image.Write<uint16_t>(list + ml::kFirst, models == 0 ? ml::kEnd : 0);
    // Odd models get one part more than even ones: parts = 2 gives 2, 3, 2, 3.
    for (uint32_t m = 0; m < 70; ++m) Put(Model(m) + mm::model::kPartCount, parts + (m % 2));
}

// Only the item count goes into guest memory. The shown items replace the earlier list on the
// host, where the fake looks them up.
void MinimapWorld::WritePlacements(uint32_t items, std::vector<uint32_t> shown) {
    Put(kPlacementList + mm::area::kPlacementItems, items);
    shown_ = std::move(shown);
}

// A point set by the test wins; otherwise a formula keeps neighbouring items and groups apart.
// Item 2, group 1 gives 21.25, -2001, -1.5, 1. The y is far from zero because markers must not use
// it.
std::array<float, 4> MinimapWorld::PointOf(uint32_t item, uint32_t group) const {
    if (auto it = points_.find({item, group}); it != points_.end()) return it->second;
    return {10.0f * item + 1.25f * group, -2000.0f - group, 3.0f * item - 7.5f, 1.0f};
}

void MinimapWorld::WriteRace(uint32_t mode, uint32_t option_flags) const {
    Put(kRace + sm::race::kRaceMode, mode);
    Put(kRace + sm::race::kOptionFlags, option_flags);
}

// All entries are rewritten, so none survive from an earlier call: those past the given racers get
// flags 0, which the step skips. The words always go to kRaceObject, even when the object word
// points elsewhere. Index and vehicle are not written to the image but kept for the fakes.
void MinimapWorld::WriteRacers(const std::vector<Racer>& racers, std::optional<uint32_t> count) {
    racers_ = racers;
    for (uint32_t i = 0; i < sm::racers::kEntryCount; ++i) {
        const Racer r = i < racers.size() ? racers[i] : Racer{0, 0, 0, -1, 0};
        Put(Entry(i) + sm::entry::kFlags, r.flags);
        s.image.Write<uint16_t>(Entry(i) + sm::entry::kSegment, r.segment);
        s.image.Write<uint16_t>(Entry(i) + sm::entry::kPoint, static_cast<uint16_t>(r.point));
    }
    Put(kRaceObject + sm::racers::kCount, count.value_or(static_cast<uint32_t>(racers.size())));
}

// Segment i goes to addresses[i] when given, else to its usual place, and the table entry follows
// it. An empty route writes just the count and the table pointer, leaving older segments in
// memory.
void MinimapWorld::WriteRoute(const std::vector<RouteSegment>& segments, uint32_t segment_table,
                              std::vector<uint32_t> addresses) const {
    Put(kRoute + sm::route::kSegmentCount, static_cast<uint32_t>(segments.size()));
    Put(kRoute + sm::route::kSegments, segment_table);
    for (uint32_t i = 0; i < segments.size(); ++i) {
        const uint32_t at = i < addresses.size() ? addresses[i] : Segment(i);
        Put(segment_table + 4 * i, at);
        s.image.Write<uint16_t>(at + sm::route::kPointCount, static_cast<uint16_t>(segments[i].points.size()));
        s.image.Write<uint8_t>(at + sm::route::kKind, segments[i].kind);
        for (uint32_t p = 0; p < segments[i].points.size(); ++p) {
            const uint32_t point = at + sm::route::kPoints + sm::route::kPointSize * p;
            PutF(point + sm::route::kPointX, segments[i].points[p].x);
            PutF(point + sm::route::kPointZ, segments[i].points[p].z);
            PutF(point + sm::route::kDirectionY, segments[i].points[p].dir_y);
            PutF(point + sm::route::kDirectionX, segments[i].points[p].dir_x);
        }
    }
}

// Sixteen values rising by 0.25, so no two words are equal; seed 3 starts at -0.75.
void MinimapWorld::WriteVehicle(uint32_t v, uint32_t seed) const {
    for (uint32_t k = 0; k < 16; ++k)
        PutF(Vehicle(v) + mm::race::kVehicleMatrix + 4 * k, 0.25f * static_cast<float>(seed + k) - 1.5f);
}

void MinimapWorld::SetClock(uint32_t counter, uint32_t phase) const {
    Put(sm::blink::kCounter, counter);
    Put(sm::blink::kPhase, phase);
}
uint32_t MinimapWorld::Counter() const { return Word(sm::blink::kCounter); }
uint32_t MinimapWorld::Phase() const { return Word(sm::blink::kPhase); }

// Clears the guard words alone; the values they guard stay as they are in the image.
void MinimapWorld::ResetStatics() const {
    for (uint32_t guard : {sm::statics::kColoursGuard, sm::statics::kShapeAGuard, sm::statics::kShapeBGuard})
        Put(guard, 0);
}

// ---------------------------------------------------------------------------
namespace host {

// Keeps raw words, so matrices compare bit for bit and 0.0 differs from -0.0.
Matrix Read(const GuestImage& image, uint32_t at) {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<uint32_t>(at + 4 * k);
    return m;
}

// Starts from the identity and replaces three diagonal words. Word 15 remains a true 1.0f even
// when the set gives the title's one another value, while word 5 follows the set.
Matrix MarkerScale(ConstantSet set) {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? F(1.0f) : 0u;
    m[0] = K(sm::words::kMarkerScale, set);
    m[5] = K(sm::words::kOne, set);
    m[10] = K(sm::words::kMarkerScale, set);
    return m;
}

namespace {

// The blocks lie 0x100 bytes apart and a matrix takes 64, so the input, output and arguments of a
// call never overlap.
constexpr uint32_t kIn = kScratch + 0x500000u, kOut = kIn + 0x100, kArg = kIn + 0x200, kSecond = kIn + 0x300;

void Put(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(at + 4 * k, m[k]);
}
// Sets the last word of each output row, at bytes 12, 28, 44 and 60, before the call, as the step
// does with its own locals.
void RowsW(const GuestImage& image, ConstantSet set) {
    for (uint32_t row = 0; row < 4; ++row) image.Write<uint32_t>(kOut + 16 * row + 12, K(sm::words::kOne, set));
}
// The angle is a guest address. The result is returned as a host copy, because the next call
// reuses the same input and output blocks.
Matrix Turn(const GuestImage& copy, ConstantSet set, const Matrix& m, uint32_t angle) {
    Put(copy, kIn, m);
    RowsW(copy, set);
    race::Call(copy, &__imp__sub_820A67F8, {kOut, kIn, angle});
    return Read(copy, kOut);
}
Matrix Translate(const GuestImage& copy, ConstantSet set, const Matrix& m, std::array<uint32_t, 3> by) {
    Put(copy, kIn, m);
    for (uint32_t k = 0; k < 3; ++k) copy.Write<uint32_t>(kArg + 4 * k, by[k]);
    RowsW(copy, set);
    race::Call(copy, &__imp__sub_820B0D68, {kOut, kIn, kArg});
    return Read(copy, kOut);
}

}  // namespace

// Only x and z of the point are used; the height comes from the title's zero.
Matrix PlacementMarker(const GuestImage& image, ConstantSet set, std::array<float, 4> p) {
    GuestImage copy = image.Clone();
    return Translate(copy, set, MarkerScale(set), {F(p[0]), K(sm::words::kZero, set), F(p[2])});
}

// The order matters: scale, then the turn, then the product with the vehicle's matrix on the
// right. Word 13, the y of the translation row, is replaced first so that the marker ignores the
// car's height.
Matrix CarMarker(const GuestImage& image, ConstantSet set, uint32_t vehicle) {
    GuestImage copy = image.Clone();
    const Matrix turned = Turn(copy, set, MarkerScale(set), kCarTurn);
    Matrix vm = Read(copy, vehicle + mm::race::kVehicleMatrix);
    vm[13] = K(sm::words::kZero, set);
    Put(copy, kIn, turned);
    Put(copy, kSecond, vm);
    RowsW(copy, set);
    race::Call(copy, &__imp__sub_8209BD50, {kOut, kIn, kSecond});
    return Read(copy, kOut);
}

// The angle is the atan2 of the direction, y in f1 and x in f2. These are float registers, so the
// context is filled by hand here.
Matrix RouteMarker(const GuestImage& image, ConstantSet set, const RoutePoint& point) {
    GuestImage copy = image.Clone();
    PPCContext ctx = MakeContext();
    ctx.f1 = point.dir_y;
    ctx.f2 = point.dir_x;
    ctx.lr = race::kReturnAddress;
    __imp__sub_825A8770(ctx, copy.base());
    // Narrowed to a single, since the turn reads its angle from memory. The offset 0x40 is clear
    // of the three words Translate writes at kArg.
    copy.Write<uint32_t>(kArg + 0x40, F(static_cast<float>(ctx.f1)));
    const Matrix turned = Turn(copy, set, MarkerScale(set), kArg + 0x40);
    return Translate(copy, set, turned, {F(point.x), K(sm::words::kZero, set), F(point.z)});
}

// Lists the expected triangles in the order of the shape's table, seven for shape A and twenty-two
// for shape B, so a comparison also checks the recording order.
std::vector<Triangle> Shape(ConstantSet set, bool shape_b, const Matrix& matrix, const Colour& colour, uint32_t pass) {
    std::vector<Triangle> out;
    const auto emit = [&](const second::Triangle& t, uint32_t lr) {
        Triangle r;
        r.lr = lr;
        r.pass = pass;
        r.key = 104;
        for (uint32_t k = 0; k < 16; ++k) r.batch[k] = matrix[k];
        r.batch[16] = 0;
        r.batch[17] = 0;
        r.batch[18] = 2;
        r.batch[19] = 0;  // +76: no word of the batch (the fake clears it)
        // Vertex p fills words 20 + 4p to 23 + 4p and its colour words 32 + 4p to 35 + 4p; for p =
        // 2 that is 28 to 31 and 40 to 43, the end of the batch.
        for (uint32_t p = 0; p < 3; ++p) {
            r.batch[20 + 4 * p + 0] = K(t.points[p].x, set);
            r.batch[20 + 4 * p + 1] = K(second::kZ, set);
            r.batch[20 + 4 * p + 2] = K(t.points[p].z, set);
            r.batch[20 + 4 * p + 3] = K(second::kOne, set);
            for (uint32_t c = 0; c < 4; ++c) r.batch[32 + 4 * p + c] = t.marker_colour ? colour[c] : second::kBlack[c];
        }
        out.push_back(r);
    };
    // Each shape records from its own call site, so the return address tells which one was drawn.
    if (shape_b) {
        for (const auto& t : second::kShapeB) emit(t, mm::sites::kShapeBRecord);
    } else {
        for (const auto& t : second::kShapeA) emit(t, mm::sites::kShapeARecord);
    }
    return out;
}

// The index must be 0 to 4. A racer answered with -1 gets no marker, so it has no colour to look
// up.
Colour MarkerColour(int32_t m) {
    static constexpr Colour kTable[5] = {
        {255, 241, 0, 255}, {255, 66, 23, 255}, {0, 255, 255, 255}, {255, 80, 255, 255}, {34, 172, 54, 255}};
    return kTable[m];
}

}  // namespace host

}  // namespace test_support::minimap_world
