// What the suite's process asks of the file system's durability, for the
// tests of saves: while a watch is open, every fsync (by the path of the file
// or folder it names) and every rename, in the order they came. The suite's
// own definitions of fsync and rename take the calls of the whole process and
// pass each on to the C library's.
#pragma once

#include <string>
#include <vector>

namespace passes_test {

class FileSyncWatch {
public:
    FileSyncWatch();
    ~FileSyncWatch();
    FileSyncWatch(const FileSyncWatch&) = delete;
    FileSyncWatch& operator=(const FileSyncWatch&) = delete;

    // "fsync <path>" and "rename <from> <to>", oldest first.
    std::vector<std::string> Events() const;
};

}  // namespace passes_test
