// The kind-0 body object: its completions in both families (a stray
// handle, package 1, package 0 with the paint, the second pair and the
// entries, the skeleton's node scan and points), the readiness tests over
// every state, the package entry hook, the members' reset, release and
// destruction, and the body requests with their refusals, against the
// fixture's host models on both constant sets.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "body_world.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "support/scoped_switch.h"
#include "dynamic_textures/paint_model.h"
#include "records/dynamic_texture.h"
#include "support/title_constants.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::body_world;
namespace body = ::pool_a::body;
namespace rb = scene_core::resource_block;
using test_support::LoggedCall;

// The tests that check constants loop over both sets and read the expected values back from the
// loaded image or through TitleK, so a constant taken from the wrong address can't pass just
// because its usual value happens to match.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// One row per completion variant. The mode goes to BodyWorld and must agree with the callback. The
// race flag picks the expected entry names, and also whether the package is loaded from the
// completion's data argument or from the buffer address kept in the object.
struct FamilyCase {
    const char* name;
    uint32_t mode;
    uint32_t callback;
    bool race;
};
constexpr FamilyCase kFamilies[] = {
    {"front end", 0, body::fn::kOnBodyLoaded, false},
    {"race", 1, body::fn::kOnBodyLoadedRace, true},
};

// The three handles differ because the completion finds its block by handle; two equal ones would
// make it unclear which block a test completes.
constexpr uint32_t kHandle0 = 0x201, kHandle1 = 0x202, kSkeletonHandle = 0x203;
// Page addresses differ from each other and from the kData values the package tests pass in, so a
// logged address shows which source was used.
constexpr uint32_t kPages0 = 0x50100000u, kPages1 = 0x50200000u, kSkeletonPages = 0x50300000u;

// The object's three blocks requested: handles, buffers, states 2.
void Requested(BodyWorld& b) {
    // All three blocks start as kReading. The block a completion handles ends as kUsed, so one
    // still reading afterwards is known to have been left alone.
    b.Block(body::PackageBlock(0), kHandle0, rb::kReading);
    b.Block(body::PackageBlock(1), kHandle1, rb::kReading);
    b.Block(body::kSkeletonBlock, kSkeletonHandle, rb::kReading);
    b.Put(body::PackageBuffer(0), kPages0);
    b.Put(body::PackageBuffer(1), kPages1);
    b.Put(body::kSkeletonBuffer, kSkeletonPages);
}

TEST(PoolABody, AStrayHandleChangesOnlyTheNameBuffer) {
    for (const ConstantSet set : kSets) {
        for (const FamilyCase& f : kFamilies) {
            SCOPED_TRACE(f.name);
            BodyWorld b(set, f.mode);
            Requested(b);
            // Snapshot of the whole object, word by word. Comparing it in full after the call
            // catches a stray write to a field that no other expectation names.
            std::vector<uint32_t> before(body::kObjectSize / 4);
            for (uint32_t k = 0; k < before.size(); ++k) before[k] = b.Word(4 * k);
            const PPCContext out = b.Complete(f.callback, kStrayHandle, kPages0);
            for (uint32_t k = 0; k < before.size(); ++k) ASSERT_EQ(b.Word(4 * k), before[k]) << "+" << 4 * k;
            // The name is built and printed even though no block matches the handle, and that
            // print is the only logged call: no load, bind, draw or pose.
            ASSERT_EQ(b.log().Calls().size(), 1u);
            const LoggedCall& print = b.log().Calls()[0];
            EXPECT_EQ(print.callee, callee::kPrint);
            // The stack grows downwards. After the return r1 is back at the caller's value, above
            // the buffer, while r1 at the time of the print is the bottom of the completion's
            // frame, below it. An address between the two is therefore a stack local and not a
            // field of the object.
            EXPECT_LT(print.r[0], out.r1);  // the buffer lies in the completion's own frame
            EXPECT_GT(print.r[0], print.r1);
            EXPECT_EQ(b.printed, std::vector<std::string>{BodyWorld::TextureName(kModel, f.race)});
            // Pages passed along with an unknown handle are not freed, although here they are the
            // very address package 0 holds.
            EXPECT_TRUE(b.w.archive.Freed().empty());
        }
    }
}

TEST(PoolABody, PackageOneIsLoadedBoundAndMarkedAndNothingElse) {
    for (const FamilyCase& f : kFamilies) {
        SCOPED_TRACE(f.name);
        BodyWorld b(ConstantSet::kScrambled, f.mode);
        Requested(b);
        // Painting is requested on purpose: without it, the missing draw call further down would
        // prove nothing about package 1.
        b.Put(body::kPaintTexture, body::kPaintWanted);
        // Deliberately unequal to kPages1. The front end completion must ignore this argument and
        // load from its stored buffer, and the race one must load from the argument.
        constexpr uint32_t kData = 0x4A100000u;
        b.Complete(f.callback, kHandle1, kData);
        const auto loads = b.CallsTo(callee::kPackageLoad);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].r[0], b.object + body::Package(1));
        EXPECT_EQ(loads[0].r[1], f.race ? kData : kPages1);
        const auto binds = b.CallsTo(kVectorBind);
        ASSERT_EQ(binds.size(), 1u);
        EXPECT_EQ(binds[0].r[0], b.object + body::Vector(1));
        EXPECT_EQ(binds[0].r[1], 0u);
        EXPECT_EQ(binds[0].r[2], b.object + body::Package(1));
        EXPECT_EQ(b.Word(body::PackageState(1)), rb::kUsed);
        // The buffer field is cleared in both families, but the pages are freed only by the front
        // end completion. The race completion just drops the address.
        EXPECT_EQ(b.Word(body::PackageBuffer(1)), 0u);
        EXPECT_EQ(b.w.archive.Freed(), f.race ? std::vector<uint32_t>{} : std::vector<uint32_t>{kPages1});
        EXPECT_TRUE(b.CallsTo(callee::kDrawImage).empty());
        EXPECT_TRUE(b.CallsTo(callee::kTextureUpdate).empty());
        // The entry indexes still hold the "not found" value, since only package 0's completion
        // searches for entries.
        for (uint32_t i = 0; i < body::kEntryIndexCount; ++i) EXPECT_EQ(b.Word(body::kEntryIndexes + 4 * i), 0xFFFFFFFFu);
        EXPECT_EQ(b.Word(body::PackageState(0)), rb::kReading);
        EXPECT_EQ(b.Word(body::kSkeletonState), rb::kReading);
    }
}

// Package 0: the paint (when code 15 asks), the second pair's update with
// the twelve codes, the base and five variant entries, the state last.
TEST(PoolABody, PackageZeroPaintsUpdatesFindsItsEntriesThenPublishes) {
    for (const ConstantSet set : kSets) {
        for (const FamilyCase& f : kFamilies) {
            SCOPED_TRACE(f.name);
            BodyWorld b(set, f.mode);
            Requested(b);
            b.Put(body::kPaintTexture, body::kPaintWanted);
            // Variant 4 is absent; the base and variant 2 are found twice
            // (the first counts).
            b.package.entries = {"other", BodyWorld::VariantName(kModel, f.race, 2), BodyWorld::TextureName(kModel, f.race),
                                 BodyWorld::VariantName(kModel, f.race, 1), BodyWorld::VariantName(kModel, f.race, 5),
                                 BodyWorld::VariantName(kModel, f.race, 3), BodyWorld::TextureName(kModel, f.race),
                                 BodyWorld::VariantName(kModel, f.race, 2), BodyWorld::TextureName(kModel, !f.race)};
            std::vector<uint32_t> states_seen;
            // Reads the state of package 0 at the moment a fake is called, not after the
            // completion has returned. This is what makes the order of work and publication
            // observable.
            auto note_state = [&](PPCContext&, uint8_t*) { states_seen.push_back(b.Word(body::PackageState(0))); };
            // The trailing list names the stack offsets to record with the call: arguments that no
            // longer fit in registers lie there, relative to r1.
            b.w.s.fakes.BindBody(callee::kTextureUpdate,
                                 b.log().Recording(callee::kTextureUpdate, note_state, {80, 84, 88, 92}));
            b.w.s.fakes.BindBody(callee::kDrawImage,
                                 b.log().Recording(callee::kDrawImage, note_state, {96, 100, 104, 108, 116, 132, 140}));
            constexpr uint32_t kData = 0x4A100000u;
            b.Complete(f.callback, kHandle0, kData);

            EXPECT_EQ(b.CallsTo(callee::kPackageLoad).at(0).r[1], f.race ? kData : kPages0);
            const auto draws = b.CallsTo(callee::kDrawImage);
            ASSERT_EQ(draws.size(), 1u);
            const LoggedCall& d = draws[0];
            // Taken as a raw word, because the stack arguments are compared bit for bit. The
            // floating-point register holds a double, so the single-precision zero is widened
            // before its bits are compared.
            const uint32_t one = b.w.Word(body::kOne);
            EXPECT_EQ(d.r[0], body::kPaintRectangle);
            EXPECT_EQ(d.r[1], 0u);
            EXPECT_EQ(d.f[0], std::bit_cast<uint64_t>(static_cast<double>(b.Float(body::kZero))));
            const std::vector<std::pair<uint32_t, uint32_t>> stack{{96, one},           {100, one},
                                                                   {104, one},          {108, one},
                                                                   {116, kPaintPixels}, {132, kComposedData},
                                                                   {140, kSecondData}};
            EXPECT_EQ(d.stack, stack);
            const auto updates = b.CallsTo(callee::kTextureUpdate);
            ASSERT_EQ(updates.size(), 1u);
            const LoggedCall& u = updates[0];
            // Index 0 of the log is r3, so these four are r3 to r6 and carry the four words of the
            // second texture pair.
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u.r[i], b.object + body::kTexturePair2 + 4 * i) << i;
            // Code n has the value 0x100 + 3n. Two codes share one 64-bit register, and the low
            // word is the odd one: 0x103, 0x109, 0x10F and 0x115 in r7 to r10. The stack continues
            // with code 8, which is 0x118.
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u.r[4 + i], 0x100u + 3 * (2 * i + 1)) << "low word of r" << 7 + i;
            const std::vector<std::pair<uint32_t, uint32_t>> codes{{80, 0x118}, {84, 0x11B}, {88, 0x11E}, {92, 0x121}};
            EXPECT_EQ(u.stack, codes);
            // One note from the draw and one from the update. Both must still see kReading,
            // because a reader that finds kUsed takes the package as ready.
            EXPECT_EQ(states_seen, (std::vector<uint32_t>{rb::kReading, rb::kReading}));
            // The descriptor by value: the scene's paint header copied into
            // the first descriptor, its first 8 bytes in r5.
            EXPECT_EQ(d.r[2], 0xD0000004u);

            // Slot 0 is the base, slots 1 to 5 the variants. The base sits at 2 and 6 and gives 2;
            // variant 2 sits at 1 and 7 and gives 1. Variant 4 is absent and stays 0xFFFFFFFF. The
            // other family's base name at index 8 must not match.
            const std::vector<uint32_t> want{2, 3, 1, 5, 0xFFFFFFFFu, 4};
            for (uint32_t i = 0; i < body::kEntryIndexCount; ++i)
                EXPECT_EQ(b.Word(body::kEntryIndexes + 4 * i), want[i]) << i;
            // A name is formed for each slot in slot order, including variant 4, which has no
            // entry.
            std::vector<std::string> names{BodyWorld::TextureName(kModel, f.race)};
            for (uint32_t v = 1; v <= 5; ++v) names.push_back(BodyWorld::VariantName(kModel, f.race, v));
            EXPECT_EQ(b.printed, names);
            EXPECT_EQ(b.Word(body::PackageState(0)), rb::kUsed);
            EXPECT_EQ(b.Word(body::PackageBuffer(0)), 0u);
            EXPECT_EQ(b.w.archive.Freed(), f.race ? std::vector<uint32_t>{} : std::vector<uint32_t>{kPages0});
        }
    }
}

TEST(PoolABody, WithoutTheCodeOrWithoutATextureNothingIsPainted) {
    // Two separate reasons not to paint: a code other than the wanted one with a texture present,
    // then the wanted code with the second word of the first texture pair zero. The second pair's
    // update and the publication must happen either way.
    for (const bool texture : {true, false}) {
        BodyWorld b;
        Requested(b);
        b.Put(body::kPaintTexture, texture ? 2 : body::kPaintWanted);  // code 15 other than 1, or no texture
        if (!texture) b.Put(body::kTexturePair1 + 4, 0);
        b.Complete(body::fn::kOnBodyLoaded, kHandle0);
        EXPECT_TRUE(b.CallsTo(callee::kDrawImage).empty());
        EXPECT_EQ(b.CallsTo(callee::kTextureUpdate).size(), 1u);
        EXPECT_EQ(b.Word(body::PackageState(0)), rb::kUsed);
    }
}

// With the linker's symbol wrapping, the __real_ name reaches the actual definition rather than
// its replacement. The recorder below calls it, so the draw is both logged and carried out.
extern "C" void __real_sub_820EE638(PPCContext& ctx, uint8_t* base);

// The paint through the built painter: the composed texture afterwards is
// the painter model's draw of the scene's paint image into rectangle 8.
TEST(PoolABody, ThePaintIsTheBuiltPaintersDrawOfTheScenesPaint) {
    namespace pm = dynamic_textures_test::paint_model;
    for (const ConstantSet set : kSets) {
        BodyWorld b(set);
        Requested(b);
        b.Put(body::kPaintTexture, body::kPaintWanted);
        b.w.s.fakes.BindBody(callee::kDrawImage, b.log().Recording(callee::kDrawImage, [](PPCContext& ctx, uint8_t* base) {
            __real_sub_820EE638(ctx, base);
        }));
        const pm::Rectangle rect{40, 20, 72, 52};
        // The rectangle is written into the table row that the completion's index selects. These
        // four words must equal the model's rect, or the two draws cover different areas.
        const uint32_t entry = dynamic_texture_k::kRectangles + texture_paint::kEntrySize * body::kPaintRectangle;
        b.w.Put(entry + 0, 40);
        b.w.Put(entry + 4, 20);
        b.w.Put(entry + 8, 72);
        b.w.Put(entry + 12, 52);
        pm::Image source{8, 6, 8, {}};
        // Each fifth pixel has 0x80 in its top byte and the others 0xFF, so two different weights
        // are exercised. The lower part can't spill into that byte: the largest value is 47 *
        // 0x030507 = 0x8DEC49.
        for (uint32_t i = 0; i < 48; ++i) source.pixels.push_back((i % 5 == 0 ? 0x80000000u : 0xFF000000u) | (i * 0x030507u));
        for (uint32_t i = 0; i < 48; ++i) b.w.Put(kPaintPixels + 4 * i, source.pixels[i]);
        // Clears the 20 header bytes first; the two 16-bit writes that follow would otherwise
        // leave whatever the fixture put in the neighbouring fields.
        for (uint32_t k = 0; k < 20; k += 4) b.w.Put(kScene + 992 + k, 0);
        b.w.s.image.Write<uint16_t>(kScene + 992 + tga_header::kWidth, 8);
        b.w.s.image.Write<uint16_t>(kScene + 992 + tga_header::kHeight, 6);
        pm::Image composed{static_cast<int32_t>(kTextureWidth), static_cast<int32_t>(kTextureHeight),
                           static_cast<int32_t>(kTextureWidth), {}};
        for (uint32_t i = 0; i < kTextureWidth * kTextureHeight; ++i) {
            // A background that differs from pixel to pixel, written to the model and to memory
            // alike, so that a shifted or misplaced draw shows up.
            composed.pixels.push_back(0x10203040u + 7 * i);
            b.w.Put(kComposedData + 4 * i, composed.pixels.back());
        }
        b.Complete(body::fn::kOnBodyLoaded, kHandle0);
        ASSERT_EQ(b.CallsTo(callee::kDrawImage).size(), 1u);
        const pm::Constants k{test_support::physics::TitleK(dynamic_texture_k::kCentre, set),
                              test_support::physics::TitleK(dynamic_texture_k::kZero, set),
                              test_support::physics::TitleK(dynamic_texture_k::kWeightScale, set)};
        const float c0 = test_support::physics::TitleK(body::kZero, set);
        const float c1 = test_support::physics::TitleK(body::kOne, set);
        const std::vector<uint32_t> before = composed.pixels;
        pm::DrawImage(composed, rect, source, false, c0, {c0, c0}, {c1, c1}, k);
        // Guards against an empty comparison: if the model's draw changed nothing, a completion
        // that never painted would pass the loop below.
        ASSERT_NE(composed.pixels, before);
        // Covers the whole texture and not just the rectangle, so pixels written outside it fail
        // too.
        for (uint32_t i = 0; i < kTextureWidth * kTextureHeight; ++i)
            ASSERT_EQ(b.w.Word(kComposedData + 4 * i), composed.pixels[i]) << i % kTextureWidth << "," << i / kTextureWidth;
    }
}

// The skeleton's completion over node lists.
struct SkeletonCase {
    const char* name;
    // The position in this list is the node's index, which selects its matrix in the fixture.
    std::vector<std::string> nodes;
};
class PoolABodySkeleton : public ::testing::TestWithParam<SkeletonCase> {};

TEST_P(PoolABodySkeleton, CopiesTheNamedNodesAndTurnsTheirPoints) {
    const std::vector<std::string>& nodes = GetParam().nodes;
    for (const ConstantSet set : kSets) {
        for (const FamilyCase& f : kFamilies) {
            SCOPED_TRACE(f.name);
            BodyWorld b(set, f.mode);
            Requested(b);
            b.skeleton.nodes = nodes;
            b.Complete(f.callback, kSkeletonHandle, kSkeletonPages);
            // The pose calls, in order, on the skeleton.
            const uint32_t skeleton = b.object + body::kSkeleton;
            const auto allocs = b.CallsTo(callee::kAllocNodeMatrices);
            ASSERT_EQ(allocs.size(), 1u);
            EXPECT_EQ(allocs[0].r[0], skeleton);
            EXPECT_EQ(allocs[0].r[1], kSkeletonPages);
            EXPECT_EQ(allocs[0].r[2], 0u);
            std::vector<uint32_t> order;
            // Keeps only calls whose first argument is the skeleton, which leaves out the name
            // print. The matrices must be built, posed and updated before the scan copies them.
            for (const LoggedCall& c : b.log().Calls())
                if (c.r[0] == skeleton) order.push_back(c.callee);
            EXPECT_EQ(order, (std::vector<uint32_t>{callee::kAllocNodeMatrices, callee::kBuildNodeMatrices,
                                                    callee::kPoseBones, callee::kUpdateMatrices, callee::kNodeCount}));
            EXPECT_EQ(b.Word(body::kSkeletonState), rb::kUsed);

            // The model: the last node of each name, the match count.
            int last[body::kNamedNodes];
            // Counts matches, not distinct names: a name that occurs twice adds two. The last
            // index wins, as a later copy overwrites an earlier one.
            uint32_t matches = 0;
            for (uint32_t t = 0; t < body::kNamedNodes; ++t) {
                last[t] = -1;
                for (uint32_t i = 0; i < nodes.size(); ++i)
                    if (nodes[i] == kNodeNames[t]) {
                        last[t] = static_cast<int>(i);
                        ++matches;
                    }
            }
            const PointModel model(b.w.s.image);
            const uint32_t one = b.w.Word(body::kOne), zero = b.w.Word(body::kZero);
            // The first four names and the next two have their copies and points in separate
            // arrays of the object, so index 4 maps to late slot 0.
            auto copy_of = [&](uint32_t t) { return t < 4 ? body::NodeCopy(t) : body::LateCopy(t - 4); };
            auto point_of = [&](uint32_t t) { return t < 4 ? body::NodePoint(t) : body::LatePoint(t - 4); };
            for (uint32_t t = 0; t < 6; ++t) {
                SCOPED_TRACE(kNodeNames[t]);
                for (uint32_t k = 0; k < 16; ++k) {
                    // A name that was not found leaves the identity matrix: elements 0, 5, 10 and
                    // 15 are 1.0f (0x3F800000), the rest zero.
                    const uint32_t want = last[t] < 0 ? (k % 5 == 0 ? 0x3F800000u : 0u)
                                                      : b.w.Word(b.NodeMatrix(static_cast<uint32_t>(last[t])) + 4 * k);
                    ASSERT_EQ(b.Word(copy_of(t) + 4 * k), want) << k;
                }
                // The first four points are always turned, from the identity copy if need be. The
                // other two are turned only when the match count is exactly seven; their matrices
                // are copied regardless.
                const bool turned = t < 4 || matches == body::kNamedNodes;
                std::array<uint32_t, 4> want{zero, zero, zero, one};
                if (turned) {
                    want = model.Point(b.object + copy_of(t));
                    // A turned point has its fourth component overwritten with zero, while one at
                    // rest keeps (0, 0, 0, 1). Node 7's point, checked below, keeps the fourth
                    // component the model gives.
                    want[3] = zero;
                }
                for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(b.Word(point_of(t) + 4 * c), want[c]) << c;
            }
            // For the seventh name the object stores the address of the matrix itself, not a copy,
            // and zero when the node is absent. Its point depends on that address alone and not on
            // the match count.
            const uint32_t node7 = last[6] < 0 ? 0u : b.NodeMatrix(static_cast<uint32_t>(last[6]));
            EXPECT_EQ(b.Word(body::kNode7Matrix), node7);
            const std::array<uint32_t, 4> want7 = node7 == 0 ? std::array<uint32_t, 4>{zero, zero, zero, one}
                                                             : model.Point(node7);
            for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(b.Word(body::kNode7Point + 4 * c), want7[c]) << c;
            // Nothing of the packages.
            EXPECT_TRUE(b.CallsTo(callee::kPackageLoad).empty());
            EXPECT_EQ(b.Word(body::PackageState(0)), rb::kReading);
        }
    }
}

// The duplicates pin down the count rule. In ANameTwice, pivot_b is missing but hub_fl counts
// twice, which makes seven, so both late points are turned. In AllSevenWithOneTwice there are
// eight matches, so they stay at rest. NamesMustMatchWhole has one match, mount: a longer, a
// shorter, a capitalised and a space-padded name all fail.
INSTANTIATE_TEST_SUITE_P(
    NodeLists, PoolABodySkeleton,
    ::testing::Values(
        SkeletonCase{"AllSevenAmongOthers", {"root", "hub_rr", "pivot_b", "hub_fl", "x", "mount", "hub_fr", "pivot_a", "hub_rl"}},
        SkeletonCase{"OneNameMissingKeepsNodesFiveAndSixAtRest", {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "mount"}},
        SkeletonCase{"NodeSevenMissing", {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "pivot_b"}},
        SkeletonCase{"ANameTwiceCountsTwiceAndTheLaterWins",
                     {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "hub_fl", "mount"}},
        SkeletonCase{"AllSevenWithOneTwice", {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "pivot_b", "mount", "hub_rr"}},
        SkeletonCase{"NamesMustMatchWhole", {"hub_fl2", "hub_f", "Hub_fr", "pivot_a ", "mount"}},
        SkeletonCase{"NoNodes", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// BodiesLoaded over every state of the three blocks; IsLoaded answers it in
// families 0 and 1 only.
TEST(PoolABody, ReadinessOverEveryStateAndFamily) {
    BodyWorld b;
    // 0xFFFFFFFF is included because a signed comparison with 1 would let it through as -1.
    for (const uint32_t family : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        b.w.SetMode(family);
        for (uint32_t s0 = 0; s0 < 4; ++s0)
            for (uint32_t s1 = 0; s1 < 4; ++s1)
                for (uint32_t sk = 0; sk < 4; ++sk) {
                    b.Put(body::PackageState(0), s0);
                    b.Put(body::PackageState(1), s1);
                    b.Put(body::kSkeletonState, sk);
                    // Only state 2, a read in progress, holds readiness back. A block in state 0
                    // counts as loaded, so the answer doesn't prove that data is present.
                    const uint32_t loaded = (s0 != 2 && s1 != 2 && sk != 2) ? 1 : 0;
                    ASSERT_EQ(b.Run(body::fn::kBodiesLoaded).r3, loaded) << s0 << s1 << sk;
                    ASSERT_EQ(b.Run(body::fn::kIsLoaded).r3, family <= 1 ? loaded : 0u) << family << s0 << s1 << sk;
                }
    }
}

// Hidden from the debugging aids, the readiness draw step does not run and
// leaves r3 as the caller set it.
TEST(PoolABody, AHiddenReadinessStepLeavesR3) {
    BodyWorld b;
    // With a block still reading the normal answer is 0, while r3 enters as the object's address.
    // The two outcomes can't be confused.
    b.Put(body::PackageState(0), rb::kReading);
    debug::ResetDrawStepsForTesting();
    {
        // The switch holds only inside this block. The run after it must answer 0 again, which
        // ties the unchanged r3 to the switch and not to the object's state.
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "8209F8A0,820d4048");
        EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, b.object);
    }
    debug::ResetDrawStepsForTesting();
    EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 0u);
}

TEST(PoolABody, TheHookGivesTheVariantsEntryData) {
    struct Case {
        uint32_t code;
        // Index stored in the slot chosen by code; -1 stands for an entry that was not found. It
        // is not stored when the code is outside the six slots.
        int32_t entry;
        uint32_t want;  // 0: none
    };
    // First row traced: slot 0 holds index 3, table row 3 holds offset 0x300, and the result is
    // kPackageData + 0x300. Code 6 is the first one past the slots and gives none, as do the two
    // huge codes.
    const Case cases[] = {
        {0, 3, kPackageData + 0x300}, {5, 1, kPackageData + 0x100}, {2, -1, 0},
        {6, 0, 0},                    {0xFFFFFFFFu, 0, 0},          {0x40000000u, 0, 0},
    };
    for (const Case& c : cases) {
        BodyWorld b;
        b.package.entries = {"a", "b", "c", "d"};
        // A package made by hand: data address at +0, entry table at +16, entry count at +20.
        // Table rows are 16 bytes with the data offset at +4, here 0x100 times the row.
        b.Put(body::Package(0) + 0, kPackageData);
        b.Put(body::Package(0) + 16, kPackageTable);
        b.Put(body::Package(0) + 20, 4);
        for (uint32_t i = 0; i < 4; ++i) b.w.Put(kPackageTable + 16 * i + 4, 0x100 * i);
        for (uint32_t i = 0; i < body::kEntryIndexCount; ++i) b.Put(body::kEntryIndexes + 4 * i, 0xFFFFFFFFu);
        // The check keeps the test itself from writing outside the index array for the
        // out-of-range codes.
        if (c.code < body::kEntryIndexCount) b.Put(body::kEntryIndexes + 4 * c.code, static_cast<uint32_t>(c.entry));
        b.Put(body::kPackageVariant, c.code);
        EXPECT_EQ(b.Run(body::fn::kSkeletonHook).r3, c.want) << c.code;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
