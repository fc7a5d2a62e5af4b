// The accessors of the data tables. They read the DataTables object through
// its pointer word and only compute addresses (modulo 2 to the 32); callers
// keep indices within their tables. The save record's progress routines
// build on them.
#pragma once

#include <cstdint>

namespace data_tables {

// DataTables::IsLoading (0x82117158): 1 while loads are pending, else 0.
uint32_t IsLoading(uint8_t* base);
// DataTables::Item (0x82117178): item record `index`, [+16] + 3,008 index.
uint32_t Item(uint8_t* base, uint32_t index);
// ItemRecords::Item (0x82116DA8): the same address as Item.
uint32_t RecordsItem(uint8_t* base, uint32_t index);
// DataTables::Entry56 (0x82117190): entry `index` of 56-byte table `table`.
uint32_t Entry56(uint8_t* base, uint32_t table, uint32_t index);
// DataTables::Entry20 (0x82117210) and DataTables::Entry40 (0x82117228).
uint32_t Entry20(uint8_t* base, uint32_t index);
uint32_t Entry40(uint8_t* base, uint32_t index);
// DataTables::Find20 (0x821171B0): the index of the first 20-byte entry with
// word +8 = a and word +0 = b, or -1 at the end entry.
int32_t Find20(uint8_t* base, int32_t a, int32_t b);

}  // namespace data_tables
