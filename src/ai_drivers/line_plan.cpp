// The line through the corners and the straight continuation.
#include "ai_drivers/corners.h"
#include "ai_drivers/line.h"
#include "ai_drivers/line_steps.h"

namespace ai_drivers {
namespace {

using namespace line_steps;
namespace lf = line_frames;
namespace cp = corner_profile;

constexpr uint32_t kStartIndex = corner::kCornerId + 2;  // s16: the path index the corner begins at

// Every use passes this as StepLimit's r, directly or scaled by the approach's share, so it bounds
// how far one entry may move to either side.
double StepTime(uint8_t* base, uint32_t path) { return Single(base, path + path::kStepTime); }

// The tail of one corner-phase step on e with the plain value q: the bounds,
// the step limit against q, the hard limits; then e becomes the previous
// entry and the index advances. True while the index stays below limit.
bool FinishCornerEntry(uint8_t* base, uint32_t path, uint32_t e, double plain, double zero, uint32_t index_word,
                       uint32_t previous_word, int32_t limit, uint32_t frame) {
    (void)zero;  // the step limit reads the zero word itself
    // The bounds come before the step limit, so the step limit has the last word of the two. With
    // a plain value of 1.0, a stored 3.0, a high bound of 2.5 and a step of 0.5, the line goes to
    // 2.5, the difference of 1.5 is cut to 0.5 and the entry ends at 1.5.
    PutSingle(base, e + entry::kLineOffset, Bounds(base, e, LineOf(base, e)));
    const double d = ppc_ops::Fsubs(LineOf(base, e), plain);
    PutSingle(base, e + entry::kLineOffset, ppc_ops::Fadds(StepLimit(base, d, StepTime(base, path)), plain));
    // This must run while the index word still names e: the blend covers the phase's start up to
    // the index less one, so advancing first would pull e itself into it. On the phase's first
    // entry that range is empty and nothing is blended.
    ClampOffset(base, path, e, index_word, frame + lf::kPhaseStart, frame - lf::kClampOffset);
    guest::store_be<uint32_t>(base, previous_word, e);
    const int32_t next = Int(base, index_word) + 1;
    PutInt(base, index_word, next);
    return next < limit;
}

// The order matters: the values index kLabels in RunPhase.
enum class Phase { kApproach, kEntry, kApex, kExit };

// One corner phase (AiPath::ApproachCorner, CornerToEntry, CornerToApex,
// CornerToExit(path, corner, index, previous)): true when it ends the plan.
bool RunPhase(uint8_t* base, uint32_t path, uint32_t corner, uint32_t index_word, uint32_t previous_word,
              uint32_t frame, Phase phase) {
    static constexpr OnceLabel* kLabels[] = {&kApproachCornerLabel, &kCornerToEntryLabel, &kCornerToApexLabel,
                                             &kCornerToExitLabel};
    LogRunning(*kLabels[static_cast<int>(phase)]);
    const uint32_t profile = guest::load_be<uint32_t>(base, corner + corner::kProfile);
    const int32_t start = Half(base, corner + kStartIndex);
    // The profile's points count from the corner's start. With a start of 20 and points 5, 9 and
    // 14, the approach plans up to index 20, the entry phase up to 24, the apex phase up to 28 and
    // the exit up to 33, each going on from the index the last one left.
    int32_t n = start;
    if (phase == Phase::kEntry) n = start + Half(base, profile + cp::kEntryPoint);
    if (phase == Phase::kApex) n = start + Half(base, profile + cp::kApexPoint);
    if (phase == Phase::kExit) n = start + Half(base, profile + cp::kExitPoint);
    // The approach's range ends one index later.
    const int32_t end = phase == Phase::kApproach ? n + 1 : n;

    const int32_t i = Int(base, index_word);
    // A phase already passed does nothing and lets the plan go on. Past this test the divisors
    // below, n + 1 - i for the approach and n - i for the others, are at least 1.
    if (i >= end) return false;
    // ClampOffset gets this word as the lower end of its blend, so a correction in this phase
    // leaves the entries of earlier phases as they are.
    PutInt(base, frame + lf::kPhaseStart, i);
    const uint32_t previous = guest::load_be<uint32_t>(base, previous_word);

    // The slope (or the approach's step) from the previous entry as it is now.
    double slope = 0.0;
    // qel-fix: the title reads the slope's words from the previous entry even
    // when it is absent (address 0, words 24 to 51 of page 0); it is absent
    // only when the index lies beyond entryCount, so no step of this phase
    // runs. This skips the computation then and changes no word.
    if (previous != 0) {
        const double line = LineOf(base, previous);
        const double lane = Single(base, previous + entry::kLaneOffset);
        switch (phase) {
            case Phase::kApproach: {
                double target;
                // The approach aims at the lane offset one entry past the corner's start; when the
                // path has no such entry, the corner's own points supply the target.
                if (n + 1 < Half(base, path + path::kEntryCount)) {
                    target = Single(base, PathEntry(base, path, n + 1) + entry::kLaneOffset);
                } else {
                    const uint32_t points = guest::load_be<uint32_t>(base, corner + corner::kPoints);
                    target = Single(base, points + cp::kPointOffset);
                }
                const double total = ppc_ops::Fmsubs(target, Single(base, kLineScale), line);
                // The divisor is the number of entries left in the approach: with a start of 20
                // and an index of 17 it is 4, for indices 17 to 20. The slope is worked out once
                // and not renewed when an entry is clamped, so the target may be missed.
                slope = ppc_ops::Fdivs(total, ppc_ops::WordToSingle(n + 1 - i));
                const double share = ppc_ops::Fmuls(Single(base, kStepShare), StepTime(base, path));
                slope = StepLimit(base, slope, share);
                break;
            }
            case Phase::kEntry:
            case Phase::kApex:
                slope = ppc_ops::Fdivs(ppc_ops::Fsubs(lane, line), ppc_ops::WordToSingle(n - i));
                break;
            case Phase::kExit:
                slope = ppc_ops::Fdivs(ppc_ops::Fmuls(ppc_ops::Fsubs(lane, line), Single(base, kLineScale)),
                                       ppc_ops::WordToSingle(n - i));
                break;
        }
    }

    const int16_t line_count = Half(base, path + path::kLineCount);
    const int32_t limit = line_count < end ? line_count : end;
    // The index can already stand at the line's end here; then no entry is written and the return
    // below still ends the plan.
    if (Int(base, index_word) < limit) {
        const double sign = Single(base, corner + corner::kTurnSign);
        bool more = true;
        while (more) {
            // Index and previous entry are read from their words on each pass because
            // FinishCornerEntry advances both there.
            const uint32_t e = PathEntry(base, path, Int(base, index_word));
            const uint32_t p = guest::load_be<uint32_t>(base, previous_word);
            const double p_line = LineOf(base, p);
            double q = 0.0;
            switch (phase) {
                case Phase::kApproach:
                    q = ppc_ops::Fadds(Single(base, e + entry::kFrameShift), p_line);
                    PutSingle(base, e + entry::kLineOffset, ppc_ops::Fadds(q, slope));
                    break;
                case Phase::kEntry: {
                    const double a = Single(base, e + entry::kLaneOffset);
                    // v keeps the previous entry's distance from the lane: with lane 3 at both
                    // entries and a previous line of 1, v is 1. With a positive sign 3 exceeds 1,
                    // so a slope of 0.5 gives 1.5, and v stays the plain value the step limit
                    // measures from.
                    const double v =
                        ppc_ops::Fsubs(ppc_ops::Fadds(a, p_line), Single(base, p + entry::kLaneOffset));
                    if (ppc_ops::Fmuls(sign, a) > ppc_ops::Fmuls(sign, v)) {
                        PutSingle(base, e + entry::kLineOffset, ppc_ops::Fadds(slope, v));
                        q = v;
                    } else {
                        // The line is already level with the lane offset or beyond it on the
                        // sign's side, so it runs on by the frame shift, yet not short of the
                        // lane: a positive sign picks the larger of a and w, a negative one the
                        // smaller.
                        const double w = ppc_ops::Fadds(Single(base, e + entry::kFrameShift), p_line);
                        q = w;
                        PutSingle(base, e + entry::kLineOffset,
                                  ppc_ops::Fmuls(sign, a) > ppc_ops::Fmuls(sign, w) ? a : w);
                    }
                    break;
                }
                case Phase::kApex: {
                    const double a = Single(base, e + entry::kLaneOffset);
                    const double v =
                        ppc_ops::Fsubs(ppc_ops::Fadds(p_line, a), Single(base, p + entry::kLaneOffset));
                    const double o = ppc_ops::Fadds(slope, v);
                    // Unlike the entry phase, this takes the lane offset at once when the sloped
                    // value falls short of it; only the step limit, measured from v, then holds
                    // the move back.
                    PutSingle(base, e + entry::kLineOffset,
                              ppc_ops::Fmuls(sign, a) > ppc_ops::Fmuls(sign, o) ? a : o);
                    q = v;
                    break;
                }
                case Phase::kExit: {
                    const double a = Single(base, e + entry::kLaneOffset);
                    // The exit follows the lane's change from entry to entry multiplied by the
                    // scale, not the full change, and adds the slope only while the line is short
                    // of the lane on the sign's side.
                    const double v = ppc_ops::Fmadds(ppc_ops::Fsubs(a, Single(base, p + entry::kLaneOffset)),
                                                     Single(base, kLineScale), p_line);
                    PutSingle(base, e + entry::kLineOffset,
                              ppc_ops::Fmuls(sign, a) > ppc_ops::Fmuls(sign, v) ? ppc_ops::Fadds(slope, v) : v);
                    q = v;
                    break;
                }
            }
            more = FinishCornerEntry(base, path, e, q, Single(base, kZero), index_word, previous_word, limit, frame);
        }
    }
    // True once this phase's range reaches the line's end, as with a line count and an end of 25:
    // no entry is left for later phases, later corners or the straight.
    return Half(base, path + path::kLineCount) <= end;
}

// AiPath::PlanCorners(path, previous, index, spreadStart): true when a phase
// ended the plan. `frame` is PlanLine's; the phases run 304 bytes below it.
bool PlanCorners(uint8_t* base, uint32_t path, uint32_t previous, uint32_t frame) {
    LogRunning(kPlanCornersLabel);
    const uint32_t index_word = frame + lf::kCurrentIndex;
    const uint32_t spread_word = frame + lf::kSpreadStart;
    const uint32_t previous_word = frame + lf::kPreviousEntry;
    const uint32_t phase_frame = frame - lf::kPhaseBelowPlan;
    guest::store_be<uint32_t>(base, previous_word, previous);
    for (int32_t c = 0; c < Half(base, path + path::kCornerCount); ++c) {
        const uint32_t corner = path + path::kCorners + corner::kSize * static_cast<uint32_t>(c);
        // A skipped corner leaves index, previous entry and spread start untouched, so the next
        // usable corner's approach or the closing straight plans its stretch.
        if (guest::load_be<uint32_t>(base, corner + corner::kProfile) == 0) continue;
        if (guest::load_be<uint32_t>(base, corner + corner::kPoints) == 0) continue;
        const int32_t s = Half(base, corner + kStartIndex);
        // A corner that begins before the current index pulls the index back to its start. The
        // previous entry must move with it, and s above 0 keeps s - 1 a valid index.
        if (s > 0 && s < Int(base, index_word)) {
            PutInt(base, index_word, s);
            guest::store_be<uint32_t>(base, previous_word, EntryOrNone(base, path, s - 1));
        }
        const int32_t spread = Int(base, spread_word);
        // The pull back stops at the end of the last corner's exit. If that was 34 and this corner
        // starts at 30, the index goes to 30 and returns to 34, with entry 33 as the previous one.
        if (Int(base, index_word) < spread) {
            PutInt(base, index_word, spread);
            guest::store_be<uint32_t>(base, previous_word, EntryOrNone(base, path, spread - 1));
        }
        for (Phase phase : {Phase::kApproach, Phase::kEntry, Phase::kApex, Phase::kExit})
            if (RunPhase(base, path, corner, index_word, previous_word, phase_frame, phase)) return true;
        const uint32_t profile = guest::load_be<uint32_t>(base, corner + corner::kProfile);
        PutInt(base, spread_word, Half(base, corner + kStartIndex) + Half(base, profile + cp::kExitPoint));
    }
    // The straight's blend begins at its own first entry, so its corrections do not reach back
    // into the corners.
    PutInt(base, spread_word, Int(base, index_word));
    ContinueLine(base, path, guest::load_be<uint32_t>(base, previous_word), index_word, spread_word,
                 frame - lf::kContinueAfterCorners);
    return false;
}

}  // namespace

// void AiPath::PlanLine(AiPath* path)
uint32_t PlanLine(uint8_t* base, uint32_t path, uint32_t frame) {
    LogRunning(kPlanLineLabel);
    const uint32_t previous = Half(base, path + path::kEntryCount) > 0 ? PathEntry(base, path, 0) : 0u;
    // Entry 0 is the fixed beginning of the line: it is read as the previous entry, while planning
    // and blending both start at 1.
    PutInt(base, frame + lf::kSpreadStart, 1);
    PutInt(base, frame + lf::kCurrentIndex, 1);
    if (Half(base, path + path::kCornerCount) <= 0) {
        ContinueLine(base, path, previous, frame + lf::kCurrentIndex, frame + lf::kSpreadStart,
                     frame - lf::kContinueBelowPlan);
        return path;
    }
    // Not a plain truth value: the result is 1 when a corner phase ended the plan and the path's
    // address otherwise, as on the route without corners.
    return PlanCorners(base, path, previous, frame) ? 1u : path;
}

// void AiPath::ContinueLine(AiPath* path, AiPathEntry* previous, int* index, int* spreadStart)
void ContinueLine(uint8_t* base, uint32_t path, uint32_t previous_entry, uint32_t index_word,
                  uint32_t spread_start_word, uint32_t frame) {
    LogRunning(kContinueLineLabel);
    // Only the index is handed back through its word; the caller's previous entry word is not
    // updated here.
    uint32_t previous = previous_entry;
    while (Int(base, index_word) < Half(base, path + path::kLineCount)) {
        const uint32_t e = PathEntry(base, path, Int(base, index_word));
        const double v = ppc_ops::Fadds(LineOf(base, previous), Single(base, e + entry::kFrameShift));
        PutSingle(base, e + entry::kLineOffset, v);
        // Outside the bounds the line returns by one limited step per entry. With v 3.0, a high
        // bound of 2.0 and a step of 0.25 this entry gets 2.75, still beyond the bound, and the
        // next goes on from there.
        if (v < Single(base, e + entry::kLowBound) || v > Single(base, e + entry::kHighBound)) {
            const double t = Bounds(base, e, v);
            const double step = StepLimit(base, ppc_ops::Fsubs(t, v), StepTime(base, path));
            PutSingle(base, e + entry::kLineOffset, ppc_ops::Fadds(step, v));
        }
        ClampOffset(base, path, e, index_word, spread_start_word, frame - line_frames::kClampOffset);
        PutInt(base, index_word, Int(base, index_word) + 1);
        previous = e;
    }
}

}  // namespace ai_drivers
