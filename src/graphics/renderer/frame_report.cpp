// The periodic report at the end of the renderer's frame.
#include "graphics/renderer/frame_report.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/renderer.h"

namespace native {
namespace {

// MB in the report's text means 1048576 bytes, so 1572864 bytes print as 1.5 MB.
constexpr double kMegabyte = 1048576.0;

// Takes nanoseconds: 2500000 becomes 2.5. The division is done in double, so parts of a
// millisecond survive.
double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }
double Mb(uint64_t bytes) { return static_cast<double>(bytes) / kMegabyte; }
// A base of zero gives 0 instead of dividing, so a line can print a share without checking its
// base first; 30 of 120 gives 25. The result is not clamped: a count larger than its base shows as
// more than 100.
double Percent(uint64_t count, uint64_t base) {
    return base == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(base);
}

// Values "a frame": a count divided by the window's frames.
class PerFrame {
public:
    // The divisor is raised to at least 1, so a report over no frames prints its counts undivided
    // instead of infinity or NaN. With 290 frames presented and 10 skipped the divisor is 300, and
    // 600 draws come out as 2.0 a frame.
    explicit PerFrame(uint64_t frames) : frames_(static_cast<double>(std::max<uint64_t>(frames, 1))) {}
    double operator()(uint64_t count) const { return static_cast<double>(count) / frames_; }

private:
    // At least 1, and kept as a double so that operator() does not divide as integers.
    double frames_;
};

// Every failed draw, those without a named reason (line 2 leaves them out)
// among them.
uint64_t FailedDraws(const PassStats& s) {
    // The uint64_t{0} start value sets the type of the sum; a plain 0 would add up in int. The
    // total takes in inline_space_full, which is counted in PassStats itself and not in the failed
    // array.
    return std::accumulate(s.draws.failed.begin(), s.draws.failed.end(), uint64_t{0}) + s.inline_space_full +
           s.draws.failed_without_reason;
}

// Gives one " name value;" piece for each reason that occurred, each with its own leading space,
// so the caller can append the result straight after a colon. Draws counted in
// failed_without_reason have no name here, so the pieces can add up to less than the failed figure
// of the first line.
std::string FailuresByReason(const PassStats& s, const PerFrame& a_frame) {
    std::string text;
    for (uint32_t reason = 0; reason < kDrawFailureReasons; ++reason) {
        // The last name in kDrawFailureNames belongs to inline_space_full; the names before it
        // index draws.failed directly. A new reason therefore has to go in before the last one, or
        // the counts shift to the wrong names.
        const uint64_t count = reason + 1 < kDrawFailureReasons ? s.draws.failed[reason] : s.inline_space_full;
        // The test is on the raw count, not on the rounded figure: 3 failures in 300 frames are
        // still listed, as 0.0.
        if (count > 0) text += fmt::format(" {} {:.1f};", kDrawFailureNames[reason], a_frame(count));
    }
    return text;
}

// Builds the text from a finished reading and touches no live counter. The total is summed from
// the same copied values that are listed after it, so the two agree apart from the rounding of
// each figure to one decimal.
std::string GpuMemoryText(const GpuMemoryReading& m) {
    const uint64_t total = std::accumulate(m.bytes.begin(), m.bytes.end(), uint64_t{0});
    std::string text = fmt::format("{:.1f} MB: ", Mb(total));
    // Categories with nothing allocated are listed too. Each piece ends in "; ", so the counts of
    // live objects can follow without a separator of their own.
    for (uint32_t c = 0; c < kGpuMemoryCategories; ++c) {
        text += fmt::format("{} {:.1f} MB ({}); ", kGpuMemoryCategoryNames[c], Mb(m.bytes[c]), m.allocations[c]);
    }
    const std::pair<const char*, uint64_t> live[] = {
        {"views", m.views}, {"samplers", m.samplers}, {"descriptor pools", m.descriptor_pools}, {"pipelines", m.pipelines}};
    // Empty for the first item and a comma from then on, which leaves no comma at the end of the
    // line.
    const char* separator = "";
    for (const auto& [name, count] : live) {
        text += fmt::format("{}{} {}", separator, name, count);
        separator = ", ";
    }
    return text;
}

// Appends the lines about draws, register reads and constants to what the caller has already
// collected. Apart from the first line and the declaration mismatches, each one is written only if
// its counter is above zero, so a quiet window gives a short report and an example is printed only
// beside a count that is not zero.
void AddDrawLines(const FrameReport& r, const PerFrame& a_frame, std::vector<std::string>& lines) {
    const PassStats& s = r.stats;
    const DrawCounters& d = s.draws;
    // Formats and appends in one step. Taking fmt::format_string keeps the format a compile-time
    // constant, so a placeholder that does not fit its argument can be rejected by the compiler
    // instead of throwing during a frame.
    const auto line = [&lines]<class... Args>(fmt::format_string<Args...> format, Args&&... args) {
        lines.push_back(fmt::format(format, std::forward<Args>(args)...));
    };

    // Written in every report. The interfaces text follows the semicolon directly, so any space
    // between them has to come from the text itself.
    line("native renderer: {:.1f} draws a frame with PsParamGen;{}", a_frame(d.ps_param_gen), r.texts.interfaces);
    if (d.indices_outside > 0) {
        line("native renderer: {:.1f} draws a frame have indices outside VGT_MIN/MAX_VTX_INDX, e.g. {}-{} against {}-{}",
             a_frame(d.indices_outside), d.indices_example.lowest, d.indices_example.highest,
             d.indices_example.min_index, d.indices_example.max_index);
    }
    // The kinds sit in the order triangle lists, strips, rectangle lists, quad lists, and the line
    // below picks them by index. The gate is on the sum of all kinds, so the line appears if any
    // one of them was drawn.
    const uint64_t inline_draws =
        std::accumulate(d.inline_by_kind.begin(), d.inline_by_kind.end(), uint64_t{0});
    if (inline_draws > 0) {
        line("native renderer: {:.1f} inline vertex draws a frame (triangle lists {:.1f}, strips {:.1f}, rectangle "
             "lists {:.1f}, quad lists {:.1f})",
             a_frame(inline_draws), a_frame(d.inline_by_kind[0]), a_frame(d.inline_by_kind[1]),
             a_frame(d.inline_by_kind[2]), a_frame(d.inline_by_kind[3]));
    }
    // The shares are of the draws that followed another draw, not of all draws: with 200 such
    // draws and same_viewport at 150, the line says 75%. Only the first figure is a value per
    // frame.
    if (d.following > 0) {
        const uint64_t f = d.following;
        line("native renderer: of {:.1f} draws a frame following another draw, repeating its viewport {:.0f}%, scissor "
             "{:.0f}%, depth bias {:.0f}%, blend constants {:.0f}%, pipeline {:.0f}%, descriptor sets {:.0f}% (with "
             "offsets {:.0f}%), index buffer binding {:.0f}% (buffer and type {:.0f}%)",
             a_frame(f), Percent(d.same_viewport, f), Percent(d.same_scissor, f), Percent(d.same_depth_bias, f),
             Percent(d.same_blend_constants, f), Percent(d.same_pipeline, f), Percent(d.same_sets, f),
             Percent(d.same_sets_and_offsets, f), Percent(d.same_index_binding, f),
             Percent(d.same_index_buffer_and_type, f));
        const ConstantStats& c = s.constants;
        // Still measured against the following draws, unlike the constants line further down,
        // which uses draws_given. The five offset_differed entries are in the order system, vertex
        // floats, pixel floats, bool/loop, fetch.
        if (c.sets_repeated_other_offsets > 0) {
            line("native renderer: descriptor sets repeated with other offsets for {:.0f}% of draws: system {:.0f}%, "
                 "vertex floats {:.0f}%, pixel floats {:.0f}%, bool/loop {:.0f}%, fetch {:.0f}% (fetch alone {:.0f}%)",
                 Percent(c.sets_repeated_other_offsets, f), Percent(c.offset_differed[0], f),
                 Percent(c.offset_differed[1], f), Percent(c.offset_differed[2], f), Percent(c.offset_differed[3], f),
                 Percent(c.offset_differed[4], f), Percent(c.fetch_offset_alone, f));
        }
    }
    const RegisterReadStats& reads = s.register_reads;
    // The words are averages per frame, while the percentages are of the number of reads. With 400
    // reads, 100 of which changed something and 40 of which changed the first block, the line
    // shows 25% and 10%.
    if (reads.reads > 0) {
        const uint64_t n = reads.reads;
        // Indexed by position: entries 0 to 6 are the register blocks from 2000 to 2380 in the
        // order of the text, 7 is fetch, 8 is bool and 9 is loop. Reordering the counters without
        // the text would mislabel the figures.
        const uint64_t* b = reads.block_changed;
        line("native renderer: register reads: {:.1f} a frame, of {:.0f} words a frame {:.0f} copied (dirty), {:.1f} "
             "changed; {:.0f}% changed anything; changed by block: 2000 {:.0f}%, 2100 {:.0f}%, 2180 {:.0f}%, 2200 "
             "{:.0f}%, 2280 {:.0f}%, 2300 {:.0f}%, 2380 {:.0f}%, fetch {:.0f}%, bool {:.0f}%, loop {:.0f}%",
             a_frame(n), a_frame(reads.words_shadowed), a_frame(reads.words_copied), a_frame(reads.words_changed),
             Percent(reads.reads_changed, n), Percent(b[0], n), Percent(b[1], n), Percent(b[2], n), Percent(b[3], n),
             Percent(b[4], n), Percent(b[5], n), Percent(b[6], n), Percent(b[7], n), Percent(b[8], n),
             Percent(b[9], n));
    }
    const ConstantStats& c = s.constants;
    // The base is the draws that were given constants. The reuses entries have the same order as
    // offset_differed above: system, vertex floats, pixel floats, bool/loop, fetch. The KB figure
    // divides the bytes of a frame by 1024.
    if (c.draws_given > 0) {
        const uint64_t g = c.draws_given;
        line("native renderer: of {:.1f} draws a frame given constants, reusing the last written system {:.0f}%, vertex "
             "floats {:.0f}%, pixel floats {:.0f}%, bool/loop {:.0f}%, fetch {:.0f}%; {:.0f} KB written a frame",
             a_frame(g), Percent(c.reuses[0], g), Percent(c.reuses[1], g), Percent(c.reuses[2], g),
             Percent(c.reuses[3], g), Percent(c.reuses[4], g), a_frame(c.bytes_written) / 1024.0);
        // All the shares in this line are of the draws given constants, not of the draws whose
        // fetch block differed. If 50 of 200 draws differed, and 20 of them in a texture fetch
        // constant that is read, the line shows 25% and 10%.
        if (c.fetch_differed > 0) {
            line("native renderer: fetch block differed from the last written for {:.0f}% of draws: in a texture fetch "
                 "constant read {:.0f}%, a vertex fetch constant read {:.0f}% (address only {:.0f}%), only in unread "
                 "ones {:.0f}%",
                 Percent(c.fetch_differed, g), Percent(c.fetch_in_texture_read, g), Percent(c.fetch_in_vertex_read, g),
                 Percent(c.fetch_vertex_address_only, g), Percent(c.fetch_only_unread, g));
        }
    }
    if (d.patched_copy > 0) {
        line("native renderer: {:.1f} draws a frame got their vertex shader from the library's patched copy in the "
             "command buffer",
             a_frame(d.patched_copy));
    }
    if (d.other_declaration > 0) {
        line("native renderer: {:.1f} draws a frame had a vertex shader patched for another vertex declaration than "
             "the bound one ({:.1f} patched in their library call), e.g. {} (bound {})",
             a_frame(d.other_declaration), a_frame(d.patched_in_call), d.declaration_example.declaration,
             d.declaration_example.bound);
    }
    // One line for each text and no flag or counter in front: an empty list simply adds nothing.
    for (const std::string& mismatch : r.texts.declaration_mismatches) {
        line("native renderer: declaration mismatch: {}", mismatch);
    }
    if (d.base_vertex_differs > 0) {
        line("native renderer: {:.1f} draws a frame have a base vertex in their item other than VGT_INDX_OFFSET, e.g. "
             "{} and {}",
             a_frame(d.base_vertex_differs), d.base_vertex_example.base_vertex, d.base_vertex_example.index_offset);
    }
    // The address is printed as eight hexadecimal digits. The vertex and stride of the same
    // example come along, the stride in words while the two sizes are in bytes.
    if (d.past_fetch_size > 0) {
        line("native renderer: {:.1f} draws a frame read vertices past their fetch constant's size, e.g. {:08X}: {} "
             "bytes, {} needed (vertex {}, stride {} words)",
             a_frame(d.past_fetch_size), d.fetch_example.address, d.fetch_example.size, d.fetch_example.needed,
             d.fetch_example.vertex, d.fetch_example.stride);
    }
}

// Appends the texts of the debugging aids. It tests the switches stored in the report, the same
// ones that TakeReportTexts went by, so a text that was taken is also shown.
void AddDiagnosticLines(const FrameReport& r, const PerFrame& a_frame, std::vector<std::string>& lines) {
    const ReportSwitches& on = r.switches;
    const ReportTexts& t = r.texts;
    if (on.watch_draws) {
        lines.push_back(fmt::format("native renderer: {} of {} main view draws changed inputs since the previous frame",
                                    t.watched_changed, t.watched_draws));
        // The summary line above comes even when nothing changed; these follow it, one for each
        // text in the list.
        for (const std::string& changed : t.watch_lines) lines.push_back("native renderer: changed: " + changed);
    }
    // These come at every report while their flag is set, empty or not.
    if (on.check_clobbers) lines.push_back("native renderer: " + t.clobbers);
    if (on.check_late_writes) lines.push_back("native renderer: " + t.late_writes);
    if (on.check_mirror) lines.push_back("native renderer: between frames, " + t.mirror_changes);
    if (on.log_index_ranges) lines.push_back("native renderer: " + t.index_ranges);
    if (on.log_texture_bindings) lines.push_back("native renderer: " + t.texture_bindings);
    if (on.log_shader_lookups) lines.push_back("native renderer: " + t.shader_lookups);

    const DrawCounters& d = r.stats.draws;
    // Depends on the counter alone, not on a switch. The example gives the position and size of
    // both the viewport and the scissor, which is what is needed to see why a draw was held to be
    // invisible.
    if (d.invisible > 0) {
        const auto& e = d.invisible_example;
        lines.push_back(fmt::format(
            "native renderer: {:.0f} draws a frame skipped as invisible, e.g. viewport {},{} {}x{}, scissor {},{} {}x{}",
            a_frame(d.invisible), e.viewport_x, e.viewport_y, e.viewport_width, e.viewport_height, e.scissor_x,
            e.scissor_y, e.scissor_width, e.scissor_height));
    }
}

// The passes' Take operations for the debugging aids' texts. Each flag's
// text is taken only while its flag is on (the report shows it then), so a
// check switched off keeps its counts for the report after it is on again;
// the by-tick text (empty with the mode off), the interfaces and the
// declaration lines always.
ReportTexts TakeReportTexts(Passes& passes, const ReportSwitches& on) {
    // Texts whose switch is off stay as the struct starts them, and AddDiagnosticLines does not
    // look at them.
    ReportTexts texts;
    texts.mirror_by_tick = passes.TakeMirrorByTick();
    // The two counts go into the same call that returns the lines, and the report prints them as
    // changed and watched draws.
    if (on.watch_draws) texts.watch_lines = passes.TakeWatchLines(texts.watched_changed, texts.watched_draws);
    if (on.check_clobbers) texts.clobbers = passes.TakeClobbers();
    if (on.check_late_writes) texts.late_writes = passes.TakeLateWrites();
    if (on.check_mirror) texts.mirror_changes = passes.TakeMirrorChanges();
    if (on.log_index_ranges) texts.index_ranges = passes.TakeIndexRanges();
    if (on.log_texture_bindings) texts.texture_bindings = passes.TakeTextureBindings();
    if (on.log_shader_lookups) texts.shader_lookups = passes.TakeShaderLookups();
    texts.interfaces = passes.TakeInterfaces();
    texts.declaration_mismatches = passes.TakeDeclarationLines();
    return texts;
}

}  // namespace

// Copies the tally so that the report works on fixed values. Relaxed loads are enough because each
// counter is only displayed and no other data is reached through it. The copy is not a snapshot of
// one moment: an allocation made on another thread meanwhile can show in a category's count and
// not yet in its bytes, or the other way round.
GpuMemoryReading ReadGpuMemory(const GpuMemoryTally& tally) {
    GpuMemoryReading reading;
    for (uint32_t c = 0; c < kGpuMemoryCategories; ++c) {
        reading.bytes[c] = tally.bytes[c].load(std::memory_order_relaxed);
        reading.allocations[c] = tally.allocations[c].load(std::memory_order_relaxed);
    }
    reading.views = tally.views.load(std::memory_order_relaxed);
    reading.samplers = tally.samplers.load(std::memory_order_relaxed);
    reading.descriptor_pools = tally.descriptor_pools.load(std::memory_order_relaxed);
    reading.pipelines = tally.pipelines.load(std::memory_order_relaxed);
    return reading;
}

// Reads each flag once for a whole report. Taking the texts and writing the lines both use this
// copy, so a flag changed in between cannot cause a text to be taken and then not shown.
ReportSwitches ReportSwitchesFromFlags() {
    ReportSwitches on;
    on.log_gpu_memory = FLAGS_log_gpu_memory_storage_().get();
    on.verify_mirror = FLAGS_native_renderer_verify_mirror_storage_().get();
    on.watch_draws = FLAGS_native_renderer_watch_draws_storage_().get();
    on.check_clobbers = FLAGS_native_renderer_check_clobbers_storage_().get();
    on.check_late_writes = FLAGS_native_renderer_check_late_writes_storage_().get();
    on.check_mirror = FLAGS_native_renderer_check_mirror_storage_().get();
    on.log_index_ranges = FLAGS_native_renderer_log_index_ranges_storage_().get();
    on.log_texture_bindings = FLAGS_native_renderer_log_texture_bindings_storage_().get();
    on.log_shader_lookups = FLAGS_native_renderer_log_shader_lookups_storage_().get();
    return on;
}

// Turns the gathered values into text and nothing more: it takes no counters, reads no flags and
// does not log, so the same report gives the same lines. The general lines come first, then those
// about draws, then the debugging aids.
std::vector<std::string> FrameReportLines(const FrameReport& r) {
    std::vector<std::string> lines;
    const PassStats& s = r.stats;
    // Every line's values a frame share one divisor: the window's frames,
    // counted before the renderer's counters restart.
    const PerFrame a_frame(r.presented + r.skipped);
    const uint64_t failed = FailedDraws(s);
    // Draws dropped while the draw translation is missing count as
    // unsupported: they were not drawn, and no reason of failure covers them.
    const uint64_t unsupported = s.unsupported_draws + s.untranslated_draws;

    // Presented frames are divided by the elapsed seconds, the per-frame figures by presented and
    // skipped frames together. With 290 presented and 10 skipped in 5 seconds that is 58 frames/s,
    // but a divisor of 300 for the rest. Skipped frames, pipelines and shaders are printed as
    // plain counts. The MB figures divide by kMegabyte directly because Mb takes whole bytes and
    // would cut off the fraction that a_frame leaves.
    lines.push_back(fmt::format(
        "native renderer: {:.0f} frames/s presented, {} skipped; per frame {:.0f} commands, {:.0f} draws; {:.0f} drawn, "
        "{:.0f} unsupported, {:.0f} failed; {:.1f} MB copied a frame ({:.1f} MB unchanged, not copied); {} pipelines; "
        "shaders translated {}, failed {}, from the disk cache {}",
        r.seconds > 0 ? static_cast<double>(r.presented) / r.seconds : 0.0, r.skipped, a_frame(r.total_commands),
        a_frame(r.total_draws), a_frame(s.draws.drawn), a_frame(unsupported), a_frame(failed),
        a_frame(s.bytes_copied) / kMegabyte, a_frame(s.mirror.bytes_unchanged) / kMegabyte, s.pipelines,
        s.shaders.translated, s.shaders.failed, s.shaders.from_disk_cache));
    if (failed > 0) {
        lines.push_back("native renderer: failed draws a frame by reason:" + FailuresByReason(s, a_frame));
    }
    // The memory is read for every report; the switch only decides whether it is printed.
    if (r.switches.log_gpu_memory) lines.push_back("native renderer: GPU memory: " + GpuMemoryText(r.memory));
    // The same test decides in ReportFrameWhenDue whether pass_kinds is filled in, so the two
    // conditions have to stay alike; otherwise this line would print counters that were never
    // taken.
    if (!r.texts.mirror_by_tick.empty()) {
        lines.push_back(fmt::format(
            "native renderer: mirror by tick: {}; lists replayed without a hand-over {}, most waiting {}",
            r.texts.mirror_by_tick, r.pass_kinds.lists_without_hand_over, r.pass_kinds.most_waiting));
    }
    if (r.switches.verify_mirror) {
        const MirrorCounters& m = s.mirror;
        // The example's fields are used only when a range did differ; otherwise an empty string
        // fills the last placeholder and the line ends after the size.
        const std::string example =
            m.ranges_differed > 0 ? fmt::format(", e.g. {} {:08X} ({} bytes)", m.differed_example.index ? "index" : "vertex",
                                                m.differed_example.address, m.differed_example.size)
                                  : std::string();
        lines.push_back(fmt::format(
            "native renderer: mirror check: of {} ranges not copied and checked, {} differed from guest memory ({:.1f} "
            "MB){}",
            m.ranges_checked, m.ranges_differed, Mb(m.bytes_differed), example));
    }
    // Clears, resolves and draws in the next line are averages per frame, while targets, tilings,
    // tiled resolves and those with unknown flags are plain counts.
    const ResolveCounters& rs = s.resolves;
    const DrawCounters& d = s.draws;
    // Resolves dropped while resolves are missing count as skipped.
    lines.push_back(fmt::format(
        "native renderer: {} targets; per frame {:.1f} clears ({:.1f} with rects), {:.1f} resolves, {:.1f} skipped; "
        "{:.1f} draws with targets 1-3 bound, {:.1f} with mismatched sample counts, {:.1f} with a depth bias, {:.1f} "
        "with an equal depth test; {} resolves with unknown flags (e.g. {:08X}); {} tilings, {} tiled resolves",
        s.targets_created, a_frame(s.clears), a_frame(s.clears_with_rectangles), a_frame(rs.done),
        a_frame(rs.skipped + s.dropped_resolves), a_frame(s.draws_targets_1_to_3), a_frame(d.mismatched_samples),
        a_frame(d.depth_bias), a_frame(d.equal_depth_test), rs.unknown_flags, rs.unknown_flags_example, s.tilings,
        rs.tiled));
    const TextureCounters& tx = s.textures;
    // Loads, reloads and their MB are plain counts, not divided by frames. Of the two times, the
    // first is texture_work_ns as a whole and the second the largest share of a single frame. The
    // lookups at the end are averages per frame again.
    lines.push_back(fmt::format(
        "native renderer: textures: {} ({} samplers); {} loaded, {} reloaded, {:.1f} MB (loading and hashing {:.1f} ms, "
        "at most {:.1f} ms a frame); {} deferred (staging full), {} unsupported (e.g. format {} dimension {}), {} of "
        "another dimension than declared; {:.0f} lookups a frame got a resolve destination ({:.0f} of another size or "
        "format)",
        tx.textures, tx.samplers, tx.loaded, tx.reloaded, Mb(tx.bytes_loaded), Ms(r.texture_work_ns),
        Ms(r.max_texture_work_ns), tx.deferred, tx.unsupported, tx.unsupported_format, tx.unsupported_dimension,
        tx.other_dimension, a_frame(tx.resolve_lookups), a_frame(tx.resolve_other_size)));
    lines.push_back(fmt::format("native renderer: textures: {} memcpy writes, {} textures marked written ({:.1f} ms "
                                "marking)",
                                tx.memcpy_writes, tx.marked_written, Ms(r.mark_written_ns)));
    if (tx.changed_unrecorded > 0) {
        lines.push_back(fmt::format("native renderer: {} textures changed in memory with no write recorded, e.g. "
                                    "{:08X}, {} frames after it was first loaded",
                                    tx.changed_unrecorded, tx.changed_example_address, tx.changed_example_age));
    }
    // Whether there is an example is told by a flag of its own, since no count goes with this
    // line.
    if (tx.view_example_kept) {
        const auto& v = tx.view_example;
        lines.push_back(fmt::format("native renderer: e.g. a texture of format {}, dimension {}, {}x{} where the "
                                    "shader declares view type {}",
                                    v.format, v.dimension, v.width, v.height, v.view_type));
    }
    AddDrawLines(r, a_frame, lines);
    AddDiagnosticLines(r, a_frame, lines);
    return lines;
}

// Makes at most one report each kReportPeriod: it gathers the renderer's counters, the passes'
// statistics and texts and the memory tally into a FrameReport, writes the lines and restarts the
// counters. It can be called every frame, as it returns at once until the period is over. The
// renderer's passes must exist by the time a report is due, because they are used without a test.
void ReportFrameWhenDue(Renderer& renderer, std::chrono::steady_clock::time_point now) {
    if (now - renderer.last_report < kReportPeriod) return;
    // Without info lines nothing is taken: the counters go on accumulating
    // until a report is made.
    if (!base::LevelEnabled(base::LogLevel::kInfo)) {
        renderer.last_report = now;
        return;
    }
    FrameReport report;
    report.seconds = std::chrono::duration<double>(now - renderer.last_report).count();
    report.presented = renderer.presented;
    report.skipped = renderer.skipped;
    report.total_commands = renderer.total_commands;
    report.total_draws = renderer.total_draws;
    report.texture_work_ns = renderer.texture_work_ns;
    report.max_texture_work_ns = renderer.max_texture_work_ns;
    report.mark_written_ns = renderer.mark_written_ns;
    // Taken once and kept in the report; every line made from pass statistics reads this copy.
    report.stats = renderer.passes->TakeStats();
    report.memory = ReadGpuMemory(GpuMemory());
    // Has to come before the texts are taken, because the switches decide which of them are.
    report.switches = ReportSwitchesFromFlags();
    report.texts = TakeReportTexts(*renderer.passes, report.switches);
    // The hand-over counters are taken (and so zeroed) only by a report that
    // writes their line, the mirror-by-tick one; another leaves them counting.
    if (!report.texts.mirror_by_tick.empty()) report.pass_kinds = Renderer_TakePassKindCounts();

    // All the lines are built before the first is written. The loop keeps the returned vector
    // alive until it ends.
    for (const std::string& line : FrameReportLines(report)) base::WriteLogLine(base::LogLevel::kInfo, "qel", line);

    // These counters belong to the renderer, not to its passes, so TakeStats does not cover them
    // and they are restarted by hand. A new counter that is copied into the report above needs a
    // reset here as well, or its value per frame grows with every report.
    renderer.presented = 0;
    renderer.skipped = 0;
    renderer.total_commands = 0;
    renderer.total_draws = 0;
    renderer.texture_work_ns = 0;
    renderer.max_texture_work_ns = 0;
    renderer.mark_written_ns = 0;
    // Uses the time passed in, not a fresh reading of the clock, so the time spent on making and
    // writing the report counts towards the next period.
    renderer.last_report = now;
}

}  // namespace native
