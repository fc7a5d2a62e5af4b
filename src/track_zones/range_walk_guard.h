// The bounds of the two route-range walks that the title leaves unbounded.
//
// OnPath's next section is a function of the current one alone (the route and
// the range's branches stay as they are), so a walk that reaches its end
// visits each section at most once: after as many steps as the route has
// sections it can only be going round a ring that misses the end section.
// The walk then stops with "not on it" (1) and an error line.
//
// PositionOf's walk carries a rest of the distance as well, which each step
// lowers by the section's slice count. A walk that ends comes back to a
// section only with a lower rest (the sections between sum to more than
// nothing); one that comes back with a rest not lower than at its previous
// visit goes round for ever (a ring or a dead end of sections of 0 or fewer
// slices). The guard keeps, for every section number, the rest at its last
// visit in one host array, and the walk then stops where it stands, with an
// error line. PositionOf has only its translated form; its body calls the
// guard.
//
// A bad route is walked on every tick by every range that meets it, so each
// of the two lines is logged at most once a second (OnceASecond), shared by
// both forms and every range.
//
// Neither guard changes the answer of a walk that ends.
#pragma once

#include <cstdint>

namespace track_zones {

// The number of steps OnPath may take: the route's section count, read as
// a count of the 65,536 section numbers the walk can name.
uint32_t OnPathStepBound(const uint8_t* base);

// "RouteRange::OnPath: the walk of the range at 0x<range> from section <s0>
// took <steps> steps without reaching section <s1>; taken as not on it",
// logged at most once a second (track_collision/once_a_second.h) whichever
// form and range meet the bound.
void ReportOnPathBound(uint32_t range, int16_t start, int16_t end, uint32_t steps);

// One PositionOf walk's visits: a host array over the section numbers with
// the rest at each section's last visit, kept per thread and told apart from
// earlier walks by a walk number, so a walk clears nothing.
class PositionOfVisits {
public:
    PositionOfVisits();
    // True when the walk stood on `section` before with a rest not above
    // `rest`; notes this visit either way.
    bool Revisits(int16_t section, int32_t rest);
    // The rest at that earlier visit, once Revisits answered true.
    int32_t before() const { return before_; }

private:
    uint32_t walk_;
    int32_t before_ = 0;
};

// "RouteRange::PositionOf: the walk of the range at 0x<range> came back to
// section <s> with <rest> slices still to go (<before> at its last visit);
// stopped there", at most once a second as well.
void ReportPositionOfCycle(uint32_t range, int16_t section, int32_t rest, int32_t before);

}  // namespace track_zones
