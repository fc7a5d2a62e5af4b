// The load callbacks of the twelve resources. The archive's streaming thread
// calls each with (ticket, destination, size, user word) once its resource
// is in place; each counts one arrival down in the DataTables object.
#pragma once

#include <cstdint>

namespace data_tables {

// DataTables::OnItemsLoaded (0x821170D8): object = the user word; sets the
// item count to 400.
void OnItemsLoaded(uint8_t* base, uint32_t object);
// DataTables::OnLoaded84 (0x821170C0): the object of the pointer word.
void OnLoaded84(uint8_t* base);

// The table callbacks swap every entry of the table up to and including its
// end entry, never past `size` bytes from the table (the resource's size, r5),
// and answer what their last swap answered (the table itself when no whole
// entry fits).
uint32_t On56Loaded(uint8_t* base, uint32_t table, uint32_t size);  // 0x821170F0
uint32_t On20Loaded(uint8_t* base, uint32_t table, uint32_t size);  // 0x82116FF0
uint32_t On40Loaded(uint8_t* base, uint32_t table, uint32_t size);  // 0x82117058

}  // namespace data_tables
