// A non-owning reference to a callable: an object pointer and the function
// that calls it. The camera natives take their callbacks into translated
// code as these; an adapter builds the callables on its own stack for one
// call, so nothing is allocated and nothing outlives the call.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace cameras {

template <class Signature>
class CallbackRef;

template <class R, class... Args>
class CallbackRef<R(Args...)> {
public:
    // Refers to `callable`, which must outlive every call through this
    // reference.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CallbackRef> && std::is_invocable_r_v<R, F&, Args...>)
    CallbackRef(F& callable)  // NOLINT: implicit, so that a lambda binds where a member is set
        : object_(std::addressof(callable)), call_(&Call<F>) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    template <class F>
    static R Call(void* object, Args... args) {
        return (*static_cast<F*>(object))(std::forward<Args>(args)...);
    }

    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace cameras
