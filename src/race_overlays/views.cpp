// The native forms of the car overlays' views (views.h). Each reads and
// writes the words of its translated function in the same order where the
// order can show (a destination over its source), and logs its first call.
#include "race_overlays/views.h"

#include <cstring>

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "race_overlays/guest_words.h"
#include "hooks/vehicle_speed.h"
#include "race_overlays/once_lines.h"
#include "records/overlay_views.h"
#include "vehicle_accessors/race_members.h"

namespace race_overlays {
namespace {

namespace ov = overlay_views;
namespace veh = overlay_views::vehicle;
namespace sf = overlay_views::save_flags;

// No check for 0: a view fresh from OverlayViewConstruct has no vehicle, so OverlayViewSet must
// have run before any accessor that goes through this.
uint32_t VehicleOf(const uint8_t* base, uint32_t view) { return Word(base, view + ov::view::kVehicle); }
uint32_t CarEntryOf(const uint8_t* base, uint32_t view) { return Word(base, VehicleOf(base, view) + veh::kCarEntry); }
uint32_t RaceData(const uint8_t* base) { return Word(base, ov::race::kPointer); }

// Four words from `from` to `to`, all four read before any is written.
void CopyRow(uint8_t* base, uint32_t to, uint32_t from) {
    // CopyRow spells out four word offsets, so a different row size would need a different body.
    static_assert(ov::kRowSize == 16);
    const uint32_t x = Word(base, from), y = Word(base, from + 4), z = Word(base, from + 8), w = Word(base, from + 12);
    SetWord(base, to, x);
    SetWord(base, to + 4, y);
    SetWord(base, to + 8, z);
    SetWord(base, to + 12, w);
}

// ONE into the four w words of the matrix at `out`.
void StoreOnes(uint8_t* base, uint32_t out) {
    // Both matrix copies call this before copying, so without overlap the w words end up as the
    // source's, not ONE.
    const uint32_t one = Word(base, ov::kOneWord);
    for (uint32_t row = 0; row < ov::kRows; ++row) SetWord(base, out + ov::kRowSize * row + ov::kW, one);
}

// The u16 flag `flag` of racer id's save record is not 0; ids of 400 and
// above read nothing.
uint32_t SaveFlag(uint8_t* base, uint32_t id, uint32_t flag) {
    // The compare is unsigned, so an id of 0xFFFFFFFF, a -1 standing for no racer included, also
    // ends here.
    if (id >= sf::kRacers) return 0;
    const uint32_t save = vehicle_accessors::SaveDataOf(base, 0);
    // The flag is an offset inside a record, and the records follow one another by id. Whatever
    // nonzero value is stored, the answer is 1.
    return guest::load_be<uint16_t>(base, save + sf::kRecords + flag + sf::kRecordSize * id) != 0 ? 1u : 0u;
}

}  // namespace

// A derived constructor calls this first and then stores its own table over this one, as
// TrailConstruct does.
void OverlayConstruct(uint8_t* base, uint32_t object) {
    SetWord(base, object + ov::overlay::kTable, ov::overlay::kBaseTable);
    guest::LogRunning(once::kOverlayConstruct);
}

uint32_t ViewportEntry(uint32_t entry) {
    guest::LogRunning(once::kViewportEntry);
    return ov::viewport_entries::At(entry);
}

void BindViewport(uint8_t* base, uint32_t binding, uint32_t entry, uint32_t layer) {
    namespace ve = overlay_views::viewport_entries;
    namespace bd = overlay_views::binding;
    const uint32_t at = ve::At(entry);
    const uint32_t viewports = Word(base, ov::kViewportsWord);
    // The entry holds indexes, not addresses: the first picks a viewport's address from a table of
    // 4-byte words, the others an entry inside that viewport and a camera pass.
    const uint32_t viewport = Word(base, viewports + 4 * Word(base, at + ve::kViewport));
    SetWord(base, binding + bd::kViewportEntry, viewport + ov::kViewportEntrySize * Word(base, at + ve::kEntry));
    SetWord(base, binding + bd::kCameraPass, ov::kCameraPasses + ov::kCameraPassSize * Word(base, at + ve::kPass));
    const uint32_t layer_entry = ov::layers::At(layer);
    const uint32_t first = Word(base, layer_entry);
    const uint32_t second = Word(base, layer_entry + 4);
    SetWord(base, binding + bd::kLayer0, first);
    SetWord(base, binding + bd::kLayer1, second);
    guest::LogRunning(once::kBindViewport);
}

void ClearViews(uint8_t* base, uint32_t object) {
    for (uint32_t n = 0; n < ov::view_table::kCount; ++n) SetWord(base, object + ov::view_table::Word(n), 0);
    guest::LogRunning(once::kClearViews);
}

uint32_t View(uint8_t* base, uint32_t object, uint32_t number) {
    guest::LogRunning(once::kView);
    // The only number treated apart; any other is used as an index without a range check. A 0 may
    // also come from a slot that ClearViews emptied, so callers cannot tell the two apart.
    if (number == ov::view_table::kNone) return 0;
    return Word(base, object + ov::view_table::Word(number));
}

// The viewport word is left alone, although OverlayViewSet copies it, so whoever fills the
// description has to set it too.
void ViewDescClear(uint8_t* base, uint32_t description) {
    SetWord(base, description + ov::desc::kVehicle, 0);
    SetWord(base, description + ov::desc::kModel, 0);
    guest::LogRunning(once::kViewDescClear);
}

// Here too the viewport word is not written; it has no defined value until OverlayViewSet.
void OverlayViewConstruct(uint8_t* base, uint32_t view) {
    SetWord(base, view + ov::view::kTable, ov::view::kClassTable);
    SetWord(base, view + ov::view::kVehicle, 0);
    SetWord(base, view + ov::view::kModel, 0);
    guest::LogRunning(once::kOverlayViewConstruct);
}

void OverlayViewSet(uint8_t* base, uint32_t view, uint32_t description) {
    // All three words are read before the first store, so the result holds even if the description
    // and the view overlap.
    const uint32_t vehicle = Word(base, description + ov::desc::kVehicle);
    const uint32_t model = Word(base, description + ov::desc::kModel);
    const uint32_t viewport = Word(base, description + ov::desc::kViewport);
    SetWord(base, view + ov::view::kVehicle, vehicle);
    SetWord(base, view + ov::view::kModel, model);
    SetWord(base, view + ov::view::kViewport, viewport);
    guest::LogRunning(once::kOverlayViewSet);
}

float SpeedKmh(uint8_t* base, uint32_t view, uint32_t* vehicle) {
    guest::LogRunning(once::kSpeedKmh);
    *vehicle = VehicleOf(base, view);
    // Each call also reports the vehicle to the state capture, so asking for the speed is not a
    // pure read.
    debug::StateCapture_OnVehicleSeen(*vehicle);
    return hooks::Vehicle_GetSpeedKmh(base, *vehicle);
}

uint32_t VehicleWord340(uint8_t* base, uint32_t view) {
    guest::LogRunning(once::kVehicleWord340);
    return Word(base, VehicleOf(base, view) + veh::kWord340);
}

// Matches by address: the vehicle's car entry must be one of the race's own entries. Otherwise the
// answer is empty, which callers must keep apart from a racer id of 0.
std::optional<uint32_t> RacerId(uint8_t* base, uint32_t view) {
    guest::LogRunning(once::kRacerId);
    const uint32_t wanted = CarEntryOf(base, view);
    const uint32_t race = RaceData(base);
    for (uint32_t i = 0; i < ov::race::kEntryCount; ++i) {
        const uint32_t entry = race + ov::race::Entry(i);
        if (entry == wanted) return Word(base, entry + ov::car_entry::kRacerId);
    }
    return std::nullopt;
}

// Unlike RacerId, follows the car entry without looking for it among the race's entries.
uint32_t RacerFlags(uint8_t* base, uint32_t view) {
    guest::LogRunning(once::kRacerFlags);
    return Word(base, CarEntryOf(base, view) + ov::car_entry::kRacerFlags);
}

uint32_t RaceMode(uint8_t* base) {
    guest::LogRunning(once::kRaceMode);
    return Word(base, RaceData(base) + ov::race::kRaceMode);
}

void BodyPosition(uint8_t* base, uint32_t out, uint32_t view) {
    const uint32_t body = Word(base, VehicleOf(base, view) + veh::kBody);
    CopyRow(base, out, body + ov::rigid_body::kPosition);
    guest::LogRunning(once::kBodyPosition);
}

uint32_t BodyMatrixCopy(uint8_t* base, uint32_t out, uint32_t view) {
    const uint32_t matrix = Word(base, VehicleOf(base, view) + veh::kBody) + ov::rigid_body::kMatrix;
    // The order shows when `out` overlaps the body's matrix: the ones are then in the source
    // before it is read, and each row copied can change the rows after it. ModelMatrix declines
    // such ranges instead.
    StoreOnes(base, out);
    for (uint32_t row = 0; row < ov::kRows; ++row)
        CopyRow(base, out + ov::kRowSize * row, matrix + ov::kRowSize * row);
    guest::LogRunning(once::kBodyMatrixCopy);
    return out;
}

bool ModelMatrix(uint8_t* base, uint32_t out, uint32_t view) {
    const uint32_t matrix = Word(base, view + ov::view::kModel) + ov::car_model::kMatrix;
    // False comes before any write, so the caller can still do the copy another way.
    if (!c_runtime::NativeCopyIsPlain(out, matrix, ov::kMatrixSize)) return false;
    // The ranges share no memory, so ONE stored first and then covered by
    // the copy leaves what the title's order leaves.
    StoreOnes(base, out);
    // Bytes are moved without swapping, as both ends are in guest order.
    std::memcpy(base + out, base + matrix, ov::kMatrixSize);
    guest::LogRunning(once::kModelMatrix);
    return true;
}

uint32_t SaveFlag199F8(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kSaveFlag199F8);
    return SaveFlag(base, id, sf::kFlag199F8);
}

uint32_t SaveFlag199FA(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kSaveFlag199FA);
    return SaveFlag(base, id, sf::kFlag199FA);
}

uint32_t SaveFlag199FC(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kSaveFlag199FC);
    return SaveFlag(base, id, sf::kFlag199FC);
}

uint32_t SaveFlag199F8Or199FC(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kSaveFlag199F8Or199FC);
    // Both calls below make this check themselves; here it spares them, and their first-call log
    // lines, for an id out of range.
    if (id >= sf::kRacers) return 0;
    if (SaveFlag199F8(base, id) != 0) return 1;
    return SaveFlag199FC(base, id);
}

uint32_t NoSaveFlags(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kNoSaveFlags);
    // Needed for the answer itself: the flag readers return 0 for an id out of range, which would
    // otherwise count as having no flags and give 1.
    if (id >= sf::kRacers) return 0;
    if (SaveFlag199FA(base, id) != 0) return 0;
    return SaveFlag199F8Or199FC(base, id) == 0 ? 1u : 0u;
}

uint32_t RacerInCurrentStage(uint8_t* base, uint32_t id) {
    guest::LogRunning(once::kRacerInCurrentStage);
    if (id >= sf::kRacers) return 0;
    const uint32_t race = RaceData(base);
    // The stage is asked by the racer's index among the race's entries, not by the id, so the id
    // is looked up first.
    const int32_t index = vehicle_accessors::RacersIndexOf(base, race + ov::race::kEntries, id);
    return vehicle_accessors::StagesHasRacer(base, race + ov::race::kStages, static_cast<uint32_t>(index),
                                             static_cast<uint32_t>(ov::race::kCurrentStage));
}

// The state is one word in guest memory, so every call moves the sequence on for whoever draws
// next. The product wraps at 32 bits, as unsigned arithmetic does, and the answer is bits 16 to
// 30, from 0 to 32767: a new state of 0x9ABC1234 gives 0x9ABC & 0x7FFF = 0x1ABC.
uint32_t Rand(uint8_t* base) {
    const uint32_t state = Word(base, kRandState) * kRandMultiplier + kRandIncrement;
    SetWord(base, kRandState, state);
    guest::LogRunning(once::kRand);
    return (state >> 16) & 0x7FFFu;
}

}  // namespace race_overlays
