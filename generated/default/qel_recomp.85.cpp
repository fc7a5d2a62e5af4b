// Translated functions: the adjustor thunks of the application's interfaces
// (the getters of other areas they reach are in qel_recomp.86.cpp). A thunk takes an interface's address in
// r3, steps back to the object the target expects (addi r3,r3,-n) and
// branches to the target with every other register as it came.
//
// The thunks lie 8 bytes apart from 0x820907E0 to 0x82090908, grouped by
// target in the order below (the deleting destructor first, the getter of
// word +92 last) and, within a target, by ascending adjustment.
#include "qel_pch.h"

// addi r3,r3,-adjustment; b target.
#define ADJUSTOR_THUNK(address, adjustment, target) \
    PPC_FUNC_IMPL(__imp__sub_##address) {           \
        ctx.r3 = ctx.r3 - (adjustment);             \
        sub_##target(ctx, base);                    \
    }                                               \
    PPC_FORWARD(sub_##address)

// To GameApp::DeletingDestructor (sub_82090790).
ADJUSTOR_THUNK(820907E0, 4, 82090790)
ADJUSTOR_THUNK(820907E8, 8, 82090790)
ADJUSTOR_THUNK(820907F0, 12, 82090790)
ADJUSTOR_THUNK(820907F8, 16, 82090790)
ADJUSTOR_THUNK(82090800, 20, 82090790)
ADJUSTOR_THUNK(82090808, 24, 82090790)
ADJUSTOR_THUNK(82090810, 28, 82090790)
ADJUSTOR_THUNK(82090818, 32, 82090790)
ADJUSTOR_THUNK(82090820, 36, 82090790)
ADJUSTOR_THUNK(82090828, 40, 82090790)
ADJUSTOR_THUNK(82090830, 44, 82090790)
ADJUSTOR_THUNK(82090838, 48, 82090790)
ADJUSTOR_THUNK(82090840, 52, 82090790)
ADJUSTOR_THUNK(82090848, 56, 82090790)
ADJUSTOR_THUNK(82090850, 60, 82090790)

// To WordAt68 (sub_8248F030).
ADJUSTOR_THUNK(82090858, 8, 8248F030)
ADJUSTOR_THUNK(82090860, 12, 8248F030)
ADJUSTOR_THUNK(82090868, 16, 8248F030)
ADJUSTOR_THUNK(82090870, 20, 8248F030)
ADJUSTOR_THUNK(82090878, 24, 8248F030)
ADJUSTOR_THUNK(82090880, 28, 8248F030)
ADJUSTOR_THUNK(82090888, 44, 8248F030)

// To GameApp::Scheduler (sub_82090778).
ADJUSTOR_THUNK(82090890, 4, 82090778)
ADJUSTOR_THUNK(82090898, 8, 82090778)
ADJUSTOR_THUNK(820908A0, 12, 82090778)

// To WordAt60 (sub_82090770).
ADJUSTOR_THUNK(820908A8, 4, 82090770)
ADJUSTOR_THUNK(820908B0, 8, 82090770)
ADJUSTOR_THUNK(820908B8, 16, 82090770)
ADJUSTOR_THUNK(820908C0, 32, 82090770)

// To WordAt48 (sub_824936E8).
ADJUSTOR_THUNK(820908C8, 12, 824936E8)
ADJUSTOR_THUNK(820908D0, 20, 824936E8)
ADJUSTOR_THUNK(820908D8, 24, 824936E8)

// To WordAt44 (sub_824892F8).
ADJUSTOR_THUNK(820908E0, 12, 824892F8)
ADJUSTOR_THUNK(820908E8, 28, 824892F8)

// To GameApp::InputManager (sub_82090780).
ADJUSTOR_THUNK(820908F0, 4, 82090780)
ADJUSTOR_THUNK(820908F8, 12, 82090780)

// To BankPair::SoundBank (sub_82117770).
ADJUSTOR_THUNK(82090900, 12, 82117770)

// To WordAt92 (sub_82493700).
ADJUSTOR_THUNK(82090908, 20, 82493700)

#undef ADJUSTOR_THUNK
