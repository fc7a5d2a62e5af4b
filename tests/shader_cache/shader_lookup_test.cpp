// The draws' shader lookup table and the reports around shader lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/shader_cache/shader_lookup_table.h"
#include "graphics/shader_cache/shader_reports.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

using native::ShaderLookup;
using native::ShaderLookupFields;
using native::ShaderLookupKey;
using native::ShaderLookups;
using native::ShaderLookupTable;
using native::TranslatedShader;

// Distinct n give distinct keys, because the object and microcode addresses both step with n: n =
// 2 gives object 0x40000200 and microcode 0x2000. The size is the same for all of them, so a table
// that compared sizes alone would mix them up.
ShaderLookupKey KeyOf(uint32_t n) {
    return native::MakeShaderLookupKey(ShaderLookupFields{.vertex_object = 0x40000000 + 0x100 * n,
                                                          .vertex_microcode = 0x1000 * n,
                                                          .vertex_size = 64});
}

// Distinct lookups told apart by their hashes.
ShaderLookup LookupOf(uint64_t n) {
    // The shader pointers keep their defaults. That is enough for the table tests, which compare
    // the hash alone, but ShaderLookupsTest has to set the pointers because they decide whether a
    // lookup is kept.
    ShaderLookup lookup;
    lookup.vertex_hash = n;
    return lookup;
}

// Word 10 is derived from the primitive type, not a copy of it: type 1 gives 1, type 8 gives 2 and
// type 4 gives 0. Two draws that differ in a type with equal flags therefore share a key. The
// twelfth word has no field behind it and is 0 here.
TEST(ShaderLookupKey, HoldsTheFieldsInOrderWithThePrimitiveFlags) {
    const ShaderLookupFields fields{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1};
    EXPECT_EQ(native::MakeShaderLookupKey(fields).words,
              (std::array<uint32_t, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0}));
    ShaderLookupFields rectangles = fields;
    rectangles.primitive_type = 8;
    EXPECT_EQ(native::MakeShaderLookupKey(rectangles).words[10], 2u);
    ShaderLookupFields triangles = fields;
    triangles.primitive_type = 4;
    EXPECT_EQ(native::MakeShaderLookupKey(triangles).words[10], 0u);
}

TEST(ShaderLookupTable, TheFirstAddMakes1024SlotsAndThe513thGrowsThemTo2048) {
    ShaderLookupTable table;
    // A search before the first Add has no slots to look through. It must answer null and leave
    // the slot count at 0.
    EXPECT_EQ(table.Find(KeyOf(0)), nullptr);
    EXPECT_EQ(table.slot_count(), 0u);
    table.Add(KeyOf(0), LookupOf(0));
    EXPECT_EQ(table.slot_count(), 1024u);
    // Together with key 0 this makes 512 entries, half of 1024. The counts checked here fit a
    // table kept at most half full: the 513th entry doubles it to 2048, and somewhere on the way
    // to 1500 it doubles again to 4096.
    for (uint32_t n = 1; n < 512; ++n) table.Add(KeyOf(n), LookupOf(n));
    EXPECT_EQ(table.count(), 512u);
    EXPECT_EQ(table.slot_count(), 1024u) << "the 512th entry fits";
    table.Add(KeyOf(512), LookupOf(512));
    EXPECT_EQ(table.slot_count(), 2048u);
    for (uint32_t n = 513; n < 1500; ++n) table.Add(KeyOf(n), LookupOf(n));
    EXPECT_EQ(table.slot_count(), 4096u);
    // Both growths lie behind these searches, so an entry lost or mixed up while moving to the
    // larger slot array shows here by its number.
    for (uint32_t n = 0; n < 1500; ++n) {
        const ShaderLookup* found = table.Find(KeyOf(n));
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(found->vertex_hash, n);
    }
    EXPECT_EQ(table.Find(KeyOf(1500)), nullptr);
}

TEST(ShaderLookupTable, KeysOfOneHomeSlotProbeOnAndWrap) {
    // Keys gathered by their home slot among 1024, the last slot's first.
    std::vector<ShaderLookupKey> last_slot;
    // The search runs until three keys share slot 1023. It asks with 1024 slots because that is
    // the size the first Add gives the table; with another slot count the same keys could have
    // other home slots.
    for (uint32_t n = 0; last_slot.size() < 3; ++n) {
        if (ShaderLookupTable::SlotIndex(KeyOf(n), 1024) == 1023) last_slot.push_back(KeyOf(n));
    }
    ShaderLookupTable table;
    // The first key can take slot 1023 itself. The other two find it occupied, and as no slot
    // follows it, probing on has to continue from the start of the array. The index stored as the
    // hash tells the three entries apart.
    for (uint64_t i = 0; i < last_slot.size(); ++i) table.Add(last_slot[i], LookupOf(i));
    for (uint64_t i = 0; i < last_slot.size(); ++i) EXPECT_EQ(table.Find(last_slot[i])->vertex_hash, i);
}

// Runs draws through ShaderLookups and counts how often the lookup had to be computed. A draw
// answered from what was kept leaves computed_ as it was, so the counter separates hits from
// misses where the returned lookup alone might not.
class ShaderLookupsTest : public testing::Test {
protected:
    // A lookup with both shaders, or one whose vertex or pixel is missing.
    ShaderLookup Found(uint64_t n, bool vertex = true, bool pixel = true) {
        // The pointers lead to the fixture's own shaders. These are declared before lookups_ and
        // so outlive it, which keeps the pointers in kept lookups valid for the whole test.
        ShaderLookup lookup = LookupOf(n);
        lookup.vertex = vertex ? &vertex_ : nullptr;
        lookup.pixel = pixel ? &pixel_ : nullptr;
        return lookup;
    }
    ShaderLookup Draw(const ShaderLookupKey& key, const ShaderLookup& computed, bool has_pixel = true) {
        // The callable stands for the costly lookup and runs when nothing kept answers the key.
        // Whatever is passed as computed is ignored on a hit.
        return lookups_.Lookup(key, has_pixel, [&] {
            ++computed_;
            return computed;
        });
    }
    TranslatedShader vertex_, pixel_;
    ShaderLookups lookups_;
    int computed_ = 0;
};

// The value 99 would come back if a repeated key were computed again. The second draw repeats the
// key just used. The fourth returns to key 1 after key 2 has replaced it as the last draw, so the
// answer has to come from the table. Two computations and two entries remain for four draws.
TEST_F(ShaderLookupsTest, ARepeatedDrawTakesTheLastLookupAndAnEarlierOneTheTable) {
    EXPECT_EQ(Draw(KeyOf(1), Found(1)).vertex_hash, 1u);
    EXPECT_EQ(Draw(KeyOf(1), Found(99)).vertex_hash, 1u);
    EXPECT_EQ(Draw(KeyOf(2), Found(2)).vertex_hash, 2u);
    EXPECT_EQ(Draw(KeyOf(1), Found(99)).vertex_hash, 1u);
    EXPECT_EQ(computed_, 2);
    EXPECT_EQ(lookups_.table().count(), 2u);
}

// Keeping an incomplete lookup would hide a vertex shader that turns up later. Neither the table
// nor the memory of the last draw may hold it, so two equal draws in a row compute twice.
TEST_F(ShaderLookupsTest, ALookupWithoutItsVertexShaderIsComputedAgainEachTime) {
    Draw(KeyOf(1), Found(1, false));
    Draw(KeyOf(1), Found(1, false));
    EXPECT_EQ(computed_, 2);
    EXPECT_EQ(lookups_.table().count(), 0u);
}

// A null pixel shader has two meanings, told apart by has_pixel. With true the translation is
// still missing and the lookup is not kept; with false there is nothing to wait for.
TEST_F(ShaderLookupsTest, APixelShaderObjectWithoutItsTranslationIsNotKept) {
    Draw(KeyOf(1), Found(1, true, false));
    Draw(KeyOf(1), Found(1, true, false));
    EXPECT_EQ(computed_, 2);
    // Without a pixel shader object the vertex shader alone is complete.
    Draw(KeyOf(2), Found(2, true, false), false);
    // This repeat is a hit: the draw before it raised the count from 2 to 3 and left the single
    // table entry.
    Draw(KeyOf(2), Found(2, true, false), false);
    EXPECT_EQ(computed_, 3);
    EXPECT_EQ(lookups_.table().count(), 1u);
}

// ---- Statistics ----

ShaderLookupFields DrawOf(uint32_t vertex_object) {
    // The pixel side is the same for all draws, so vertex and pixel figures differ in the reports.
    // The microcode address follows the object: 0x40001000 gives 0x5F001000. Sizes are printed in
    // decimal, 0x120 as 288 and 0x80 as 128.
    return ShaderLookupFields{.vertex_object = vertex_object, .vertex_microcode = 0x1F000000 + vertex_object,
                              .vertex_size = 0x120, .patched_for = 7, .bound_declaration = 7,
                              .pixel_object = 0x50000000, .pixel_microcode = 0x1E000000, .pixel_size = 0x80,
                              .program_control = 0x40103, .context_misc = 0x100, .primitive_type = 4};
}

const char kEmptyReport[] =
    "shader lookups: 0.0 draws a frame (0.0 with the patched copy); the same keys as the last draw: vertex 0.0%, "
    "pixel 0.0%, whole lookup 0.0%; seen before: vertex 0.0%, pixel 0.0%, whole lookup 0.0%; stale (seen, microcode "
    "changed): vertex 0 (0 with a patch between), pixel 0 (0 with a patch between); 0 vertex shader patches; keys "
    "this session: vertex 0, pixel 0, whole lookups 0";

TEST(ShaderLookupStatistics, AReportWithoutDrawsPrintsZeros) {
    native::ShaderLookupStatistics statistics;
    // With no draws and no frames, the averages and percentages have nothing to divide by and must
    // still print as 0.0.
    EXPECT_EQ(statistics.Take(0), kEmptyReport);
}

TEST(ShaderLookupStatistics, CountsRepeatsAndKeysWhoseMicrocodeChangedWithoutAPatch) {
    native::ShaderLookupStatistics statistics;
    statistics.CountFrame();
    statistics.CountFrame();
    // After the fields come the patched copy flag, the vertex and pixel microcode hashes and the
    // running number of patches. Four draws over two frames give 2.0, and the one with the copy
    // 0.5. The second draw alone repeats the previous vertex key, 25%; the second and fourth have
    // a vertex key seen before, 50%. The pixel key repeats on all but the first, 75%. The fourth
    // draw's hash changes from A to B at an unchanged patch number, so it is stale without a
    // patch.
    statistics.CountDraw(DrawOf(0x40001000), false, 0xA, 0x99, 5);
    statistics.CountDraw(DrawOf(0x40001000), false, 0xA, 0x99, 5);
    statistics.CountDraw(DrawOf(0x40002000), true, 0x20, 0x99, 5);
    statistics.CountDraw(DrawOf(0x40001000), false, 0xB, 0x99, 5);  // the same key, other microcode
    EXPECT_EQ(statistics.Take(7),
              "shader lookups: 2.0 draws a frame (0.5 with the patched copy); the same keys as the last draw: vertex "
              "25.0%, pixel 75.0%, whole lookup 25.0%; seen before: vertex 50.0%, pixel 75.0%, whole lookup 50.0%; "
              "stale (seen, microcode changed): vertex 1 (0 with a patch between), pixel 0 (0 with a patch between); "
              "7 vertex shader patches; keys this session: vertex 2, pixel 1, whole lookups 2; stale vertex sample "
              "without a patch: object 40001000 microcode 5F001000 size 288 patched for 7 declaration 7 copy 0, hash "
              "000000000000000A then 000000000000000B");

    // The counts and the sample start again; the keys and the last draw's
    // hashes stay for the session.
    statistics.CountDraw(DrawOf(0x40001000), false, 0xC, 0x99, 8);  // changed, with a patch between
    // Patches are reported as the difference from the last Take, 8 - 7 = 1. No frame was counted
    // since then, yet one draw reads as 1.0 a frame, so zero frames divide like one. The patch
    // number moved from 5 to 8 between the two hashes, which puts the stale key among those with a
    // patch between and leaves no sample to print.
    EXPECT_EQ(statistics.Take(8),
              "shader lookups: 1.0 draws a frame (0.0 with the patched copy); the same keys as the last draw: vertex "
              "100.0%, pixel 100.0%, whole lookup 100.0%; seen before: vertex 100.0%, pixel 100.0%, whole lookup 100.0%; "
              "stale (seen, microcode changed): vertex 1 (1 with a patch between), pixel 0 (0 with a patch between); "
              "1 vertex shader patches; keys this session: vertex 2, pixel 1, whole lookups 2");
}

// The draws carry 7 for both patched_for and bound_declaration, but the pixel sample prints 0 for
// them: they belong to the vertex side and are no part of a pixel key.
TEST(ShaderLookupStatistics, APixelKeyWhoseMicrocodeChangedGivesAPixelSample) {
    native::ShaderLookupStatistics statistics;
    statistics.CountDraw(DrawOf(0x40001000), false, 0xA, 0x98, 0);
    statistics.CountDraw(DrawOf(0x40001000), false, 0xA, 0x99, 0);
    const std::string report = statistics.Take(0);
    EXPECT_NE(report.find("pixel 1 (0 with a patch between)"), std::string::npos) << report;
    EXPECT_NE(report.find("; stale pixel sample without a patch: object 50000000 microcode 1E000000 size 128 patched "
                          "for 0 declaration 0 copy 0, hash 0000000000000098 then 0000000000000099"),
              std::string::npos)
        << report;
}

// ---- Interfaces and declarations ----

TEST(InterfaceReport, ListsParameterGenerationThenInterpolatorsByPixelShaderAndEmpties) {
    native::InterfaceReport report;
    native::ShaderCache::Interface generated{.interpolator_mask = 0x3, .param_gen_interpolator = 1};
    native::ShaderCache::Interface plain{.interpolator_mask = 0x5};
    // Notes for one pixel shader are merged. Generated parameters in interpolators 1 and 15 become
    // bits 1 and 15, 0x8002. The interpolator mask 0x3 noted with 0x40000 is reported in the upper
    // half as 00030000, while 0x5 noted with 0 stays in the lower half. Shader 1 comes before
    // shader 2 in the interpolator list although it was noted last.
    report.Note(0x2, generated, 0x40000);
    report.Note(0x2, {.interpolator_mask = 0x3, .param_gen_interpolator = 15}, 0x40000);
    report.Note(0x1, plain, 0);
    EXPECT_EQ(report.Take(),
              " ps 0000000000000002 param gen in 8002; ps 0000000000000001 interpolators 00000005; ps "
              "0000000000000002 interpolators 00030000;");
    EXPECT_EQ(report.Take(), "");
}

TEST(DeclarationLines, KeepsSixLinesBetweenReports) {
    native::DeclarationLines lines;
    const native::DeclarationMismatch mismatch{.vertex_object = 0x40001000,
                                               .patched_for = 7,
                                               .vertex_hash = 0xABC,
                                               .bound_declaration = 0x40009000,
                                               .bound_id = 9,
                                               .this_draw_patched = false,
                                               .last_patch_object = 0x40001000,
                                               .last_patch_declaration = 0x40008000,
                                               .last_patch_id = 7};
    // The seventh line finds six waiting and is dropped. Take empties the list, which makes room
    // again, as the single Add at the end shows.
    for (int i = 0; i < 7; ++i) lines.Add(mismatch);
    const std::vector<std::string> taken = lines.Take();
    ASSERT_EQ(taken.size(), 6u);
    EXPECT_EQ(taken[0],
              "vs object 40001000 patched for 7 (0000000000000ABC), bound declaration 40009000 id 9; this draw patched "
              "false; last patch: object 40001000 declaration 40008000 id 7");
    EXPECT_TRUE(lines.Take().empty());
    lines.Add(mismatch);
    EXPECT_EQ(lines.Take().size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test
