#include "support/race_image.h"

namespace test_support::race {

namespace rd = race_data;

uint32_t RaceWordPattern(uint32_t offset) { return 0xA5000000u ^ (offset * 2654435761u >> 8); }

GuestImage MakeRaceImage(const RaceImageOptions& options) {
    GuestImage image;
    physics::WriteTitleConstants(image, options.constants);

    for (uint32_t offset = 0; offset < rd::kSize; offset += 4)
        image.Write<uint32_t>(kRaceData + offset, RaceWordPattern(offset));
    image.Write<uint32_t>(rd::kPointer, kRaceData);
    image.Write<uint32_t>(RaceField(rd::kRacerCount), options.cars);
    for (uint32_t i = 0; i < options.cars; ++i) {
        image.Write<uint32_t>(CarEntry(i) + 12, i);  // the car's model
        image.Write<uint32_t>(CarEntry(i) + rd::car_entry::kRacerId, 100 + i);
    }

    for (uint32_t slot = 0; slot < rd::car_input::kTableSlots; ++slot) {
        image.Write<uint32_t>(rd::kCarInputTable + 4 * slot, CarInput(slot));
        for (uint32_t b = 0; b < rd::car_input::kSize; ++b)
            image.Write<uint8_t>(CarInput(slot) + b, static_cast<uint8_t>(0x40 + 20 * slot + b));
    }

    image.Write<uint32_t>(rd::kRecordingsPointer, kRecordings);
    for (uint32_t n = 0; n < rd::recordings::kRecordingCount; ++n)
        image.Write<uint32_t>(Recording(n) + rd::recordings::kPosition, 0);

    image.Write<uint32_t>(kSaveDataTable, kSaveSlot0);
    for (uint32_t p = 0; p < save_slot::kPlayerCount; ++p) {
        for (uint32_t k = 0; k < 3; ++k)
            image.Write<uint8_t>(kSaveSlot0 + save_slot::kPlayerSettings + 3 * p + k, static_cast<uint8_t>(0x10 * p + k + 1));
        for (uint32_t c = 0; c < save_slot::kControlCount; ++c)
            image.Write<uint32_t>(kSaveSlot0 + save_slot::kControlNumbers + 120 * p + 4 * c, 1000 * p + c);
    }
    return image;
}

}  // namespace test_support::race
