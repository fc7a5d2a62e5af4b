// The result and parameter types of a plain function pointer, for the
// override tables that build each row's adapter from its native's own
// signature.
#pragma once

#include <cstddef>
#include <tuple>

namespace base {

template <class F>
struct FunctionSignature;

template <class R, class... A>
struct FunctionSignature<R (*)(A...)> {
    using ResultType = R;
    using Params = std::tuple<A...>;
    static constexpr size_t kCount = sizeof...(A);
};

}  // namespace base
