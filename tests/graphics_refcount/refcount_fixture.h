// Resource headers in a guest image for the reference counts, a recording
// fake for the title's Resource::Destroy (it appends r3 and LR to a log in
// guest memory, so that both forms' destructions are compared with the rest
// of memory), a recorder for the native destruction, and the switches the
// run fixes (refcount_global_lock, native_graphics_resources) set for a test
// and read again.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "graphics/refcount/destroy_link.h"
#include "graphics/refcount/refcount.h"
#include "graphics/refcount/refcount_switch.h"
#include "graphics/refcount/refcount_testing.h"
#include "graphics/resources/resources_switch.h"
#include "kivo/cvar.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace refcount_test {

inline constexpr uint32_t kResourceDestroy = 0x822A6210u;
inline constexpr uint32_t kResources = test_support::kScratch;       // headers, 64 bytes apart
inline constexpr uint32_t kDestroyLog = test_support::kScratch + 0x8000;  // count, then {r3, lr} pairs
inline constexpr uint32_t kDevice = test_support::kScratch + 0x10000;

inline constexpr uint32_t Resource(uint32_t n) { return kResources + 64 * n; }

// Common words.
inline constexpr uint32_t kTexture = 0x00100003u;
inline constexpr uint32_t kSurface = 0x80100004u;
inline constexpr uint32_t kTextureLevel = 0x40100004u;  // holds its parent at +24
inline constexpr uint32_t kKind9 = 0x00100009u;

inline void WriteHeader(const test_support::GuestImage& image, uint32_t resource, uint32_t common, uint32_t count,
                        uint32_t parent = 0) {
    image.Write<uint32_t>(resource + 0, common);
    image.Write<uint32_t>(resource + 4, count);
    image.Write<uint32_t>(resource + 24, parent);
}

inline uint32_t Count(const test_support::GuestImage& image, uint32_t resource) {
    return image.Read<uint32_t>(resource + 4);
}

// The title's Resource::Destroy as a fake: appends (r3, lr) to the guest log.
inline void LogDestroy(PPCContext& ctx, uint8_t* base) {
    const uint32_t n = guest::load_be<uint32_t>(base, kDestroyLog);
    guest::store_be<uint32_t>(base, kDestroyLog + 4 + 8 * n, static_cast<uint32_t>(ctx.r3));
    guest::store_be<uint32_t>(base, kDestroyLog + 8 + 8 * n, static_cast<uint32_t>(ctx.lr));
    guest::store_be<uint32_t>(base, kDestroyLog, n + 1);
}

struct Destroyed {
    uint32_t resource;
    uint32_t lr;
    bool operator==(const Destroyed&) const = default;
};

inline std::vector<Destroyed> DestroyLog(const test_support::GuestImage& image) {
    std::vector<Destroyed> out;
    const uint32_t n = image.Read<uint32_t>(kDestroyLog);
    for (uint32_t i = 0; i < n; ++i)
        out.push_back({image.Read<uint32_t>(kDestroyLog + 4 + 8 * i), image.Read<uint32_t>(kDestroyLog + 8 + 8 * i)});
    return out;
}

// The native destruction's recorder.
struct NativeDestroys {
    static inline std::atomic<uint64_t> count{0};
    static inline std::atomic<uint32_t> last{0};
    static void Record(uint8_t*, uint32_t resource) {
        last.store(resource);
        count.fetch_add(1);
    }
};

// Sets the run's switches for one test and has them read again; gives both
// back afterwards.
class ScopedForm {
public:
    ScopedForm(bool global_lock, bool resources_native = false)
        : lock_before_(FLAGS_refcount_global_lock_storage_().get()),
          resources_before_(FLAGS_native_graphics_resources_storage_().get()) {
        Set(global_lock, resources_native);
    }
    ~ScopedForm() { Set(lock_before_, resources_before_); }
    ScopedForm(const ScopedForm&) = delete;
    ScopedForm& operator=(const ScopedForm&) = delete;

private:
    static void Set(bool global_lock, bool resources_native) {
        FLAGS_refcount_global_lock_storage_().set(global_lock);
        FLAGS_native_graphics_resources_storage_().set(resources_native);
        refcount::testing::ForgetGlobalLockSwitch();
        graphics::testing::ForgetResourcesSwitch();
    }
    bool lock_before_;
    bool resources_before_;
};

// The three overrides run with refcount_global_lock set (translated) when the
// differential runner's switch is off, and clear (native) when it is on.
inline kivo::cvar::BoolValue native_form{false};

template <PPCFunc* Override>
void EitherForm(PPCContext& ctx, uint8_t* base) {
    ScopedForm form(!native_form.get());
    Override(ctx, base);
}

class RefcountTest : public testing::Test {
protected:
    void SetUp() override {
        fakes_.BindBody(kResourceDestroy, &LogDestroy);
        linked_before_ = refcount::UseNativeDestroy(&NativeDestroys::Record);
        NativeDestroys::count = 0;
        NativeDestroys::last = 0;
    }
    void TearDown() override { refcount::UseNativeDestroy(linked_before_); }

    refcount::NativeDestroy linked_before_ = nullptr;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace refcount_test
