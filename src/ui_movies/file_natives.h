// The UI movie library's container and file helpers and its fix-ups, native:
// the same answers and the same guest words as the title's functions, each
// over guest memory at `base`. A file is fixed up in place, once (the same
// bytes fixed twice get the bases twice); the loader checks every reference,
// table and range of a copy before it fixes the copy up.
#pragma once

#include <cstdint>

namespace ui_movies {

// 1 when the eight bytes at the container are "XMD", 0, "001", 0, else 0.
uint32_t IsXmd(const uint8_t* base, uint32_t container);
// 0 for a container off a 16-byte boundary, else IsXmd.
uint32_t CheckXmd(const uint8_t* base, uint32_t container);
// The container plus entry i's offset when i is below the count (unsigned),
// else 0.
uint32_t XmdEntry(const uint8_t* base, uint32_t container, uint32_t i);
// 1 when the file's bytes +8 to +15 are "X2D", 0, "005", 0, else 0.
uint32_t IsMovieFile(const uint8_t* base, uint32_t file);
// The chunk after `chunk` when it is tagged "SCE", else 0.
uint32_t FileScene(const uint8_t* base, uint32_t chunk);
// From the chunk after `chunk`, the first tagged `tag`; the walk ends at
// "TRM", which answers itself when "TRM" was asked for and 0 otherwise, and
// at a size word of 0, which answers 0.
uint32_t FindChunk(const uint8_t* base, uint32_t chunk, uint32_t tag);
// The first word of the file table's entry (+16) + a; no bound.
uint32_t FileAnimation(const uint8_t* base, uint32_t file, uint32_t a);

// 0 and nothing written for a file off a 16-byte boundary or without its
// magic; else the file fixed up (its table, the scene after the header when
// that chunk is a scene, every animation) and 1.
uint32_t FixUpFile(uint8_t* base, uint32_t file);
// The scene's entries, sub-scenes depth first as they are reached; 1.
uint32_t FixUpScene(uint8_t* base, uint32_t scene, uint32_t file);
// The animation's table, then each clip record's animation; 1.
uint32_t FixUpAnimation(uint8_t* base, uint32_t animation, uint32_t file);

}  // namespace ui_movies
