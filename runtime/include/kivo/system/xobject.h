// Kernel objects and the counted references to them.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace kivo::system {

class KernelState;

class XObject {
public:
    explicit XObject(KernelState* kernel_state) : kernel_state_(kernel_state) {}
    virtual ~XObject() = default;
    XObject(const XObject&) = delete;
    XObject& operator=(const XObject&) = delete;

    void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // Waits until the object is signalled. timeout: null waits for ever; else
    // in 100 ns units, negative relative as the kernel takes it. Answers 0
    // when signalled, 0x00000102 on a time-out.
    virtual uint32_t Wait(uint32_t wait_reason, uint32_t processor_mode, uint32_t alertable, int64_t* timeout) = 0;

    KernelState* kernel_state() const { return kernel_state_; }

private:
    KernelState* kernel_state_;
    std::atomic<int32_t> references_{1};
};

// A counted reference: holds one reference and releases it when it goes.
template <class T>
class object_ref {
public:
    object_ref() = default;
    explicit object_ref(T* adopted) : value_(adopted) {}  // takes over one reference
    object_ref(const object_ref& other) : value_(other.value_) {
        if (value_) value_->Retain();
    }
    object_ref(object_ref&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    object_ref& operator=(object_ref other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~object_ref() {
        if (value_) value_->Release();
    }
    T* get() const { return value_; }
    T* operator->() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

private:
    T* value_ = nullptr;
};

template <class T>
object_ref<T> retain_object(T* value) {
    if (value) value->Retain();
    return object_ref<T>(value);
}

}  // namespace kivo::system
