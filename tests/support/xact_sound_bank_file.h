// XACT sound bank file images for tests, written into a guest image from a
// small description: simple cues (their flag bytes), a count of complex
// cues, the wave bank names, and event lists whose events are given by type
// and item count. The bank object over an image is set up here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/guest_image.h"

namespace test_support::xact_bank {

struct Event {
    uint8_t type = 0;     // 0 to 31
    uint16_t items = 0;   // for the types 3, 6, 11 and 20
};

struct Description {
    std::vector<uint8_t> simple_cues;  // each cue's flag byte
    uint16_t complex_cues = 0;
    std::vector<std::string> wave_banks;
    std::vector<std::vector<Event>> event_lists;
};

// Where each part of a written image begins, as offsets from its start.
struct Layout {
    uint32_t simple_cues = 0, wave_bank_names = 0, size = 0;
    std::vector<uint32_t> event_lists;  // each list's count byte
    std::vector<std::vector<uint32_t>> events;
};

// An event's length in bytes, as the event walk measures it.
uint32_t EventLength(const Event& event);

std::vector<uint8_t> Build(const Description& description, Layout* layout = nullptr);
Layout Write(const GuestImage& image, uint32_t address, const Description& description);

// The bank's class table with GetHeader at +64, in the lookup table.
void WriteBankClassTable(const GuestImage& image);
// A bank object at `bank` over the image at `header` (its class table, the
// image and its size; every other word 0).
void PlaceBank(const GuestImage& image, uint32_t bank, uint32_t header, uint32_t size);

}  // namespace test_support::xact_bank
