// The periodic report: the texts of its lines for a window of frames, when
// each line is written, and at the frame's end every 5 seconds what it takes
// and restarts (the passes' statistics, the hand-over counters, the
// renderer's own counters) and what it leaves alone (the GPU memory tally).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_passes.h"
#include "frame_gpu.h"
#include "graphics/flags.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/frame_report.h"
#include "graphics/renderer/renderer.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A window of 5.2 seconds: 300 frames presented and 12 skipped, 312 frames.
native::FrameReport Window() {
    native::FrameReport r;
    r.seconds = 5.2;
    // 300 frames in 5.2 seconds are 57.7, shown as 58 frames/s. Skipped frames count towards the
    // divisor of the per-frame figures, which is 300 + 12 = 312.
    r.presented = 300;
    r.skipped = 12;
    return r;
}

// Starts from Window() so that a case names only the fields it is about, and returns the whole
// report, including the lines that come without being asked for.
std::vector<std::string> LinesOf(const std::function<void(native::FrameReport&)>& set) {
    native::FrameReport r = Window();
    set(r);
    return native::FrameReportLines(r);
}

// ---- The texts of the lines, one case each.

struct LineCase {
    // Becomes the last part of the test's name through the instantiation below, so GoogleTest
    // needs it to be unique in its table and free of spaces and punctuation.
    const char* name;
    std::function<void(native::FrameReport&)> set;
    std::string expected;  // one line of the report
};

class ReportLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReportLineTest, HasTheLine) {
    // Contains with a plain string wants one element equal to the entire text, so a change of a
    // single character fails the case. Other lines and their order don't matter here;
    // EveryLineComesInItsPlace checks those.
    EXPECT_THAT(LinesOf(GetParam().set), Contains(GetParam().expected));
}

// Counts written as a multiple of 312 come out as that multiple in a per-frame figure, because the
// window has 312 frames. Odd values such as 31 or 94 are there to exercise the rounding.
const LineCase kLineCases[] = {
    {"FramesAndDrawsAreDividedByTheWindowsFramesAndTheRateByItsSeconds",
     [](native::FrameReport& r) {
         r.total_commands = 312 * 40;
         r.total_draws = 312 * 25 + 100;  // 25.3 a frame, shown whole
         r.stats.draws.drawn = 312 * 20;
         // Two counters make up the "3 unsupported" in the text: 2 a frame unsupported plus 1 a
         // frame untranslated.
         r.stats.unsupported_draws = 312 * 2;
         r.stats.untranslated_draws = 312;
         // The "3 failed" is a sum as well: one a frame from the reasons in failed, one from the
         // full inline space and one without a reason.
         r.stats.draws.failed[1] = 312;
         r.stats.inline_space_full = 312;
         r.stats.draws.failed_without_reason = 312;
         r.stats.bytes_copied = 312 * 1572864;  // 1.5 MB a frame
         r.stats.mirror.bytes_unchanged = 312 * 104858;
         // Pipelines and shaders are shown as they stand and are not divided by the frames.
         r.stats.pipelines = 17;
         r.stats.shaders = {40, 2, 35};
     },
     "native renderer: 58 frames/s presented, 12 skipped; per frame 40 commands, 25 draws; 20 drawn, 3 unsupported, 3 "
     "failed; 1.5 MB copied a frame (0.1 MB unchanged, not copied); 17 pipelines; shaders translated 40, failed 2, from "
     "the disk cache 35"},
    {"FailedDrawsAreListedByReasonInOrderLeavingOutTheZeroOnes",
     [](native::FrameReport& r) {
         // 624 / 312 gives 2.0, 94 / 312 gives 0.3 and 31 / 312 gives 0.1. The full inline space
         // has a counter of its own outside failed, and its entry follows the numbered reasons.
         r.stats.draws.failed[0] = 624;  // no target
         r.stats.draws.failed[4] = 94;   // constants ring full
         r.stats.inline_space_full = 31;
     },
     "native renderer: failed draws a frame by reason: no target 2.0; constants ring full 0.3; inline vertex space full "
     "0.1;"},
    {"GpuMemorySumsTheCategoriesAndListsTheLiveObjects",
     [](native::FrameReport& r) {
         r.switches.log_gpu_memory = true;
         // The total is the sum over the categories, 3.0 + 1.5 = 4.5 MB. Indices 0 and 4 are
         // textures and mirrors, as the expected text shows, and a category with nothing in it is
         // still listed.
         r.memory.bytes[0] = 3 * 1048576;
         r.memory.allocations[0] = 7;
         r.memory.bytes[4] = 1048576 + 524288;
         r.memory.allocations[4] = 2;
         r.memory.views = 9;
         r.memory.samplers = 4;
         r.memory.descriptor_pools = 3;
         r.memory.pipelines = 11;
     },
     "native renderer: GPU memory: 4.5 MB: textures 3.0 MB (7); resolved 0.0 MB (0); images 0.0 MB (0); staging 0.0 MB "
     "(0); mirrors 1.5 MB (2); constants 0.0 MB (0); other 0.0 MB (0); views 9, samplers 4, descriptor pools 3, "
     "pipelines 11"},
    {"TheMirrorByTickLineCarriesTheHandOverCounters",
     [](native::FrameReport& r) {
         // A non-empty text is what brings this line out. The two pass_kinds values follow it in
         // order: lists without a hand-over, then the most waiting.
         r.texts.mirror_by_tick = "12 swaps";
         r.pass_kinds = {3, 2};
     },
     "native renderer: mirror by tick: 12 swaps; lists replayed without a hand-over 3, most waiting 2"},
    {"AMirrorCheckThatFoundADifferenceNamesAnExample",
     [](native::FrameReport& r) {
         r.switches.verify_mirror = true;
         r.stats.mirror.ranges_checked = 50;
         r.stats.mirror.ranges_differed = 2;
         // The check's figures are totals for the window: 2 * 1048576 bytes appear as 2.0 MB and
         // not as a share of 312 frames.
         r.stats.mirror.bytes_differed = 2 * 1048576;
         // The leading true makes the line say "index", and the address is padded to eight
         // hexadecimal digits.
         r.stats.mirror.differed_example = {true, 0x1A2B3C0, 96};
     },
     "native renderer: mirror check: of 50 ranges not copied and checked, 2 differed from guest memory (2.0 MB), e.g. "
     "index 01A2B3C0 (96 bytes)"},
    {"AMirrorCheckWithNoDifferenceNamesNone",
     [](native::FrameReport& r) {
         r.switches.verify_mirror = true;
         r.stats.mirror.ranges_checked = 50;
         // An example is filled in although ranges_differed stays 0, which shows that the counter
         // decides whether the example is written, and not the example's content.
         r.stats.mirror.differed_example = {false, 0x1000, 16};
     },
     "native renderer: mirror check: of 50 ranges not copied and checked, 0 differed from guest memory (0.0 MB)"},
    {"TheTargetsLineCountsDroppedResolvesAsSkipped",
     [](native::FrameReport& r) {
         r.stats.targets_created = 6;
         r.stats.clears = 624;
         r.stats.clears_with_rectangles = 312;
         r.stats.resolves.done = 936;
         // Skipped and dropped resolves share one figure: (31 + 125) / 312 = 0.5. Either counter
         // alone would show 0.1 or 0.4.
         r.stats.resolves.skipped = 31;
         r.stats.dropped_resolves = 125;
         r.stats.draws_targets_1_to_3 = 156;
         r.stats.draws.mismatched_samples = 31;
         r.stats.draws.depth_bias = 312;
         r.stats.draws.equal_depth_test = 3120;
         // The flags' count, the tilings and the tiled resolves are window totals, unlike the
         // per-frame figures before them.
         r.stats.resolves.unknown_flags = 4;
         r.stats.resolves.unknown_flags_example = 0x108;
         r.stats.tilings = 9;
         r.stats.resolves.tiled = 27;
     },
     "native renderer: 6 targets; per frame 2.0 clears (1.0 with rects), 3.0 resolves, 0.5 skipped; 0.5 draws with "
     "targets 1-3 bound, 0.1 with mismatched sample counts, 1.0 with a depth bias, 10.0 with an equal depth test; 4 "
     "resolves with unknown flags (e.g. 00000108); 9 tilings, 27 tiled resolves"},
    {"TexturesWithoutAnUnsupportedExampleShowMinusOne",
     [](native::FrameReport& r) {
         // The example of an unsupported texture is left at its default on purpose: the line
         // prints -1 for both the format and the dimension when there is none.
         auto& t = r.stats.textures;
         t.textures = 120;
         t.samplers = 14;
         t.loaded = 30;
         t.reloaded = 5;
         t.bytes_loaded = 10 * 1048576;
         t.deferred = 1;
         t.other_dimension = 2;
         // Only the resolve lookups are divided by the frames here, giving 3 and 1; loaded,
         // reloaded and deferred are totals.
         t.resolve_lookups = 312 * 3;
         t.resolve_other_size = 312;
         // Times are kept in nanoseconds and shown in milliseconds, so 45'600'000 becomes 45.6 ms.
         r.texture_work_ns = 45'600'000;
         r.max_texture_work_ns = 12'300'000;
     },
     "native renderer: textures: 120 (14 samplers); 30 loaded, 5 reloaded, 10.0 MB (loading and hashing 45.6 ms, at "
     "most 12.3 ms a frame); 1 deferred (staging full), 0 unsupported (e.g. format -1 dimension -1), 2 of another "
     "dimension than declared; 3 lookups a frame got a resolve destination (1 of another size or format)"},
    {"TexturesMarkedWrittenShowTheMarkingTime",
     [](native::FrameReport& r) {
         r.stats.textures.memcpy_writes = 4000;
         r.stats.textures.marked_written = 12;
         r.mark_written_ns = 2'500'000;
     },
     "native renderer: textures: 4000 memcpy writes, 12 textures marked written (2.5 ms marking)"},
    {"TexturesChangedWithNoWriteRecordedNameAnExample",
     [](native::FrameReport& r) {
         r.stats.textures.changed_unrecorded = 3;
         r.stats.textures.changed_example_address = 0xBF0A000;
         // The age is a number of frames, and it is printed undivided.
         r.stats.textures.changed_example_age = 41;
     },
     "native renderer: 3 textures changed in memory with no write recorded, e.g. 0BF0A000, 41 frames after it was "
     "first loaded"},
    {"AViewTypeExampleIsShownWhenKept",
     [](native::FrameReport& r) {
         r.stats.textures.view_example_kept = true;
         // In the order of the text: format, dimension, width, height and the view type the shader
         // declares.
         r.stats.textures.view_example = {18, 2, 64, 32, 3};
     },
     "native renderer: e.g. a texture of format 18, dimension 2, 64x32 where the shader declares view type 3"},
    {"PsParamGenIsAlwaysWrittenWithTheInterfacesText",
     [](native::FrameReport& r) {
         r.stats.draws.ps_param_gen = 156;
         // The text is appended straight after the semicolon, so it has to bring its own leading
         // space.
         r.texts.interfaces = " 2 shaders";
     },
     "native renderer: 0.5 draws a frame with PsParamGen; 2 shaders"},
    {"IndicesOutsideTheClampNameAnExample",
     [](native::FrameReport& r) {
         r.stats.draws.indices_outside = 312;
         // The first pair is the range of indices found, 4-700, and the second the range allowed,
         // 0-599; here 700 lies outside.
         r.stats.draws.indices_example = {4, 700, 0, 599};
     },
     "native renderer: 1.0 draws a frame have indices outside VGT_MIN/MAX_VTX_INDX, e.g. 4-700 against 0-599"},
    {"InlineDrawsAreShownInTotalAndByType",
     [](native::FrameReport& r) { r.stats.draws.inline_by_kind = {312, 156, 624, 31}; },
     "native renderer: 3.6 inline vertex draws a frame (triangle lists 1.0, strips 0.5, rectangle lists 2.0, quad lists "
     "0.1)"},
    {"RepeatedStateIsAPercentageOfTheDrawsFollowingAnother",
     [](native::FrameReport& r) {
         auto& d = r.stats.draws;
         // This is the divisor of all the percentages below, so 150 gives 75% and 198 gives 99%.
         // The line's opening figure is a frame average instead: 200 / 312 = 0.6.
         d.following = 200;
         d.same_viewport = 200;
         d.same_scissor = 150;
         d.same_depth_bias = 100;
         d.same_blend_constants = 50;
         d.same_pipeline = 20;
         d.same_sets = 10;
         d.same_sets_and_offsets = 2;
         d.same_index_binding = 198;
         d.same_index_buffer_and_type = 4;
     },
     "native renderer: of 0.6 draws a frame following another draw, repeating its viewport 100%, scissor 75%, depth "
     "bias 50%, blend constants 25%, pipeline 10%, descriptor sets 5% (with offsets 1%), index buffer binding 99% "
     "(buffer and type 2%)"},
    {"SetsRepeatedWithOtherOffsetsAreAPercentageOfTheFollowingDraws",
     [](native::FrameReport& r) {
         r.stats.draws.following = 400;
         auto& c = r.stats.constants;
         c.sets_repeated_other_offsets = 100;
         // One entry per constant block, each a percentage of the 400 following draws and not of
         // the 100 repeated sets: 100 gives 25%, 40 gives 10%, 4 gives 1%.
         c.offset_differed = {100, 40, 20, 0, 4};
         c.fetch_offset_alone = 8;
     },
     "native renderer: descriptor sets repeated with other offsets for 25% of draws: system 25%, vertex floats 10%, "
     "pixel floats 5%, bool/loop 0%, fetch 1% (fetch alone 2%)"},
    {"RegisterReadsAreAFrameAndAPercentageOfTheReads",
     [](native::FrameReport& r) {
         auto& g = r.stats.register_reads;
         g.reads = 624;
         g.words_shadowed = 312 * 500;
         g.words_copied = 312 * 40;
         // The extra 156 is half a frame's worth, which makes the figure 3.5 and shows that this
         // one keeps a decimal.
         g.words_changed = 312 * 3 + 156;
         g.reads_changed = 312;
         // Percentages of the 624 reads, in the order in which the line names the blocks: 156
         // gives 25%, 62 gives 9.9 and is shown as 10%, 6 gives 0.96 and is shown as 1%.
         const uint64_t blocks[10] = {624, 312, 0, 156, 0, 0, 0, 624, 62, 6};
         std::copy(std::begin(blocks), std::end(blocks), g.block_changed);
     },
     "native renderer: register reads: 2.0 a frame, of 500 words a frame 40 copied (dirty), 3.5 changed; 50% changed "
     "anything; changed by block: 2000 100%, 2100 50%, 2180 0%, 2200 25%, 2280 0%, 2300 0%, 2380 0%, fetch 100%, bool "
     "10%, loop 1%"},
    {"ConstantReuseIsAPercentageOfTheDrawsGivenConstants",
     [](native::FrameReport& r) {
         auto& c = r.stats.constants;
         // The draws given constants are the divisor for the reuses, so 900 gives 90%. The draws
         // themselves are averaged over the frames, 1000 / 312 = 3.2, and so are the bytes, 2048 a
         // frame or 2 KB.
         c.draws_given = 1000;
         c.reuses = {900, 500, 250, 1000, 0};
         c.bytes_written = 312 * 2048;
     },
     "native renderer: of 3.2 draws a frame given constants, reusing the last written system 90%, vertex floats 50%, "
     "pixel floats 25%, bool/loop 100%, fetch 0%; 2 KB written a frame"},
    {"FetchBlockDifferencesAreAPercentageOfTheDrawsGivenConstants",
     [](native::FrameReport& r) {
         auto& c = r.stats.constants;
         c.draws_given = 1000;
         c.fetch_differed = 300;
         c.fetch_in_texture_read = 100;
         c.fetch_in_vertex_read = 150;
         // Also measured against the 1000 draws given constants, hence 12%. As a share of the 150
         // vertex fetch differences it would be 80%.
         c.fetch_vertex_address_only = 120;
         c.fetch_only_unread = 50;
     },
     "native renderer: fetch block differed from the last written for 30% of draws: in a texture fetch constant read "
     "10%, a vertex fetch constant read 15% (address only 12%), only in unread ones 5%"},
    {"PatchedCopiesAreAFrame",
     [](native::FrameReport& r) { r.stats.draws.patched_copy = 468; },
     "native renderer: 1.5 draws a frame got their vertex shader from the library's patched copy in the command "
     "buffer"},
    {"ADeclarationMismatchNamesBothDeclarations",
     [](native::FrameReport& r) {
         r.stats.draws.other_declaration = 312;
         // Shown as 0.5 a frame, an average of its own and not a share of the mismatched draws.
         r.stats.draws.patched_in_call = 156;
         r.stats.draws.declaration_example = {7, 12};
     },
     "native renderer: 1.0 draws a frame had a vertex shader patched for another vertex declaration than the bound one "
     "(0.5 patched in their library call), e.g. 7 (bound 12)"},
    {"EachCollectedMismatchGetsALine",
     [](native::FrameReport& r) { r.texts.declaration_mismatches = {"first", "second"}; },
     "native renderer: declaration mismatch: second"},
    {"ABaseVertexOtherThanTheIndexOffsetNamesBoth",
     [](native::FrameReport& r) {
         r.stats.draws.base_vertex_differs = 312;
         // The negative value makes sure that the base vertex is printed as a signed number.
         r.stats.draws.base_vertex_example = {-4, 16};
     },
     "native renderer: 1.0 draws a frame have a base vertex in their item other than VGT_INDX_OFFSET, e.g. -4 and 16"},
    {"ReadsPastTheFetchConstantNameAnExample",
     [](native::FrameReport& r) {
         r.stats.draws.past_fetch_size = 624;
         // The values agree with each other: vertex 9 is the tenth, and ten vertices of 8 words,
         // 32 bytes each, need 320 bytes where the constant covers 256.
         r.stats.draws.fetch_example = {0x1F00040, 256, 320, 9, 8};
     },
     "native renderer: 2.0 draws a frame read vertices past their fetch constant's size, e.g. 01F00040: 256 bytes, 320 "
     "needed (vertex 9, stride 8 words)"},
    {"TheDrawWatchCountsTheMainViewDrawsThatChanged",
     [](native::FrameReport& r) {
         r.switches.watch_draws = true;
         // The watch's two counts come with the texts and are shown undivided, as 3 of 40.
         r.texts.watched_changed = 3;
         r.texts.watched_draws = 40;
     },
     "native renderer: 3 of 40 main view draws changed inputs since the previous frame"},
    {"EachDrawWatchLineIsPrefixed",
     [](native::FrameReport& r) {
         r.switches.watch_draws = true;
         r.texts.watch_lines = {"draw 7: vertex floats"};
     },
     "native renderer: changed: draw 7: vertex floats"},
    {"CheckClobbersWithNothingToReportStillWritesItsLine",
     [](native::FrameReport& r) { r.switches.check_clobbers = true; },
     "native renderer: "},
    {"MirrorChangesBetweenFramesArePrefixed",
     [](native::FrameReport& r) {
         r.switches.check_mirror = true;
         r.texts.mirror_changes = "2 ranges changed";
     },
     "native renderer: between frames, 2 ranges changed"},
    {"InvisibleDrawsNameTheirViewportAndScissor",
     [](native::FrameReport& r) {
         r.stats.draws.invisible = 3120;
         // Two rectangles, each as x, y, width and height. The "0x720" in the text is a width of 0
         // and a height of 720, not a hexadecimal number.
         r.stats.draws.invisible_example = {0, 0, 0, 720, 10, 20, 0, 0};
     },
     "native renderer: 10 draws a frame skipped as invisible, e.g. viewport 0,0 0x720, scissor 10,20 0x0"},
};

// The lambda names each test after its case, so a failure shows the case's name instead of its
// index in the table.
INSTANTIATE_TEST_SUITE_P(Lines, ReportLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- When the conditional lines are left out.

struct AbsentCase {
    const char* name;
    std::function<void(native::FrameReport&)> set;
    const char* prefix;  // no line starts with it
};

class AbsentLineTest : public ::testing::TestWithParam<AbsentCase> {};

TEST_P(AbsentLineTest, LeavesTheLineOut) {
    // Holds only if no line at all starts with the prefix, so the prefix must be long enough not
    // to match a neighbouring line. "native renderer: textures" alone would match two that come in
    // each report.
    EXPECT_THAT(LinesOf(GetParam().set), Not(Contains(StartsWith(GetParam().prefix))));
}

// Several cases supply data the line would show but leave its condition unmet, such as
// ranges_checked = 5 without verify_mirror. This separates a line that is left out from one that
// merely has nothing to say.
const AbsentCase kAbsentCases[] = {
    {"NoFailedDrawsNoReasons", [](native::FrameReport& r) { r.stats.draws.drawn = 100; },
     "native renderer: failed draws"},
    {"GpuMemoryOnlyWithItsFlag", [](native::FrameReport& r) { r.memory.bytes[0] = 1; },
     "native renderer: GPU memory"},
    {"MirrorByTickOnlyWithItsText", [](native::FrameReport& r) { r.pass_kinds = {4, 4}; },
     "native renderer: mirror by tick"},
    {"MirrorCheckOnlyWithItsFlag", [](native::FrameReport& r) { r.stats.mirror.ranges_checked = 5; },
     "native renderer: mirror check"},
    {"SetsWithOtherOffsetsNeedDrawsFollowingAnother",
     [](native::FrameReport& r) { r.stats.constants.sets_repeated_other_offsets = 5; },
     "native renderer: descriptor sets repeated"},
    {"FetchDifferencesNeedDrawsGivenConstants", [](native::FrameReport& r) { r.stats.constants.fetch_differed = 5; },
     "native renderer: fetch block differed"},
    {"NoRegisterReadsNoLine", [](native::FrameReport& r) { r.stats.register_reads.words_copied = 5; },
     "native renderer: register reads"},
    {"TheDrawWatchOnlyWithItsFlag", [](native::FrameReport& r) { r.texts.watch_lines = {"x"}; },
     "native renderer: changed:"},
    {"TheViewTypeExampleOnlyWhenKept", [](native::FrameReport& r) { r.stats.textures.view_example.format = 3; },
     "native renderer: e.g. a texture"},
};

INSTANTIATE_TEST_SUITE_P(Lines, AbsentLineTest, ::testing::ValuesIn(kAbsentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportLines, AQuietWindowWritesTheFiveLinesThatAlwaysCome) {
    const std::vector<std::string> lines = native::FrameReportLines(Window());
    // An assertion that stops the test, because the checks below index the vector and would read
    // past its end if a line were missing.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_THAT(lines[0], StartsWith("native renderer: 58 frames/s presented, 12 skipped; per frame 0 commands"));
    EXPECT_THAT(lines[1], StartsWith("native renderer: 0 targets;"));
    EXPECT_THAT(lines[2], StartsWith("native renderer: textures: 0 (0 samplers)"));
    EXPECT_THAT(lines[3], StartsWith("native renderer: textures: 0 memcpy writes"));
    EXPECT_EQ(lines[4], "native renderer: 0.0 draws a frame with PsParamGen;");
}

TEST(ReportLines, AWindowWithoutFramesDividesByOne) {
    // Starts from an empty report instead of Window(), so presented and skipped are both 0. The
    // per-frame figures then divide by 1, and the 7 commands appear as 7.
    native::FrameReport r;
    r.seconds = 5.0;
    r.total_commands = 7;
    EXPECT_THAT(native::FrameReportLines(r)[0],
                StartsWith("native renderer: 0 frames/s presented, 0 skipped; per frame 7 commands"));
}

TEST(ReportLines, EveryLineComesInItsPlace) {
    const std::vector<std::string> lines = LinesOf([](native::FrameReport& r) {
        r.stats.draws.failed[2] = 1;
        // The values are positional, one for each of the nine switches, so a new switch needs an
        // entry here to have its line covered.
        r.switches = {true, true, true, true, true, true, true, true, true};
        r.texts.mirror_by_tick = "m";
        r.texts.clobbers = "clobbers";
        r.texts.late_writes = "late";
        r.texts.index_ranges = "ranges";
        r.texts.texture_bindings = "bindings";
        r.texts.shader_lookups = "lookups";
        r.texts.declaration_mismatches = {"mismatch"};
        r.texts.watch_lines = {"watched"};
        auto& d = r.stats.draws;
        // One occurrence in the window is enough for each of these lines, even where the printed
        // average rounds to 0.0.
        d.indices_outside = d.following = d.patched_copy = d.other_declaration = 1;
        d.base_vertex_differs = d.past_fetch_size = d.invisible = 1;
        d.inline_by_kind[0] = 1;
        r.stats.constants.sets_repeated_other_offsets = r.stats.constants.draws_given = 1;
        r.stats.constants.fetch_differed = 1;
        r.stats.register_reads.reads = 1;
        r.stats.textures.changed_unrecorded = 1;
        r.stats.textures.view_example_kept = true;
    });
    // One piece of text for each expected line, in the report's order. A new line needs its
    // trigger above and its entry at the right place here, or the size check fails.
    const char* const order[] = {"frames/s presented", "failed draws a frame by reason", "GPU memory",
                                 "mirror by tick",     "mirror check",                   "targets; per frame",
                                 "textures: 0 (",      "memcpy writes",                  "no write recorded",
                                 "e.g. a texture",     "PsParamGen",                     "indices outside",
                                 "inline vertex draws", "following another draw",        "other offsets for",
                                 "register reads",     "given constants",                "fetch block differed",
                                 "patched copy",       "another vertex declaration",     "declaration mismatch: mismatch",
                                 "base vertex",        "past their fetch",               "main view draws changed",
                                 "changed: watched",   "native renderer: clobbers",      "native renderer: late",
                                 "between frames",     "native renderer: ranges",        "native renderer: bindings",
                                 "native renderer: lookups", "skipped as invisible"};
    // The sizes have to agree before the loop, which uses an index from lines to read order. The
    // printed lines show which one is missing or extra.
    ASSERT_EQ(lines.size(), std::size(order)) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(order[i])) << "line " << i;
}

// ---- At the frame's end: the 5-second window, what is taken and restarted.

class FrameReportDueTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    // The fake's call log and the hand-over counters belong to the process, so they are cleared
    // before each test. Setting last_report to start_ makes the offsets in the tests the length of
    // the window.
    void SetUp() override {
        renderer_test::ResetFake();
        native::Renderer_ResetPassKindsForTesting();
        renderer_.passes = Shared();
        renderer_.last_report = start_;
    }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }

    // Created on first use and kept for the rest of the process, so the tests of this fixture
    // share one object. What differs between tests lives in Fake(), which SetUp resets.
    static native::Passes* Shared() {
        static native::Passes* const passes = new native::Passes;
        return passes;
    }
    // One frame's counters, as the frame cycle adds them.
    void Frame() {
        ++renderer_.presented;
        renderer_.total_commands += 10;
        renderer_.total_draws += 4;
        renderer_.texture_work_ns += 1000;
        // Assigned without a comparison, since each made-up frame costs the same 1000 ns and the
        // greatest cost is therefore 1000 too.
        renderer_.max_texture_work_ns = 1000;
        renderer_.mark_written_ns += 500;
    }
    // A report takes the passes' statistics once, so the number of these entries in the call log
    // is the number of reports made.
    size_t Takes() const {
        return std::count(renderer_test::Fake().calls.begin(), renderer_test::Fake().calls.end(), "TakeStats");
    }

    test_support::LogFileCapture log_{"qel_frame_report"};
    native::Renderer renderer_{};
    // The time is handed to ReportFrameWhenDue as an argument, so the tests add offsets to this
    // value and cover seconds of frames without waiting.
    const Clock::time_point start_ = Clock::now();
};

TEST_F(FrameReportDueTest, FramesAt20PerSecondAreReportedEvery5SecondsAndTheCountersRestart) {
    // 20 frames a second for 11 seconds: reports at 5 s and 10 s only.
    for (int frame = 1; frame <= 220; ++frame) {
        // The frame is counted before the check, so the frame that makes a report due is part of
        // it. Frame 100 falls at exactly 5 s, and the first report covers 100 frames: 20 a second.
        Frame();
        native::ReportFrameWhenDue(renderer_, start_ + std::chrono::milliseconds(50 * frame));
    }
    EXPECT_EQ(Takes(), 2u);
    // The last 20 of the 220 frames lie after this moment, which gives the 20 * 10 commands and 20
    // * 1000 ns expected below.
    EXPECT_EQ(renderer_.last_report, start_ + std::chrono::seconds(10));
    // The 20 frames since the second report.
    EXPECT_EQ(renderer_.presented, 20u);
    EXPECT_EQ(renderer_.total_commands, 200u);
    EXPECT_EQ(renderer_.texture_work_ns, 20'000);
    // Finding the same text twice also proves the restart: had the counters gone on growing, the
    // second report would show 200 frames in 5 seconds, 40 frames/s.
    EXPECT_EQ(test_support::Occurrences(log_.Text(),
                                    "native renderer: 20 frames/s presented, 0 skipped; per frame 10 commands, 4 draws"),
              2u);
}

TEST_F(FrameReportDueTest, AReportZeroesTheRenderersCountersAndTakesThePassesStatistics) {
    // The same 312 frames as in Window(), so 312 * 3 commands appear as 3 a frame and the 312
    // clears below as 1.0.
    renderer_.presented = 300;
    renderer_.skipped = 12;
    renderer_.total_commands = 312 * 3;
    renderer_.total_draws = 312;
    renderer_.texture_work_ns = 7;
    renderer_.max_texture_work_ns = 7;
    renderer_.mark_written_ns = 7;
    renderer_test::Fake().stats.targets_created = 5;
    renderer_test::Fake().stats.clears = 312;

    const auto now = start_ + std::chrono::milliseconds(5200);
    native::ReportFrameWhenDue(renderer_, now);

    // ElementsAre wants the whole call log to be this one entry, so a report asks the passes to do
    // nothing else that the fake logs.
    EXPECT_THAT(renderer_test::Fake().calls, ElementsAre("TakeStats"));
    EXPECT_EQ(renderer_.presented, 0u);
    EXPECT_EQ(renderer_.skipped, 0u);
    EXPECT_EQ(renderer_.total_commands, 0u);
    EXPECT_EQ(renderer_.total_draws, 0u);
    EXPECT_EQ(renderer_.texture_work_ns, 0);
    EXPECT_EQ(renderer_.max_texture_work_ns, 0);
    EXPECT_EQ(renderer_.mark_written_ns, 0);
    // The new window starts at the reporting frame, 5.2 s, and not at the 5 s mark. The next
    // report is therefore due at 10.2 s.
    EXPECT_EQ(renderer_.last_report, now);
    const std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: 58 frames/s presented, 12 skipped; per frame 3 commands, 1 draws"));
    EXPECT_THAT(text, HasSubstr("native renderer: 5 targets; per frame 1.0 clears"));
}

TEST_F(FrameReportDueTest, LessThan5SecondsTakesNothing) {
    Frame();
    // One nanosecond short of the limit. Other tests report at exactly 5 s, so together they pin
    // the limit as inclusive.
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::nanoseconds(4'999'999'999));
    EXPECT_EQ(Takes(), 0u);
    EXPECT_EQ(renderer_.presented, 1u);
    EXPECT_EQ(renderer_.last_report, start_);
    EXPECT_THAT(log_.Text(), Not(HasSubstr("frames/s")));
}

TEST_F(FrameReportDueTest, AtWarningLevelNothingIsTakenAndTheCountersGoOnGrowing) {
    // Counts 1, as no list was handed over before it. The last check of this test looks for that 1
    // to see that nothing took the counters.
    native::Renderer_OnReplayStart();  // a list without a hand-over
    const base::LogLevel before = base::MinimumLevel();
    // The level is a process-wide value, so the old one is kept and put back right after the loop,
    // before the checks.
    base::g_minimum_level.store(base::LogLevel::kWarning);
    // 120 frames of 50 ms make 6 seconds, enough to pass the 5-second mark at frame 100 and go on
    // for another second.
    for (int frame = 1; frame <= 120; ++frame) {
        Frame();
        native::ReportFrameWhenDue(renderer_, start_ + std::chrono::milliseconds(50 * frame));
    }
    base::g_minimum_level.store(before);

    EXPECT_EQ(Takes(), 0u);
    // Totals over all 120 frames, with none lost at the mark: 120 * 4 = 480 draws and 120 * 500 =
    // 60'000 ns.
    EXPECT_EQ(renderer_.presented, 120u);
    EXPECT_EQ(renderer_.total_draws, 480u);
    EXPECT_EQ(renderer_.mark_written_ns, 60'000);
    // The window still moved on, at 5 s.
    EXPECT_EQ(renderer_.last_report, start_ + std::chrono::seconds(5));
    // Taking the counts also zeroes them, so this can be asked only once.
    EXPECT_EQ(native::Renderer_TakePassKindCounts().lists_without_hand_over, 1u);
}

TEST_F(FrameReportDueTest, TheHandOverCountersAreReadAndZeroedByTheLineThatShowsThem) {
    renderer_test::Fake().mirror_by_tick = "12 swaps";
    // Two lists wait before the first replay, which gives "most waiting 2". Three replays then
    // start for two lists, so one of them has no hand-over.
    native::Renderer_OnListHandedOver(true);
    native::Renderer_OnListHandedOver(false);
    native::Renderer_OnReplayStart();
    native::Renderer_OnReplayStart();
    native::Renderer_OnReplayStart();  // finds the queue empty
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));
    EXPECT_THAT(log_.Text(), HasSubstr("native renderer: mirror by tick: 12 swaps; lists replayed without a "
                                       "hand-over 1, most waiting 2\n"));
    // Reads what the report left behind. Both values have to be 0, the high mark of waiting lists
    // included, so the next window starts afresh.
    const native::PassKindCounts left = native::Renderer_TakePassKindCounts();
    EXPECT_EQ(left.lists_without_hand_over, 0u);
    EXPECT_EQ(left.most_waiting, 0u);
}

// A report without the mirror-by-tick line leaves the hand-over counters
// for the first report that writes it.
TEST_F(FrameReportDueTest, AReportWithoutTheirLineKeepsTheHandOverCounters) {
    native::Renderer_OnListHandedOver(true);
    native::Renderer_OnReplayStart();
    native::Renderer_OnReplayStart();  // finds the queue empty
    // The fake's mirror text is still empty after SetUp, so this report is made without the line
    // and must not touch the counters.
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));
    EXPECT_THAT(log_.Text(), Not(HasSubstr("mirror by tick")));
    renderer_test::Fake().mirror_by_tick = "3 swaps";
    // A full 5 seconds after the first report, as this one would otherwise not be due. The single
    // hand-over and the one replay without a list date from the first window.
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(10));
    EXPECT_THAT(log_.Text(), HasSubstr("native renderer: mirror by tick: 3 swaps; lists replayed without a "
                                       "hand-over 1, most waiting 1\n"));
}

TEST_F(FrameReportDueTest, TheGpuMemoryTallyIsReportedAndNeverReset) {
    test_support::ScopedSwitch memory(FLAGS_log_gpu_memory_storage_(), true);
    native::GpuMemoryTally& tally = native::GpuMemory();
    // The tally belongs to the process and may already hold amounts from elsewhere, so the checks
    // compare with this reading and not with zero.
    const native::GpuMemoryReading before = native::ReadGpuMemory(tally);
    tally.AddAllocation(native::GpuMemoryCategory::kOther, 3 * 1048576);
    tally.views.fetch_add(2);

    // Two reports are needed: a tally zeroed by the first would only show up in the second one's
    // figures.
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(10));

    const native::GpuMemoryReading after = native::ReadGpuMemory(tally);
    // Index 6 is the kOther category that AddAllocation was given above; one call adds its bytes
    // and a single allocation.
    EXPECT_EQ(after.bytes[6], before.bytes[6] + 3 * 1048576);
    EXPECT_EQ(after.allocations[6], before.allocations[6] + 1);
    EXPECT_EQ(after.views, before.views + 2);
    // Built from the reading because the starting amount isn't known. Finding it twice shows that
    // both reports printed the same unchanged figures.
    const std::string other = fmt::format("other {:.1f} MB ({}); ", after.bytes[6] / 1048576.0, after.allocations[6]);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), other), 2u);
    // Put the tally back for the rest of the process.
    tally.bytes[6].fetch_sub(3 * 1048576);
    tally.allocations[6].fetch_sub(1);
    tally.views.fetch_sub(2);
}

TEST_F(FrameReportDueTest, TheFlagsOfTheDebuggingAidsAddTheirLines) {
    test_support::ScopedSwitch clobbers(FLAGS_native_renderer_check_clobbers_storage_(), true);
    test_support::ScopedSwitch mirror(FLAGS_native_renderer_check_mirror_storage_(), true);
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));
    const std::string text = log_.Text();
    // The line break right after the prefix pins that the line is written with an empty text: the
    // flag alone brings it out, whether or not there is anything to tell.
    EXPECT_THAT(text, HasSubstr("native renderer: \n"));
    EXPECT_THAT(text, HasSubstr("native renderer: between frames, \n"));
}

TEST_F(FrameReportDueTest, TheDebuggingAidsTextsAreTakenFromThePassesOnlyWhileTheirFlagsAreOn) {
    // Each debugging aid gets a text, but only two of the flags are switched on. The
    // mirror-by-tick text has no flag and is taken whenever a report is made.
    renderer_test::FakePasses& fake = renderer_test::Fake();
    fake.mirror_by_tick = "3 frames, 1 swaps";
    fake.clobbers = "2 of 9 copies changed bytes";
    fake.late_writes = "1 of 5 copied ranges changed";
    fake.mirror_changes = "per frame 0.10 MB";
    fake.index_ranges = "index ranges: 4.0 scans a frame";
    fake.texture_bindings = "texture bindings: 2.0 draws a frame";
    fake.watch_lines = {"vs 00000000000000AA ps 00000000000000BB indices 00010000 x6 #0; pipeline"};
    fake.watch_changed = 1;
    fake.watch_watched = 4;
    test_support::ScopedSwitch clobbers(FLAGS_native_renderer_check_clobbers_storage_(), true);
    test_support::ScopedSwitch watch(FLAGS_native_renderer_watch_draws_storage_(), true);
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));

    const std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: mirror by tick: 3 frames, 1 swaps; lists replayed without a "
                                "hand-over 0, most waiting 0\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: 2 of 9 copies changed bytes\n"));
    // The two numbers come from watch_changed and watch_watched, which the fake hands over along
    // with the lines.
    EXPECT_THAT(text, HasSubstr("native renderer: 1 of 4 main view draws changed inputs since the previous frame\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: changed: vs 00000000000000AA ps 00000000000000BB indices 00010000 "
                                "x6 #0; pipeline\n"));
    EXPECT_THAT(text, Not(HasSubstr("1 of 5 copied ranges")));
    // The checks that are off keep what they counted for a later report.
    EXPECT_EQ(fake.late_writes, "1 of 5 copied ranges changed");
    EXPECT_EQ(fake.mirror_changes, "per frame 0.10 MB");
    EXPECT_EQ(fake.index_ranges, "index ranges: 4.0 scans a frame");
    EXPECT_EQ(fake.texture_bindings, "texture bindings: 2.0 draws a frame");
    // Taking a text leaves it empty in the fake, which is how these checks tell a text that was
    // taken from one that was left.
    EXPECT_TRUE(fake.clobbers.empty());
    EXPECT_TRUE(fake.watch_lines.empty());

    // Switched on, the next report takes them.
    test_support::ScopedSwitch late(FLAGS_native_renderer_check_late_writes_storage_(), true);
    test_support::ScopedSwitch ranges(FLAGS_native_renderer_log_index_ranges_storage_(), true);
    test_support::ScopedSwitch mirror(FLAGS_native_renderer_check_mirror_storage_(), true);
    test_support::ScopedSwitch bindings(FLAGS_native_renderer_log_texture_bindings_storage_(), true);
    renderer_.last_report = start_ + std::chrono::seconds(5);
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(10));
    // The log holds both reports, so a text found here could come from either. The four texts
    // below had not been taken by the first one, as checked above.
    const std::string later = log_.Text();
    EXPECT_THAT(later, HasSubstr("native renderer: 1 of 5 copied ranges changed\n"));
    EXPECT_THAT(later, HasSubstr("native renderer: between frames, per frame 0.10 MB\n"));
    EXPECT_THAT(later, HasSubstr("native renderer: index ranges: 4.0 scans a frame\n"));
    EXPECT_THAT(later, HasSubstr("native renderer: texture bindings: 2.0 draws a frame\n"));
    EXPECT_EQ(test_support::Occurrences(later, "native renderer: mirror by tick:"), 1u);  // empty the second time
}

TEST_F(FrameReportDueTest, TheShaderReportsReachTheirLinesAndTheLookupsOnlyWithTheirFlag) {
    renderer_test::FakePasses& fake = renderer_test::Fake();
    // Starts with a space because the report appends it directly to "PsParamGen;".
    fake.interfaces = " ps 00000000000000AB interpolators 00000003;";
    // Two entries, to see that each gets a log line with its own prefix. They need no flag, unlike
    // the shader lookups.
    fake.declaration_lines = {"vs object 40001000 patched for 5", "vs object 40002000 patched for 6"};
    fake.shader_lookups = "shader lookups: 4.0 draws a frame";
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(5));
    std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: 0.0 draws a frame with PsParamGen; ps 00000000000000AB "
                                "interpolators 00000003;\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: declaration mismatch: vs object 40001000 patched for 5\n"
                                ));
    EXPECT_THAT(text, HasSubstr("native renderer: declaration mismatch: vs object 40002000 patched for 6\n"));
    EXPECT_THAT(text, Not(HasSubstr("shader lookups")));
    EXPECT_EQ(fake.shader_lookups, "shader lookups: 4.0 draws a frame") << "not taken while the flag is off";
    EXPECT_TRUE(fake.declaration_lines.empty());

    test_support::ScopedSwitch lookups(FLAGS_native_renderer_log_shader_lookups_storage_(), true);
    native::ReportFrameWhenDue(renderer_, start_ + std::chrono::seconds(10));
    text = log_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: shader lookups: 4.0 draws a frame\n"));
    EXPECT_TRUE(fake.shader_lookups.empty());
    // Counted over the log of both reports: the two lines of the first and none from the second.
    EXPECT_EQ(test_support::Occurrences(text, "declaration mismatch"), 2u) << "the lines were handed over once";
}

TEST(FrameReportAtTheFrameEnd, AFrameEndingMoreThan5SecondsAfterTheLastReportMakesOne) {
    // The table object has to exist before PointFrameCycleAt writes its entries, and it stays
    // alive for both EndFrame calls below.
    renderer_test::ScopedVkTable table;
    // Comes before MakeRunningRenderer, since it empties the set of signalled fences to which that
    // function adds the two slots' fences.
    renderer_test::PointFrameCycleAt(renderer_test::Gpu());
    renderer_test::ResetFake();
    native::Renderer renderer{};
    renderer_test::MakeRunningRenderer(renderer);
    test_support::LogFileCapture log("qel_frame_report_end");

    renderer.EndFrame();  // 5 s not yet passed
    EXPECT_EQ(renderer.presented, 1u);
    // EndFrame is given no time, so the window is lengthened by moving its start 6 seconds back
    // instead of waiting.
    renderer.last_report -= std::chrono::seconds(6);
    renderer.EndFrame();

    // The two frames use the slots in turn, with buffers 0x41 and 0x42. TakeStats appears once and
    // last, so the report follows the second frame's uploads.
    EXPECT_THAT(renderer_test::Fake().calls,
                ElementsAre("BeginFrame 0", "EndFrame 0x41 -1 false shown true", "EndUploads", "BeginFrame 1",
                            "EndFrame 0x42 -1 false shown true", "EndUploads", "TakeStats"));
    EXPECT_EQ(renderer.presented, 0u);
    // The report counts both frames over a little more than 6 seconds, about 0.3 a second, which
    // is rounded to 0.
    EXPECT_THAT(log.Text(), HasSubstr("native renderer: 0 frames/s presented, 0 skipped; per frame 0 commands"));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
