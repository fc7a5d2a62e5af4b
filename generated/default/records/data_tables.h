// The game's data tables: the 64-byte DataTables object, its pointer word,
// the resources it loads and the three entry kinds. Shared by the translated
// functions and the native area.
#pragma once

#include <cstdint>

namespace data_tables {

// The guest word that holds the DataTables object.
inline constexpr uint32_t kTablesWord = 0x826C5CA0;
// The resource ids of the eight 56-byte tables: eight words of the title image.
inline constexpr uint32_t kTable56Ids = 0x82616C64;

// DataTables, all fields big-endian words.
inline constexpr uint32_t kObjectSize = 64;
inline constexpr uint32_t kTicket = 0;    // s32, the last request's ticket
inline constexpr uint32_t kPending = 4;   // loads still to arrive
inline constexpr uint32_t kItemCount = 8;
inline constexpr uint32_t kBlock = 12;    // the one block of all twelve resources
inline constexpr uint32_t kItems = 16;    // resource 94
inline constexpr uint32_t kTables56 = 20; // table t at +20 + 4t
inline constexpr uint32_t kTable20 = 52;  // resource 95
inline constexpr uint32_t kTable40 = 56;  // resource 96
inline constexpr uint32_t kResource84 = 60;

inline constexpr uint32_t kTable56Count = 8;
inline constexpr uint32_t kResourceCount = 12;
inline constexpr uint32_t kItemsId = 94;
inline constexpr uint32_t kResource84Id = 84;
inline constexpr uint32_t kTable20Id = 95;
inline constexpr uint32_t kTable40Id = 96;
inline constexpr uint32_t kLoadedItemCount = 400;

inline constexpr uint32_t kItemSize = 3008;
inline constexpr uint32_t kEntry56Size = 56;
inline constexpr uint32_t kEntry20Size = 20;
inline constexpr uint32_t kEntry40Size = 40;
// The word that marks a table's end entry when it is -1.
inline constexpr uint32_t kEntry56EndWord = 0;
inline constexpr uint32_t kEntry20EndWord = 0;
inline constexpr uint32_t kEntry40EndWord = 4;
inline constexpr uint32_t kEndMark = 0xFFFFFFFFu;

// The guest functions the native forms are checked against.
inline constexpr uint32_t kSwapWord = 0x820C97D8;
inline constexpr uint32_t kSwapEntry20 = 0x82111AE0;
inline constexpr uint32_t kSwapEntry56 = 0x82111B30;
inline constexpr uint32_t kSwapEntry40 = 0x821128E0;
inline constexpr uint32_t kOnItemsLoaded = 0x821170D8;
inline constexpr uint32_t kOnLoaded84 = 0x821170C0;
inline constexpr uint32_t kOn56Loaded = 0x821170F0;
inline constexpr uint32_t kOn20Loaded = 0x82116FF0;
inline constexpr uint32_t kOn40Loaded = 0x82117058;

// The archive and heap functions the tables call.
inline constexpr uint32_t kResourceSize = 0x820A0678;
inline constexpr uint32_t kResourceById = 0x8209DE48;
inline constexpr uint32_t kOperatorNew = 0x825A6880;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8;

// The top of the guest window, as a 64-bit bound.
inline constexpr uint64_t kWindowTop = 0x1'0000'0000ull;

}  // namespace data_tables
