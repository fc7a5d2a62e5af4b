// The action mappers' set-up natively: the input client list and four
// mappers in the native heap, their configuration from the title's table and
// the three setters that configuration goes through.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace action_mappers {

inline constexpr uint32_t kInitFrame = 112;
inline constexpr uint32_t kInitBindAllReturn = 0x8209F56C;
inline constexpr uint32_t kInitConfigureReturn = 0x8209F574;
inline constexpr uint32_t kSetThresholdFunction = 0x8210B698;
inline constexpr uint32_t kSetRepeatFunction = 0x8210BDF0;
inline constexpr uint32_t kSetCurveFunction = 0x8210BE30;
inline constexpr uint32_t kLastActionIndex = 29;

// Allocates the list and the four mappers (all or nothing), constructs and
// adds them and stores the list at `out`; false, changing nothing, when the
// native heap does not serve every block.
bool InitCreate(uint8_t* base, uint32_t owner, uint32_t* out);
// True when every mapper table entry holds a mapper whose setter slots hold
// the title's setters.
bool ConfigureKnown(uint8_t* base);
// Applies configuration n to every action of the four mappers; `f` receives
// what the title's function leaves in f1 to f3. Answers 29.
uint32_t Configure(uint8_t* base, uint32_t n, double* f);

uint32_t SetThreshold(uint8_t* base, uint32_t mapper, uint32_t id, double on, double off, uint32_t lockout);
uint32_t SetRepeat(uint8_t* base, uint32_t mapper, uint32_t id, uint32_t delay, uint32_t period);
uint32_t SetCurve(uint8_t* base, uint32_t mapper, uint32_t id, double centre, double dead_zone, double saturation);

// The override's body of ActionMappers::Init over r3 = owner, r4 = n.
void Init(PPCContext& ctx, uint8_t* base);

}  // namespace action_mappers
