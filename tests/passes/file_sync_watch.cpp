/*
 * Defines fsync and rename for the whole process: each notes its call and then forwards to the
 * next definition that dlsym finds. Notes go to one process-wide list under one mutex, and are
 * dropped unless the watching flag is set. Opening a watch empties that list and closing it clears
 * the flag, so watches cannot usefully overlap: a second one wipes what the first recorded, and
 * whichever closes first stops both.
 */
#include "passes/file_sync_watch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace passes_test {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
bool watching = false;
std::vector<std::string>& Recorded() {
    static std::vector<std::string> events;
    return events;
}

void Note(std::string event) {
    std::lock_guard<std::mutex> hold(Lock());
    if (watching) Recorded().push_back(std::move(event));
}

std::string PathOf(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminator, so the returned length alone bounds the string; a negative
    // length falls back to the bare descriptor number.
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    return length < 0 ? "fd " + std::to_string(fd) : std::string(path, static_cast<size_t>(length));
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FileSyncWatch::FileSyncWatch() {
    std::lock_guard<std::mutex> hold(Lock());
    Recorded().clear();
    watching = true;
}

FileSyncWatch::~FileSyncWatch() {
    std::lock_guard<std::mutex> hold(Lock());
    watching = false;
}

std::vector<std::string> FileSyncWatch::Events() const {
    std::lock_guard<std::mutex> hold(Lock());
    return Recorded();
}

}  // namespace passes_test

extern "C" int fsync(int fd) {
    static const auto next = passes_test::Next<int (*)(int)>("fsync");
    // Noted before the call is passed on, so an fsync that fails is recorded too.
    passes_test::Note("fsync " + passes_test::PathOf(fd));
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto next = passes_test::Next<int (*)(const char*, const char*)>("rename");
    passes_test::Note(std::string("rename ") + from + " " + to);
    return next(from, to);
}
