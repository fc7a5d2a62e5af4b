// Translated functions: the constructors of game modes 6 and 7, two 852-byte
// modes the mode factory builds on the common mode base.
#include "qel_pch.h"

#include "records/game_modes.h"
#include "records/mode_construction.h"

using namespace game_core;

// GameMode6::GameMode6 (0x82235E88): r3 = object; the base, the message
// record cleared, the block word +848 cleared, then the mode's class tables;
// r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82235E88) {
    ConstructSmallMode(ctx, base, 0x82010A48u, 0x82010A3Cu, 0x82235EA0, /*clear_word=*/true);
}

// GameMode7::GameMode7 (0x82246340): r3 = object; as mode 6, but the block
// word +848 stays as the allocator left it (the mode's build writes it).
PPC_FUNC_IMPL(__imp__sub_82246340) { ConstructSmallMode(ctx, base, 0x82010FB0u, 0x82010FA4u, 0x82246358); }
