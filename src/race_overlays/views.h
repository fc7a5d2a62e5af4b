// The native forms of the car overlays' views: the Overlay base's
// constructor, an overlay object's view table and viewport binding, the
// views and their descriptions, the accessors with an override (speed,
// vehicle word, racer id and flags, body position and matrices, model
// matrix), the race mode word, the racers' save-flag and stage tests and
// the title's rand. Each writes the guest words its translated function
// writes, and none of them leaves a frame behind. Guest addresses are
// formed in 32 bits, as the guest forms them.
#pragma once

#include <cstdint>
#include <optional>

namespace race_overlays {

// The title's random generator state word.
inline constexpr uint32_t kRandState = 0x82638188u;
inline constexpr uint32_t kRandMultiplier = 1103515245u;
inline constexpr uint32_t kRandIncrement = 12345u;

// sub_82126498 Overlay::Overlay(object): the base table into word +0.
void OverlayConstruct(uint8_t* base, uint32_t object);
// sub_821264A8 CarOverlays::ViewportEntry(entry number): the entry's
// address in the title's viewport-entry table.
uint32_t ViewportEntry(uint32_t entry);
// sub_821264C0 CarOverlays::BindViewport(binding, entry number, layer
// number): the viewport's entry, the camera pass and the layer's two words.
void BindViewport(uint8_t* base, uint32_t binding, uint32_t entry, uint32_t layer);
// sub_82126530 CarOverlays::ClearViews(object): the 25 view words 0.
void ClearViews(uint8_t* base, uint32_t object);
// sub_82126550 CarOverlays::View(object, number): view word n, 0 for 25;
// numbers above 25 read past the table, as the title's do.
uint32_t View(uint8_t* base, uint32_t object, uint32_t number);
// sub_82126860 ViewDesc::Clear(description): vehicle and model 0.
void ViewDescClear(uint8_t* base, uint32_t description);
// sub_82126870 OverlayView::OverlayView(view): the class table, vehicle and
// model 0; the viewport word stays.
void OverlayViewConstruct(uint8_t* base, uint32_t view);
// sub_82126890 OverlayView::Set(view, description): vehicle, model and
// viewport, all three read before any is written.
void OverlayViewSet(uint8_t* base, uint32_t view, uint32_t description);
// sub_821268C0 OverlayView::SpeedKmh(view): the vehicle's speed in km/h;
// *vehicle receives the view's vehicle, which the title's form leaves in r3.
// The vehicle is noted for the state capture first.
float SpeedKmh(uint8_t* base, uint32_t view, uint32_t* vehicle);
// sub_82126AB0 OverlayView::VehicleWord340(view).
uint32_t VehicleWord340(uint8_t* base, uint32_t view);
// sub_82126AE0 OverlayView::RacerId(view): the id of the race data's car
// entry at the vehicle's entry word; none when it is none of the 93 (the
// guest's -1).
std::optional<uint32_t> RacerId(uint8_t* base, uint32_t view);
// sub_82127178 OverlayView::RacerFlags(view): the car entry's flags word.
uint32_t RacerFlags(uint8_t* base, uint32_t view);
// sub_82126D18 RaceOverlays::RaceMode(): the race data's mode word.
uint32_t RaceMode(uint8_t* base);
// sub_82126F80 OverlayView::BodyPosition(out, view): the body's 16-byte
// position copied to out (the guest's r3 keeps out).
void BodyPosition(uint8_t* base, uint32_t out, uint32_t view);
// sub_82126FF0 OverlayView::BodyMatrixCopy(out, view): ONE into out's four
// w words, then the body's world matrix row by row over them; answers out.
uint32_t BodyMatrixCopy(uint8_t* base, uint32_t out, uint32_t view);
// sub_821270E8 OverlayView::ModelMatrix(out, view): as BodyMatrixCopy from
// the model's matrix, in one host copy. False, with nothing written, when
// the copy is not one plain host copy (out above the physical-memory views'
// start, a range leaving its view, or the two sharing memory).
bool ModelMatrix(uint8_t* base, uint32_t out, uint32_t view);

// The racers' save-data flags and stage test (id a racer id, compared
// unsigned; ids of 400 and above read nothing and answer 0).
uint32_t SaveFlag199F8(uint8_t* base, uint32_t id);          // sub_82126C08, no override
uint32_t SaveFlag199FA(uint8_t* base, uint32_t id);          // sub_82126BB0
uint32_t SaveFlag199FC(uint8_t* base, uint32_t id);          // sub_82126C58, no override
uint32_t SaveFlag199F8Or199FC(uint8_t* base, uint32_t id);   // sub_82126CB0
uint32_t NoSaveFlags(uint8_t* base, uint32_t id);            // sub_82127198, no override
uint32_t RacerInCurrentStage(uint8_t* base, uint32_t id);    // sub_82126B50

// sub_82293568 rand(): the next value of the title's generator.
uint32_t Rand(uint8_t* base);

}  // namespace race_overlays
