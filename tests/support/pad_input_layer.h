// The title's input layer over one guest image, as the program's start
// leaves it: the input owner (the word at 0x826BAB78) handing out an input
// manager built by its own constructor, and the four action mappers made,
// bound and configured by ActionMappers::Init, player 0's pad controls those
// of save slot 0 (steering from the left stick's pair, the throttle from the
// right trigger, the brake from the left trigger). Update() is what each
// pass of the program runs of it: the title's Input::Update through its
// override, then ActionMappers::Update. The pads themselves are whatever the
// gamepad reader serves (a test plugs a virtual controller).
#pragma once

#include <cstdint>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::pad_input {

struct Place {
    uint32_t owner;     // the owner object: its class at +0x100, slot 9 hands out the manager
    uint32_t manager;   // where the manager is built
    uint32_t records;   // 0x400 bytes: the manager's creator and its registry
    uint32_t owner_fake, register_message, register_update;  // free fake addresses
};

// The player's pad controls the layer binds (save slot 0's control numbers).
inline constexpr uint32_t kSteeringControl = 18, kThrottleControl = 14, kBrakeControl = 13;
inline constexpr uint32_t kConfiguration = 1;  // the mappers' configuration

// The title's class tables the path reads and the mappers' configuration,
// for a world whose own start-up builds the manager and the mappers.
void WriteTitleData(const GuestImage& image);

// Writes the title's class tables the path reads, the configuration and the
// controls; binds the owner's slot and the registry's two operations; builds
// the manager and runs ActionMappers::Init. The manager's and the mappers'
// blocks come from whatever serves operator new.
void Start(const GuestImage& image, FakeCallees& fakes, const Place& place);

// One pass's input: Input::Update on the manager, then ActionMappers::Update.
void Update(const GuestImage& image, uint32_t manager);

}  // namespace test_support::pad_input
