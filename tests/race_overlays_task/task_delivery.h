// The message {id, 0, 0} delivered to the race overlays module through
// GameMessages::Deliver, and the delegate it answers invoked as the message
// pump does: a member-function delegate's function with its object; the
// empty one does nothing. The message record sits at `message`.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace race_overlays_task_test {

void DeliverToModule(test_support::GuestImage& image, uint32_t module, uint32_t message, uint32_t id);

}  // namespace race_overlays_task_test
