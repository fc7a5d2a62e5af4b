// The hard limits of a line offset, the blend of an excess back over the
// entries already planned, and plan mode 1's line along the lane offsets.
#include "ai_drivers/line.h"
#include "ai_drivers/line_steps.h"

namespace ai_drivers {

using namespace line_steps;
namespace lf = line_frames;

// void AiPath::ClampOffset(AiPath* path, AiPathEntry* e, int* index, int* spreadStart)
void ClampOffset(uint8_t* base, uint32_t path, uint32_t e, uint32_t index_word, uint32_t spread_start_word,
                 uint32_t frame) {
    LogRunning(kClampOffsetLabel);
    const double v = LineOf(base, e);
    double limit = Single(base, e + entry::kLowLimit);
    if (!(v < limit)) {
        limit = Single(base, e + entry::kHighLimit);
        if (!(v > limit)) return;
    }
    PutSingle(base, frame + lf::kDifference, ppc_ops::Fsubs(limit, v));
    // The entry is set to its limit before the blend, which changes only the
    // indices below the index word's and so never this entry (the translated
    // function's frame has no room to keep it across the call).
    PutSingle(base, e + entry::kLineOffset, limit);
    SpreadOffset(base, path, spread_start_word, index_word, frame + lf::kDifference, frame - lf::kSpreadOffset);
}

// void AiPath::SpreadOffset(AiPath* path, int* from, int* to, float* difference)
void SpreadOffset(uint8_t* base, uint32_t path, uint32_t from_word, uint32_t to_word, uint32_t difference_word,
                  uint32_t frame) {
    LogRunning(kSpreadOffsetLabel);
    int32_t from = Int(base, from_word);
    const int32_t to = Int(base, to_word);
    if (to <= from) return;
    const double step = ppc_ops::Fdivs(Single(base, difference_word), ppc_ops::WordToSingle(static_cast<int32_t>(int64_t{to} - from + 1)));
    int32_t j = to - 1;
    PutInt(base, frame + lf::kRunningIndex, j);
    for (;;) {
        const uint32_t e = PathEntry(base, path, j);
        const double v = ppc_ops::Fmadds(ppc_ops::WordToSingle(static_cast<int32_t>(int64_t{j} - from + 1)), step, LineOf(base, e));
        const double low = Single(base, e + entry::kLowLimit);
        const double high = Single(base, e + entry::kHighLimit);
        if (low <= v && v <= high) {
            PutSingle(base, e + entry::kLineOffset, v);
            from = Int(base, from_word);
            j -= 1;
            PutInt(base, frame + lf::kRunningIndex, j);
            if (j < from) return;
            continue;
        }
        // Below the low limit the low one, otherwise (a NaN too) the high one.
        const double limit = v < low ? low : high;
        PutSingle(base, frame + lf::kNestedDifference, ppc_ops::Fsubs(limit, LineOf(base, e)));
        // As in ClampOffset the entry takes its limit before the nested
        // blend, which reaches only the indices below j.
        PutSingle(base, e + entry::kLineOffset, limit);
        SpreadOffset(base, path, from_word, frame + lf::kRunningIndex, frame + lf::kNestedDifference,
                     frame - lf::kSpreadOffset);
        // The corrections meant for j + 1 .. to - 1 all land on entry j.
        const int32_t to_now = Int(base, to_word);
        if (int64_t{j} < int64_t{to_now} - 1) {
            const double c = ppc_ops::Fdivs(ppc_ops::Fsubs(limit, v), ppc_ops::WordToSingle(static_cast<int32_t>(int64_t{to_now} - j)));
            for (int32_t k = j + 1; k < Int(base, to_word); ++k)
                PutSingle(base, e + entry::kLineOffset,
                          ppc_ops::Fmadds(ppc_ops::WordToSingle(static_cast<int32_t>(int64_t{Int(base, to_word)} - k)), c, LineOf(base, e)));
        }
        return;
    }
}

// void AiPath::FollowTargets(AiPath* path)
void FollowTargets(uint8_t* base, uint32_t path, uint32_t frame) {
    LogRunning(kFollowTargetsLabel);
    uint32_t previous = Half(base, path + path::kEntryCount) > 0 ? PathEntry(base, path, 0) : 0u;
    PutInt(base, frame + lf::kFollowIndex, 1);
    if (Half(base, path + path::kLineCount) < 2) return;
    for (int32_t i = 1; i < Half(base, path + path::kLineCount);) {
        const uint32_t e = PathEntry(base, path, i);
        const double q = ppc_ops::Fadds(Single(base, e + entry::kFrameShift), LineOf(base, previous));
        const double t = Single(base, previous + entry::kLaneOffset);
        PutSingle(base, e + entry::kLineOffset, t);
        PutSingle(base, e + entry::kLineOffset, Bounds(base, e, t));
        const double d = ppc_ops::Fsubs(LineOf(base, e), q);
        PutSingle(base, e + entry::kLineOffset,
                  ppc_ops::Fadds(StepLimit(base, d, Single(base, path + path::kStepTime)), q));
        PutInt(base, frame + lf::kFollowSpreadStart, 1);
        ClampOffset(base, path, e, frame + lf::kFollowIndex, frame + lf::kFollowSpreadStart,
                    frame - lf::kClampOffset);
        i += 1;
        PutInt(base, frame + lf::kFollowIndex, i);
        previous = e;
    }
}

}  // namespace ai_drivers
