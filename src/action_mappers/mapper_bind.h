// Adding the action mappers to the engine's client list and binding them to
// the input manager natively: the mapper's processor becomes the listener of
// its pad's slot and the mapper keeps the pad's values block.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace action_mappers {

// Guest functions the native binding checks for or calls.
inline constexpr uint32_t kManagerAddListener = 0x82099430;
inline constexpr uint32_t kManagerGetLogicalPad = 0x82098CD0;
inline constexpr uint32_t kLogicalPadValues = 0x82591B30;
inline constexpr uint32_t kManagerListenerCounts = 3928;  // list p's size at +3928 + 12p
inline constexpr uint32_t kBindAllFrame = 112;
inline constexpr uint32_t kBindAllOwnerReturn = 0x8210AF58;
inline constexpr uint32_t kBindAllBindReturn = 0x8210AF64;

// Appends the client to the engine's one list (none registered: nothing).
void InputClientListAdd(uint8_t* base, uint32_t client);
// True when the native Bind does exactly what the translated one would.
bool MapperBindKnown(uint8_t* base, uint32_t mapper, uint32_t manager);
// The native Bind; ends the process when the manager's add refuses after the
// checks. Answers 1.
uint32_t MapperBind(PPCContext& ctx, uint8_t* base, uint32_t mapper, uint32_t manager);
// The override's body of InputClientList::BindAll over r3 = the list.
void BindAll(PPCContext& ctx, uint8_t* base);

}  // namespace action_mappers
