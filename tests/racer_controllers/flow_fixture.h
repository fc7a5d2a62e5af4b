// The race flow module as the race builds it: the race flow image with the
// module's handler table constructed, RaceFlow::Register run on it and the
// module registered with the image's message record, so that messages
// posted to the queue reach the flow's handlers through the title's
// GameMessages::Pump. The two delegate classes the table's entries use are
// answered by fakes: the member-function class calls its function with
// r3 = the bound object (r4, the queue, as the pump set it), the empty
// class does nothing.
#pragma once

#include <cstdint>

#include "support/fake_callees.h"
#include "support/race_flow_image.h"

namespace flow_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::race_flow::RaceFlowOptions;

// The fakes of the delegate classes' invoke slots.
inline constexpr uint32_t kMemberInvokeFake = 0x82F03000u;
inline constexpr uint32_t kEmptyInvokeFake = 0x82F03010u;

// Words the module's table holds before its construction: every one is
// written by the construction or the builder, or is left unread.
inline constexpr uint32_t kStaleWord = 0xA5A5A5A5u;

// The module's handler table constructed (over stale words) and the
// delegate classes bound; the builder not yet run.
void PrepareModule(const GuestImage& image, FakeCallees& fakes);

// RaceFlow::Register(module), translated, from a fresh context.
void RegisterModule(const GuestImage& image);

// The module's table registered with the image's message record.
void ListModule(const GuestImage& image);

// Posts {id, 0, 0} to the queue.
void Post(const GuestImage& image, uint32_t id);
// GameMessages::Pump on the queue, from a fresh context.
void Pump(const GuestImage& image);

uint32_t ModuleState(const GuestImage& image);
void SetModuleState(const GuestImage& image, uint32_t state);

}  // namespace flow_test
