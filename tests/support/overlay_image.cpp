/*
 * Builds a guest image of cars, views, viewports, a scene and save flags for the car overlay
 * tests. MakeOverlayImage starts from the shared race image, fills records with address-derived
 * patterns and then overwrites the words that need a meaning, calling WriteVehicle for each car.
 * SetUpTickingObject works on such an image, since it reads the car entry and body matrix already
 * there. BindOverlayFakes supplies the code behind the two fake addresses that the image's class
 * tables hold.
 */
#include "support/overlay_image.h"

#include "records/car_overlays.h"

namespace test_support::overlay_image {

namespace ov = ::overlay_views;
namespace veh = ::overlay_views::vehicle;

namespace {

// The models of the seven car entries: kinds 1 (both of its models), 35,
// 0 (model 67), 40, the model itself (23) and 7.
constexpr uint32_t kModels[kCars] = {1, 64, 35, 67, 71, 23, 12};

// The pattern follows the absolute address, so equal offsets in two records normally hold
// different words. Sizes are whole words. It overwrites everything in its range, so named fields
// must be written after it.
void Fill(const GuestImage& image, uint32_t address, uint32_t size) {
    for (uint32_t k = 0; k < size; k += 4) image.Write<uint32_t>(address + k, PatternWord(address + k));
}

// Expects the race image's car entries to exist and the overlay object to be filled with its view
// table cleared, because it puts this car's view into that table.
void WriteVehicle(const GuestImage& image, uint32_t i) {
    const uint32_t v = Vehicle(i);
    Fill(image, v, veh::kSize);
    image.Write<uint32_t>(v + veh::kBody, Body(i));
    // One car has a null pointer here, although its model-point block is still filled below.
    image.Write<uint32_t>(v + veh::kModelPoints, i == kNoModelPointsCar ? 0u : ModelPoints(i));
    image.Write<uint32_t>(v + veh::kCarEntry, race::CarEntry(i));
    for (uint32_t w = 0; w < veh::kWheels; ++w) {
        // One wheel of each car has 0 and the others distinct non-zero bytes: car 5 gets 0x80, 0,
        // 0x82, 0x83.
        image.Write<uint8_t>(v + veh::kOnGround + veh::kWheelStride * w, static_cast<uint8_t>(w == i % 4 ? 0 : 0x80 + w));
        // The kinds run through an eight-entry list, four a car, so car 0 takes the first half,
        // car 1 the second, and car 2 starts over.
        image.Write<uint16_t>(v + veh::kContacts + veh::kContactSize * w + veh::kSurfaceKind, SurfaceKindOf(i, w));
    }
    image.Write<uint8_t>(v + veh::kByte2504, static_cast<uint8_t>(0xC0 + i));

    Fill(image, Body(i), 0x200);
    Fill(image, ModelPoints(i), 0x400);
    // The object's first word leads to the class table whose model-point slot holds the fake's
    // address.
    image.Write<uint32_t>(ModelPoints(i), kModelPointClass);
    Fill(image, CarModel(i), 0x2000);

    image.Write<uint32_t>(View(i) + ov::view::kTable, ov::view::kClassTable);
    image.Write<uint32_t>(View(i) + ov::view::kVehicle, v);
    image.Write<uint32_t>(View(i) + ov::view::kModel, CarModel(i));
    // Even cars' views use viewport 0, odd ones' viewport 1.
    image.Write<uint32_t>(View(i) + ov::view::kViewport, Viewport(i % kViewports));
    image.Write<uint32_t>(kOverlayObject + ov::view_table::Word(i), View(i));

    const uint32_t e = race::CarEntry(i);
    image.Write<uint32_t>(e + ov::car_entry::kModel, kModels[i]);
}

}  // namespace

uint32_t PatternWord(uint32_t address) {
    // A finite, normal float of either sign whose bits name the address.
    const uint32_t h = (address * 2654435761u) >> 3;
    // The exponent field stays within 0x78 to 0x87, so magnitudes run from 1/128 to just under 512
    // and zero, denormal, infinity and NaN can't occur. Address 0, for example, gives 0x3C000000,
    // which is 1/128.
    return ((h & 1u) << 31) | ((0x78u + (h >> 1) % 16u) << 23) | ((h >> 5) & 0x7FFFFFu);
}

GuestImage MakeOverlayImage(const OverlayImageOptions& options) {
    GuestImage image = race::MakeRaceImage({.constants = options.constants, .cars = kCars, .racer_flags = true});

    image.Write<uint32_t>(kVehicleTableWord, kVehicles);
    Fill(image, kOverlayObject, kOverlayObjectSize);
    image.Write<uint32_t>(kOverlayObject + ov::overlay::kTable, ov::overlay::kBaseTable);
    // The fill left pattern words in the view table. They are cleared before WriteVehicle sets the
    // first seven, so that the unused places read as null instead of as wild pointers.
    for (uint32_t n = 0; n < ov::view_table::kCount; ++n) image.Write<uint32_t>(kOverlayObject + ov::view_table::Word(n), 0);
    for (uint32_t i = 0; i < kCars; ++i) WriteVehicle(image, i);

    Fill(image, kModelPointClass, 0x40);
    // Comes after the fill, which would otherwise replace the fake's address with a pattern word.
    image.Write<uint32_t>(kModelPointClass + 4 * veh::kModelPointSlot, kModelPointSlotFake);
    image.Write<uint32_t>(ov::view::kClassTable + 4 * ov::view::kSlotDestructor, kViewDestructorFake);

    image.Write<uint32_t>(ov::kViewportsWord, kViewportTable);
    for (uint32_t n = 0; n < kViewports; ++n) {
        image.Write<uint32_t>(kViewportTable + 4 * n, Viewport(n));
        Fill(image, Viewport(n), 1872);
    }
    // A zero word ends the table after its two viewports.
    image.Write<uint32_t>(kViewportTable + 4 * kViewports, 0);

    image.Write<uint32_t>(kSceneWord, kScene);
    Fill(image, kScene, kSceneSize);

    for (uint32_t e = 0; e < kViewportEntries; ++e) {
        const uint32_t at = ov::viewport_entries::At(e);
        image.Write<uint32_t>(at + ov::viewport_entries::kViewport, kEntryTable[e].viewport);
        image.Write<uint32_t>(at + ov::viewport_entries::kEntry, kEntryTable[e].entry);
        image.Write<uint32_t>(at + ov::viewport_entries::kPass, kEntryTable[e].pass);
    }
    // Each word names its place: layer 2, word 1 holds 0x1A000222.
    for (uint32_t l = 0; l < kLayers; ++l)
        for (uint32_t k = 0; k < 2; ++k) image.Write<uint32_t>(ov::layers::At(l) + 4 * k, LayerWord(l, k));

    Fill(image, ov::kCameraPasses, ov::kCameraPassSize * 21);
    for (uint32_t p = 0; p < 21; ++p) {
        const uint32_t pass = ov::kCameraPasses + ov::kCameraPassSize * p;
        image.Write<uint32_t>(pass + 584, p);                 // its number
        image.Write<uint32_t>(pass + 588, p < 4 ? 1u : 0u);  // passes 0 to 3 enabled
    }

    // Three flags a racer: every combination of them over the ids.
    for (uint32_t id = 0; id < ov::save_flags::kRacers; ++id) {
        // Bits 0, 1 and 2 of the id choose the three flags, so the combinations repeat every eight
        // racers. Id 5 gets 0x8005, 0 and 0x0100; id 7 has all three set. The first flag also
        // carries the id in its low bits.
        const uint32_t r = SaveRacerRecord(id);
        image.Write<uint16_t>(r + ov::save_flags::kFlag199F8, static_cast<uint16_t>((id & 1) ? 0x8000u | id : 0u));
        image.Write<uint16_t>(r + ov::save_flags::kFlag199FA, static_cast<uint16_t>((id & 2) ? 0x0001u : 0u));
        image.Write<uint16_t>(r + ov::save_flags::kFlag199FC, static_cast<uint16_t>((id & 4) ? 0x0100u : 0u));
        image.Write<uint16_t>(r + 6, 0xEEEEu);
        image.Write<uint32_t>(r + 8, 0xEEEEEEEEu);
    }
    return image;
}

// Writes only the words named here and leaves the rest of the object as the caller had it. The
// memory at `children` must have room for 0x40 bytes for each word from +148 to +428, which is
// 0x11C0 bytes.
void SetUpTickingObject(const GuestImage& image, uint32_t object, uint32_t car, uint32_t children,
                        uint32_t child_table) {
    namespace co = ::car_overlays;
    image.Write<uint32_t>(object + co::kTable, co::kClassTable);
    for (uint32_t n = 0; n < ov::view_table::kCount; ++n)
        image.Write<uint32_t>(object + ov::view_table::Word(n), n < kCars ? View(n) : 0u);
    for (uint32_t word = co::Child(co::Family::kTrail, 0); word < 432; word += 4) {
        // Word 148 gets the block at `children`, word 152 the one 0x40 further, and word 428 the
        // one at +0x1180.
        const uint32_t child = children + 0x40u * ((word - 148) / 4);
        image.Write<uint32_t>(object + word, child);
        image.Write<uint32_t>(child, child_table);
    }
    // These two ranges lie inside the span just filled with child pointers, so they must be
    // cleared after that loop.
    for (uint32_t w = 180; w < 200; w += 4) image.Write<uint32_t>(object + w, 0);  // not children
    for (uint32_t w = 216; w < 328; w += 4) image.Write<uint32_t>(object + w, 0);
    // Entries 0 and 2 of the viewport-entry table name viewports 0 and 1, the same viewports that
    // the even and odd cars' views use.
    image.Write<uint32_t>(object + co::kViewportEntry, car % 2 == 0 ? 0u : 2u);
    image.Write<uint32_t>(object + co::kOwnView, car);
    image.Write<uint32_t>(object + co::kRaceKind, 0);
    image.Write<uint32_t>(object + co::kSparksState, 1);
    image.Write<uint32_t>(object + co::kMarkerShown, 1);
    image.Write<uint32_t>(object + co::kRecordedMode, 0);
    image.Write<uint32_t>(object + co::kBoundVehicle, Vehicle(car));
    // Read back from the car entry, so the object's racer agrees with the race image whatever id
    // that gave the car.
    image.Write<uint32_t>(object + co::kBoundRacer, image.Read<uint32_t>(race::CarEntry(car) + ov::car_entry::kRacerId));
    // Both matrices start as patterns of their own addresses and so differ until this copy.
    for (uint32_t k = 0; k < co::kMatrixBytes; k += 4)
        image.Write<uint32_t>(CarModel(car) + co::kModelMatrix + k, image.Read<uint32_t>(Body(car) + ov::rigid_body::kMatrix + k));
}

void BindOverlayFakes(FakeCallees& fakes) {
    fakes.Bind(kModelPointSlotFake, [](PPCContext& ctx, uint8_t*) {
        // The object arrives in r3 and the point in r4, and the answer goes back in r3. Points
        // wrap at 32, so point 33 gives object + 32, the same as point 1.
        ctx.r3 = PointOf(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
    });
    fakes.Bind(kViewDestructorFake);
}

}  // namespace test_support::overlay_image
