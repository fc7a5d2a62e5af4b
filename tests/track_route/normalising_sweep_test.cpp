// A seeded sweep of the normalisers over routes whose slice counts (0 and
// negative among them), kinds, groups and links are drawn at random:
// positions in and just outside the route with offsets in [-3n, 3n], no mask
// list, a zero-only list and two-mask lists, no path and short paths. Each
// normaliser runs in both forms on copies of each image; and the guarded
// natives answer as the plain loops of the route's single steps wherever
// those end by themselves. Last, each native's labels logged once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "normalise_forms.h"
#include "qel_pch.h"
#include "support/course_placement.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/branch_mask.h"
#include "track_route/flags.h"
#include "track_route/normalising.h"
#include "track_route/route_position.h"
#include "track_route/stepping.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

// Links and start positions are both drawn against this count, so sections 10 and up lie past the
// route.
constexpr int kSections = 10;
// DrawCase writes four zero words here, which is why the second list starts 16 bytes on.
constexpr uint32_t kMaskLists = kMasks;        // {0}
constexpr uint32_t kTwoMasks = kMasks + 0x10;  // {a, b, 0}

RouteBuilder RandomRoute(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(-3, 8), any(0, 255), pick(0, 9);
    RouteBuilder route;
    for (int s = 0; s < kSections; ++s) {
        auto& section = route.Add();
        // The count is zero whenever the first draw is 0, 1 or 2, and otherwise anything from -3
        // to 8, so empty and negative sections turn up in most routes.
        const int n = pick(rng) < 3 ? 0 : count(rng);
        section.slice_count = static_cast<int16_t>(n);
        // Only a positive count may size the slices: -3 cast to size_t would ask for an enormous
        // vector.
        if (n > 0) section.slices.resize(static_cast<size_t>(n));
        section.kind = static_cast<uint8_t>(any(rng));
        section.group = static_cast<uint8_t>(pick(rng) < 2 ? 13 : any(rng) % 40);
        for (auto& link : section.links) {
            // Draws 0 to 2 give -1, 3 to 8 a section of the route, and 9 a section from 10 to 13,
            // just past its end. Links are drawn independently, so a link ahead need not have a
            // matching link back, and rings arise by chance.
            const int draw = pick(rng);
            link.section = draw < 3 ? int16_t{-1}
                           : draw < 9 ? static_cast<int16_t>(any(rng) % kSections)
                                      : static_cast<int16_t>(kSections + any(rng) % 4);
        }
    }
    return route;
}

// Finds a loop that never ends: every step of the loops below depends on the
// position word alone (the route, the masks and the path stay as they are), so
// a loop that comes back to a position it held goes round for ever. Brent's
// way: the word is kept at every power of two of steps and each later word is
// compared with it, which finds a ring within a few times its length.
class Ring {
public:
    // Call once per step, before stepping. With positions A, B, C going round, call 1 keeps A,
    // call 3 replaces it with C and doubles the span to 4, and call 6 meets C again and answers
    // true. A word kept before the ring was entered never matches, but a later one lies on the
    // ring with a span long enough to complete a lap.
    bool Again(uint32_t word) {
        if (kept_ && word == saved_) return true;
        if (!kept_ || ++steps_ == span_) {
            saved_ = word;
            kept_ = true;
            span_ *= 2;
            steps_ = 0;
        }
        return false;
    }

private:
    uint32_t saved_ = 0;
    // Needed because 0 is a real position, section 0 at offset 0: without the flag, a loop
    // starting there would match the initial saved_ at once.
    bool kept_ = false;
    long span_ = 1, steps_ = 0;
};

// The loops as the route gives them, without a bound, over the native single
// steps: std::nullopt when they go round a ring (or have not ended within
// `budget` steps).
struct Plain {
    uint8_t* base;
    uint32_t route, position;
    // Shared by all the loops of one Normalize call, whereas each loop has its own Ring. Build a
    // new Plain for each case so that the budget starts full.
    long budget = 1 << 20;

    // The whole word is compared, so coming back to a section at another offset is not a repeat.
    bool Endless(Ring& ring) { return --budget < 0 || ring.Again(guest::load_be<uint32_t>(base, position)); }

    int16_t Section() const { return static_cast<int16_t>(guest::load_be<uint16_t>(base, position)); }
    int16_t Offset() const { return static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2)); }
    int32_t Count() const { return track_route::SliceCountOf(base, track_route::PositionSection(base, route, position)); }
    // Keeps the low 16 bits, so a result outside the int16 range wraps: 32770 reads back as
    // -32766.
    void SetOffset(int32_t o) { guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(o)); }
    void Reset() { guest::store_be<uint32_t>(base, position, 0); }
    bool InRoute() const { return Section() >= 0 && Section() < track_route::SectionCountOf(base, route); }
    // InRoute comes first so that Count reads a record only for a section of the route. A count of
    // 0 or less can never satisfy both offset tests, so such a section holds no normal position.
    bool Normal() const { return InRoute() && Offset() >= 0 && Offset() < Count(); }

    // Answers 1 once the offset is no longer negative, though it may still be past the section's
    // count, which the forward loop settles. With counts 4, 0, 4, -3, 4, (4, -2) goes to (3, -5),
    // (2, -1), (1, -1) and (0, 3). Answers 0 when no step back is possible, after clamping.
    std::optional<uint32_t> Back() {
        Ring ring;
        while (Offset() < 0) {
            if (Endless(ring)) return std::nullopt;
            if (!track_route::StepBack(base, route, position)) {
                if (Section() < 0) Reset(); else SetOffset(0);
                return 0;
            }
        }
        return 1;
    }
    // `n` is the count of the section being left. It must be taken before the section half is
    // overwritten, since Count() would then answer for the section entered. Masks are tried in
    // list order, so an earlier mask wins over a later one that selects another link; if none
    // selects, the default step decides.
    bool Masked(int32_t n, uint32_t masks) {
        for (uint32_t at = masks; guest::load_be<uint32_t>(base, at) != 0; at += 4) {
            const auto match = track_route::FirstBranchMatching(base, route, track_route::PositionSection(base, route, position),
                                                                guest::load_be<uint32_t>(base, at));
            if (match.count == 0) continue;
            guest::store_be<uint16_t>(base, position, match.section);
            SetOffset(Offset() - n);
            return true;
        }
        return track_route::StepForward(base, route, position, n);
    }
    // Expects an offset of at least 0, as Back leaves it: a negative one passes the first test and
    // answers 1 unchanged.
    std::optional<uint32_t> Forward(uint32_t masks) {
        Ring ring;
        for (;;) {
            const int32_t n = Count();
            if (Offset() < n) return 1;
            if (Endless(ring)) return std::nullopt;
            if (!(masks == 0 ? track_route::StepForward(base, route, position, n) : Masked(n, masks))) {
                // For a count of 0 this stores -1, and for -3 it stores -4; Normalize then finds
                // the position not normal and resets it.
                if (Section() < 0) Reset(); else SetOffset(n - 1);
                return 0;
            }
        }
    }
    std::optional<uint32_t> ForwardPath(uint32_t path, uint32_t masks) {
        Ring ring;
        while (path != 0) {
            const int32_t n = Count();
            if (Offset() < n) return 1;
            if (Endless(ring)) return std::nullopt;
            // The default step is tried only when the path gives none, and the masks have no say
            // here. When neither moves, Forward takes over, tries the masks and does the clamping.
            if (!track_route::StepAlongPath(base, route, position, n, path) &&
                !track_route::StepForward(base, route, position, n))
                break;
        }
        return Forward(masks);
    }
    std::optional<uint32_t> Normalize(uint32_t path, uint32_t masks, bool with_path) {
        if (Normal()) return 1;
        if (!InRoute()) {
            Reset();
            return 0;
        }
        const auto back = Back();
        if (!back) return std::nullopt;
        // Two separate questions: an empty optional means the loop never ends, while one holding 0
        // means Back has clamped and the forward loop must not run.
        if (*back != 0) {
            const auto forward = with_path ? ForwardPath(path, masks) : Forward(masks);
            if (!forward) return std::nullopt;
            if (*forward != 0) return 1;
        }
        // A clamped position may be normal and is then kept: (0, -1) becomes (0, 0) with answer 0.
        // In an empty section the clamp cannot be normal, so it becomes (0, 0) of the route.
        if (!Normal()) Reset();
        return 0;
    }
};

struct Draw {
    Position from;
    uint32_t masks, path;
};

// Writes the masks and the path into the image but leaves the position to the caller. Braced lists
// are evaluated left to right, which keeps the order of the draws fixed for a seed.
Draw DrawCase(std::mt19937& rng, const GuestImage& image) {
    std::uniform_int_distribution<int> section_of(-1, kSections), pick(0, 3);
    std::uniform_int_distribution<uint32_t> word;
    const auto s = static_cast<int16_t>(section_of(rng));
    int n = 4;
    // The absolute value keeps the bounds below in order: a count of -3 gives offsets from -9 to
    // 9, where the raw count would give 9 to -9. A count of 0 leaves only offset 0.
    if (s >= 0 && s < kSections) n = std::abs(image.Read<int16_t>(SectionRecord(image, static_cast<uint32_t>(s))));
    std::uniform_int_distribution<int> offset(-3 * n, 3 * n);
    const uint32_t masks[] = {0, kMaskLists, kTwoMasks, kTwoMasks};
    // And-ing two words leaves about a quarter of the bits set, so the first mask often selects
    // nothing and the second gets to decide.
    WriteMasks(image, {0, 0, 0, 0, word(rng) & word(rng), word(rng), 0});
    std::uniform_int_distribution<int> entry(0, kSections - 1);
    WritePath(image, {static_cast<int16_t>(entry(rng)), static_cast<int16_t>(entry(rng)),
                      static_cast<int16_t>(entry(rng)), -1});
    return {{s, static_cast<int16_t>(offset(rng))}, masks[pick(rng)], pick(rng) == 0 ? 0u : kPath};
}

TEST(NormalisingSweep, SeededRoutesAgreeInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        // Seeded anew for each placement, so both see the same routes and cases.
        std::mt19937 rng(0x90A11u);
        for (int round = 0; round < 24; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            GuestImage image;
            LoadStepRoute(image, RandomRoute(rng));
            for (int trial = 0; trial < 40; ++trial) {
                const Draw d = DrawCase(rng, image);
                SCOPED_TRACE(testing::Message() << "from " << d.from.section << "," << d.from.offset << " masks 0x"
                                                << std::hex << d.masks << " path 0x" << d.path);
                WritePosition(image, d.from.section, d.from.offset);
                const Normalised normalize = NormaliseBothWays(image, NormaliseCall(d.masks), sub_820F9FE8);
                // The run before left its outcome in the image, so the start is written again
                // before each call.
                WritePosition(image, d.from.section, d.from.offset);
                const Normalised along = NormaliseBothWays(image, NormaliseCall(d.path, d.masks), sub_820FA0F8);
                // Without a path, NormalizePath must end exactly as Normalize does with the same
                // masks.
                if (d.path == 0) {
                    EXPECT_EQ(along, normalize);
                }
                // The single loops do not check the section themselves, so they are given only
                // sections of the route, as Normalize would give them.
                if (d.from.section >= 0 && d.from.section < kSections) {
                    WritePosition(image, d.from.section, d.from.offset);
                    NormaliseTwoForms(image, NormaliseCall(0), NormalizeBackForms());
                    WritePosition(image, d.from.section, d.from.offset);
                    NormaliseTwoForms(image, NormaliseCall(d.masks), NormalizeForwardForms());
                }
            }
        }
    }
}

TEST(NormalisingSweep, GuardedLoopsAnswerAsThePlainOnesThatEnd) {
    std::mt19937 rng(0x90A12u);
    int compared = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        GuestImage image;
        LoadStepRoute(image, RandomRoute(rng));
        for (int trial = 0; trial < 40; ++trial) {
            const Draw d = DrawCase(rng, image);
            for (bool with_path : {false, true}) {
                WritePosition(image, d.from.section, d.from.offset);
                // Runs on the image itself, so its end position is read before the start is
                // restored for the native. Both sides use the same native single steps: this
                // compares the loops around them, not the steps.
                Plain plain{image.base(), kRoute, kPosition};
                const auto expected = plain.Normalize(d.path, d.masks, with_path);
                const Position plain_at = ReadPosition(image);
                if (!expected) continue;  // a ring the plain loop never leaves
                WritePosition(image, d.from.section, d.from.offset);
                const uint32_t got =
                    with_path ? track_route::NormalizePath(image.base(), kRoute, kPosition, d.path, d.masks)
                              : track_route::Normalize(image.base(), kRoute, kPosition, d.masks);
                EXPECT_EQ(got, *expected);
                EXPECT_EQ(ReadPosition(image), plain_at);
                ++compared;
            }
        }
    }
    // There are 24 * 40 * 2 = 1920 runs, so more than half must end by themselves; otherwise the
    // skip above could leave the test nearly empty.
    EXPECT_GT(compared, 1000);  // the draw reaches terminating inputs
}

TEST(NormalisingSweep, EachNativeLogsItsLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_ROUTE_NORMALISE_ONCE_LOG", "route-normalise-once", [] {
        GuestImage image;
        LoadStepRoute(image, test_support::course::StraightChain(3, 4));
        WriteMasks(image, {1, 0});
        WritePath(image, {1, 2, -1});
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        // The second pass repeats every call, so a label logged per call would be counted more
        // than once.
        for (int twice = 0; twice < 2; ++twice) {
            for (PPCFunc* function : {sub_820F9FE8, sub_820FA0F8}) {
                // One step back, to (0, 3), reaches the backward labels.
                WritePosition(image, 1, -1);
                PPCContext back = NormaliseCall(0);
                function(back, image.base());
                for (uint32_t masks : {kMasks, 0u}) {
                    // Two steps ahead, 9 - 4 - 4, end at (2, 1). The list and the 0 take the
                    // masked and the plain step in turn.
                    WritePosition(image, 0, 9);
                    PPCContext ahead = NormaliseCall(kPath, masks);
                    // Normalize reads its mask list from r5, where NormalizePath takes the path.
                    if (function == sub_820F9FE8) ahead.r5 = masks;
                    function(ahead, image.base());
                }
            }
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820F9FE8 TrackRoute::Normalize", "sub_820FA0F8 TrackRoute::NormalizePath",
          "sub_820F9320 TrackRoute::NormalizeBack", "sub_820F9EA8 TrackRoute::NormalizeForward",
          "sub_820F93A0 TrackRoute::StepForwardMasked", "sub_820F9F58 TrackRoute::NormalizeForwardPath",
          "sub_820F8A58 TrackRoute::StepBack", "sub_820F8B48 TrackRoute::StepForward",
          "sub_820F8C58 TrackRoute::StepAlongPath"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
