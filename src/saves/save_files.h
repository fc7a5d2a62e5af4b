// The host save files: one plain file per save in the folder "saves" beside
// the executable, holding the bare bytes the title wrote.
//
// A write goes through "<name>.tmp" (created exclusively, written, fsynced),
// renamed over the save, then the folder is fsynced: a crash leaves the old
// file or the new one. A save whose length is not the length being written is
// damaged: it is kept as "<name>.damaged" (or "<name>.damaged-N") before the
// new file takes its place. Only regular files are read, checked, listed or
// time-stamped, and the type is checked on the open descriptor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saves {

// The name check: the text after its last "/", ":" or backslash, when it is
// non-empty, does not begin with "." and has only 0-9, A-Z, a-z, "-", "." and "_".
std::optional<std::string> FileName(std::string_view text);

bool Exists(std::string name);

// What a read found: at most the bytes asked for, and the file's whole length.
struct ReadResult {
    std::vector<uint8_t> bytes;
    uint64_t length = 0;
};

// Reads up to size bytes: a shorter file gives fewer, a longer one its first size bytes.
std::optional<ReadResult> Read(std::string name, uint32_t size);

// Reads the file only when its length is exactly size; *length (when given)
// gets the file's length whenever the file could be opened.
std::optional<std::vector<uint8_t>> ReadExact(std::string name, uint32_t size, std::optional<uint64_t>* length = nullptr);

// The length of the regular file under the name; none when there is none.
std::optional<uint64_t> LengthOf(std::string name);

bool Write(std::string name, const uint8_t* bytes, uint32_t size);

// Removes the file; a name without a file succeeds, a folder under the name fails.
bool Delete(std::string name);

// "YYYY/MM/DD hh:mm" of the file's last modification, in UTC.
std::optional<std::string> WrittenAt(std::string name);

// Replay saves: a content name beginning "rep" maps to a file of its own,
// the name escaped into the name set (0-9, A-Z, a-z and "-" kept, every other
// byte "_" and two hex digits) with ".replay" after it.
inline constexpr std::string_view kReplayPrefix = "rep";
inline constexpr std::string_view kReplaySuffix = ".replay";
std::optional<std::string> ReplayFileName(std::string_view content_name);
// The content name a replay file's name decodes to; none for any other file.
std::optional<std::string> ReplayContentName(std::string_view file_name);
// The content names of the replay files that are regular files, in content name order.
std::vector<std::string> ReplayContents();

}  // namespace saves
