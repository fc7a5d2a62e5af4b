// The screen object's two ordered maps natively: UvColumn (a double to 8
// bytes, 40-byte nodes) and UvMap (a double to a whole UvColumn, 48-byte
// nodes), the title's standard-library red-black trees in guest memory. Each
// operation writes the nodes, links and colours the translated functions
// write, and takes and frees its blocks in the same order, from the native
// heap's operator new and delete.
//
// An operation declines (nullopt) only before it changes anything; a block
// refused after its checks, or one operator delete does not know, ends the
// process with an error line.
#pragma once

#include <cstdint>
#include <optional>

namespace screen_objects {

// The title's process heap exists (the native allocations need it).
bool CanAllocate(uint8_t* base);

struct Iterator {
    uint32_t container = 0;
    uint32_t node = 0;
    bool operator==(const Iterator&) const = default;
};
struct Inserted {
    Iterator where;
    bool inserted = false;
};
struct Destroyed {
    uint32_t head = 0;
    bool destroyed = false;
};

uint32_t ColumnAllocateNodes(uint8_t* base, uint32_t count);
uint32_t ColumnNewHead(uint8_t* base, uint32_t column);
// The empty column; nullopt without a process heap. Answers the head.
std::optional<uint32_t> ColumnConstruct(uint8_t* base, uint32_t column);
// An element node with the 16 element bytes at `element`.
uint32_t ColumnNewNode(uint8_t* base, uint32_t column, uint32_t left, uint32_t parent, uint32_t right,
                       uint32_t element, uint8_t colour);
uint32_t ColumnCopySubtree(uint8_t* base, uint32_t column, uint32_t source, uint32_t parent);
void ColumnCopy(uint8_t* base, uint32_t destination, uint32_t source);
void ColumnRotateLeft(uint8_t* base, uint32_t column, uint32_t node);
void ColumnRotateRight(uint8_t* base, uint32_t column, uint32_t node);
Iterator ColumnFind(const uint8_t* base, uint32_t column, double key);
// The element (f64 key, 8 bytes) at `element`; nullopt when refused (the
// limit, no process heap, a broken predecessor walk), nothing changed.
std::optional<Inserted> ColumnInsertUnique(uint8_t* base, uint32_t column, uint32_t element);
void ColumnEraseSubtree(uint8_t* base, uint32_t column, uint32_t node);
Destroyed ColumnDestroy(uint8_t* base, uint32_t column);

uint32_t MapAllocateNodes(uint8_t* base, uint32_t count);
uint32_t MapNewHead(uint8_t* base, uint32_t map);
std::optional<uint32_t> MapConstruct(uint8_t* base, uint32_t map);
void MapRotateLeft(uint8_t* base, uint32_t map, uint32_t node);
void MapRotateRight(uint8_t* base, uint32_t map, uint32_t node);
Iterator MapFind(const uint8_t* base, uint32_t map, double key);
// The element (f64 key, a UvColumn container at +8) at `element`; the new
// node gets a copy of that column.
std::optional<Inserted> MapInsertUnique(uint8_t* base, uint32_t map, uint32_t element);
void MapEraseSubtree(uint8_t* base, uint32_t map, uint32_t node);
Destroyed MapDestroy(uint8_t* base, uint32_t map);

}  // namespace screen_objects
