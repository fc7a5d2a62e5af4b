// The check of a racer snapshots object's header before it is put back into
// the race object. The header comes back from the user's save image (the
// stored start snapshot) or from an earlier race, so every count, index and
// section in it may be anything, and the racers' code indexes with them: the
// vehicle records and the AI drivers by an entry's vehicle index, the race
// data's car entries by its car entry index, the per-section lists (300 of
// them) by its route section, the active racer table (seven slots) by the
// counts. One check serves the two restores of the replay checkpoints and the
// save link's validator, so that they refuse the same headers.
//
// A header passes when:
// - the racer count (+2,268) is at most 7, read unsigned;
// - the main entry count (+2,272) is at most 77, read unsigned;
// - the main and extra active counts (+2,276, +2,280), read unsigned, add up
//   to at most 7;
// - each of the 80 entries' vehicle index (+20) is -1 or 0..6, its car entry
//   index (+24) -1 or below the race data's racer count (and below the 93
//   car entries the race data holds), its route section (+8, s16) -1 or below
//   the route's section count when a route record exists (the word at
//   0x826C5B10) and always below the 300 per-section lists;
// - each of the seven vehicle slot words (+2,240) is -1, 0 or positive.
// The spawn timer, the extra limit, an entry's flags, code, slice, progress
// and counter are not indices and are not checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "guest/byte_order.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/racer_snapshots.h"

namespace snapshot_header_check {

// The route object: its word +0 is the route record's address (0 while no
// route is loaded), the record's word +0 its section count.
inline constexpr uint32_t kRouteObject = 0x826C5B10u;
inline constexpr uint32_t kRouteSectionCount = 0;

inline constexpr uint32_t kMostRacers = race_object::kVehicleCount;         // 7
inline constexpr uint32_t kMostMainEntries = race_object::kMainEntryCount;  // 77

// The first field that fails. `field` names it as the log line says it;
// `index` is the entry (0..79) or the vehicle slot (0..6) it belongs to, -1
// for the counts; `value` the word (a section: the s16, sign-extended) read,
// for the active counts their 32-bit sum, with the two words beside it.
struct Fault {
    const char* field;
    int32_t index;
    uint32_t value;
    uint32_t active_main = 0;
    uint32_t active_extra = 0;
};

// Field names, as Fault::field holds them. Compare them by their text: a
// literal's address may differ from one translation unit to another.
inline constexpr const char* kRacerCount = "racer count";
inline constexpr const char* kMainCount = "main entry count";
inline constexpr const char* kActiveCounts = "active main and extra counts";
inline constexpr const char* kEntryVehicle = "entry vehicle index";
inline constexpr const char* kEntryCarEntry = "entry car entry index";
inline constexpr const char* kEntrySection = "entry route section";
inline constexpr const char* kSlotWord = "vehicle slot word";

// The route sections an entry may name: the route's section count when a
// route record exists, never more than the per-section lists.
inline uint32_t SectionBound(uint8_t* base) {
    const uint32_t record = guest::load_be<uint32_t>(base, kRouteObject);
    if (record == 0) return race_object::kSectionCount;
    const uint32_t count = guest::load_be<uint32_t>(base, record + kRouteSectionCount);
    return count < race_object::kSectionCount ? count : race_object::kSectionCount;
}

// What an entry's route section is held to: the loaded route's section count
// (a restore, into the race whose route is loaded), or only the per-section
// lists (the save link's check, which runs in a front end while another
// course's route, or none, may be loaded; the restores of that race check its
// own route later).
enum class Sections { kLoadedRoute, kListsOnly };

// Checks the header of the RacerSnapshots object at guest address `object`;
// `racer_count` is the race data's racer count (car entries in use). Returns
// the first field that fails, none when the header may be restored. Reads
// only the header's 2,292 bytes and, for kLoadedRoute, the route's two words;
// writes nothing.
inline std::optional<Fault> Find(uint8_t* base, uint32_t object, uint32_t racer_count,
                                 Sections sections = Sections::kLoadedRoute) {
    const auto word = [&](uint32_t offset) { return guest::load_be<uint32_t>(base, object + offset); };
    using namespace racer_snapshots;

    const uint32_t racers = word(kCounts + counts::kRacerCount);
    if (racers > kMostRacers) return Fault{kRacerCount, -1, racers};
    const uint32_t main = word(kCounts + counts::kMainCount);
    if (main > kMostMainEntries) return Fault{kMainCount, -1, main};
    const uint32_t active_main = word(kCounts + counts::kActiveMain);
    const uint32_t active_extra = word(kCounts + counts::kActiveExtra);
    if (active_main > kMostRacers || active_extra > kMostRacers || active_main + active_extra > kMostRacers)
        return Fault{kActiveCounts, -1, active_main + active_extra, active_main, active_extra};

    const uint32_t car_bound =
        racer_count < race_data::racers::kEntryCount ? racer_count : race_data::racers::kEntryCount;
    const uint32_t section_bound = sections == Sections::kLoadedRoute ? SectionBound(base) : race_object::kSectionCount;
    for (uint32_t e = 0; e < race_object::kEntryCount; ++e) {
        const uint32_t entry = kEntries + racer_entry::kSize * e;
        const auto index = static_cast<int32_t>(e);
        const uint32_t vehicle = word(entry + racer_entry::kVehicle);
        if (vehicle != 0xFFFFFFFFu && vehicle >= race_object::kVehicleCount)
            return Fault{kEntryVehicle, index, vehicle};
        const uint32_t car = word(entry + racer_entry::kCarEntry);
        if (car != 0xFFFFFFFFu && car >= car_bound) return Fault{kEntryCarEntry, index, car};
        const auto section =
            static_cast<int16_t>(guest::load_be<uint16_t>(base, object + entry + racer_entry::kSection));
        if (section != -1 && (section < 0 || static_cast<uint32_t>(section) >= section_bound))
            return Fault{kEntrySection, index, static_cast<uint32_t>(static_cast<int32_t>(section))};
    }
    for (uint32_t v = 0; v < race_object::kVehicleCount; ++v) {
        const uint32_t slot = word(kSlotWords + 4 * v);
        if (static_cast<int32_t>(slot) < -1) return Fault{kSlotWord, static_cast<int32_t>(v), slot};
    }
    return std::nullopt;
}

// The one error line of a refused header. `function` is the guest function
// that refused it ("RacerSnapshots::RestoreAll"), `what` what is left undone.
// A field reads "racer count 8", "entry vehicle index 9 at entry 10",
// "vehicle slot word -2 at slot 6"; the active counts give both words, read
// unsigned as the check reads them.
inline void LogRefusal(const char* function, uint32_t object, const Fault& fault, const char* what) {
    if (std::string_view(fault.field) == kActiveCounts) {
        base::Log(base::LogLevel::kError,
                  "{}: the racer snapshots at 0x{:08X} hold active main and extra counts {} and {}, more than {} "
                  "racers; {}",
                  function, object, fault.active_main, fault.active_extra, kMostRacers, what);
    } else if (fault.index < 0) {
        base::Log(base::LogLevel::kError, "{}: the racer snapshots at 0x{:08X} hold {} {}; {}", function, object,
                  fault.field, static_cast<int32_t>(fault.value), what);
    } else {
        base::Log(base::LogLevel::kError, "{}: the racer snapshots at 0x{:08X} hold {} {} at {} {}; {}", function,
                  object, fault.field, static_cast<int32_t>(fault.value),
                  std::string_view(fault.field) == kSlotWord ? "slot" : "entry", fault.index, what);
    }
}

}  // namespace snapshot_header_check
