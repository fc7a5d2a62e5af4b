// The aero part getters natively: one entry of a model's part table copied
// into a caller's record and turned into the title's byte order, or the empty
// part when the id chooses none; and the body-kit count of table 82.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kGet74Label, "sub_820CB848 AeroParts::Get74")
QEL_ONCE_LABEL(kGet75Label, "sub_820CB8D0 AeroParts::Get75")
QEL_ONCE_LABEL(kGet76Label, "sub_820CB958 AeroParts::Get76")
QEL_ONCE_LABEL(kGet77Label, "sub_820CB9E0 AeroParts::Get77")
QEL_ONCE_LABEL(kGet78Label, "sub_820CBA68 AeroParts::Get78")
QEL_ONCE_LABEL(kGet79Label, "sub_820CBAF0 AeroParts::Get79")
QEL_ONCE_LABEL(kGet80Label, "sub_820CBB78 AeroParts::Get80")
QEL_ONCE_LABEL(kGet81Label, "sub_820CBC00 AeroParts::Get81")
QEL_ONCE_LABEL(kGet82Label, "sub_820CBC90 AeroParts::Get82")
QEL_ONCE_LABEL(kCountBodyKitsLabel, "sub_820CBD20 CountBodyKits")

// Whether an id chooses a part: AeroParts::Get77 takes every id of 0 or
// below as none, the other getters 0 alone. The adapters read it too: the
// empty part is the getters' float path (see aero_part_adapters.cpp).
constexpr bool ChoosesPart77(int id) { return id > 0; }
constexpr bool ChoosesPart(int id) { return id != 0; }

// The shared body of the getters: parts is a host array of the nine
// part-table addresses, index the table's (0 for table 74), size 28 or 36,
// has whether the id chooses a part. True when the output is written, false
// when nothing is (the caller then runs the translated getter).
bool AeroPart(unsigned char* base, unsigned int out, const unsigned int* parts, int id, unsigned int index,
              unsigned int size, bool has);
// AeroParts::Get77 (0x820CB9E0; r3 = out, r4 = the nine addresses, r5 = id).
bool AeroPart77(unsigned char* base, unsigned int out, const unsigned int* parts, int id);
// AeroParts::Get82 (0x820CBC90; r3 = out, r4 = the nine addresses, r5 = id).
bool AeroPart82(unsigned char* base, unsigned int out, const unsigned int* parts, int id);
// CountBodyKits (0x820CBD20; r3 = guest address of the nine addresses): 0, 1
// or 2.
unsigned int CountBodyKits(unsigned char* base, unsigned int parts);

}  // namespace car_specs
