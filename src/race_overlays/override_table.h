// The race overlays' override layer: one table of rows, each an override
// sub_<address> over the translated function __imp__sub_<address> behind
// native_race_overlays. A row gives
//   X(address, "Title::Name", Native, (argument numbers), result, flush)
// - the argument numbers: the guest's integer arguments handed on, in order
//   (argument n is r(2 + n), its low 32 bits); () hands on none;
// - result: Nothing (r3 as it came), Unsigned (zero-extended into r3),
//   FoundOrMinusOne (a found word zero-extended, as the title's load leaves
//   it; none found, -1 in all 64 bits, as its li leaves it: a plain sign
//   extension would differ for a found word with bit 31 set),
//   SpeedAndVehicle (the float into
//   f1 and the native's out word, the vehicle, into r3) or FirstArgument
//   (r3 = argument 1, zero-extended, as the title's form leaves it);
// - flush: Clear (the flush-to-zero and denormals-are-zero bits cleared in
//   the context's image and the host register before the call) or Keep
//   (integer-only natives: the mode as it came).
// A native that answers bool declines with false: it has written nothing,
// and the translated function runs from the same registers.
//
// A native takes the guest memory base first unless it touches no guest
// memory, then a uint32_t per argument number (int32_t where the title
// takes it signed), then an optional uint32_t* out word.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/function_signature.h"
#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "race_overlays/flags.h"

namespace race_overlays {

enum class Result : uint8_t { kNothing, kUnsigned, kFoundOrMinusOne, kSpeedAndVehicle, kFirstArgument };
enum class Flush : uint8_t { kClear, kKeep };

// The guest argument numbers a row hands on.
struct Arguments {
    uint8_t count = 0;
    std::array<uint8_t, 4> number{};
};

template <class... N>
constexpr Arguments Args(N... numbers) {
    Arguments out;
    ((out.number[out.count++] = static_cast<uint8_t>(numbers)), ...);
    return out;
}

struct OverrideRow {
    uint32_t address;
    const char* label;        // "sub_82126550 CarOverlays::View"
    const char* native_name;  // "View"
    PPCFunc* override_fn;
    PPCFunc* translated;
    Arguments arguments;
    Result result;
    Flush flush;
    bool declines;
};

// Every row, in the order of the list.
std::span<const OverrideRow> OverrideRows();
// The row of a guest address, or nullptr.
const OverrideRow* FindOverrideRow(uint32_t address);

namespace detail {

template <class F>
using Signature = base::FunctionSignature<F>;

// A parameter that takes a guest argument: its low word, unsigned or signed.
template <class T>
constexpr bool IsWord = std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t>;

// The argument number of each word parameter, 0 for the base and the out
// word.
template <class Params, Arguments A>
constexpr auto ParameterArguments() {
    std::array<unsigned, std::tuple_size_v<Params> + 1> out{};
    unsigned next = 0;
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((out[J] = IsWord<std::tuple_element_t<J, Params>> ? A.number[next++] : 0u), ...);
    }(std::make_index_sequence<std::tuple_size_v<Params>>{});
    return out;
}

template <class Params>
constexpr unsigned WordParameters() {
    return []<size_t... J>(std::index_sequence<J...>) {
        return (0u + ... + (IsWord<std::tuple_element_t<J, Params>> ? 1u : 0u));
    }(std::make_index_sequence<std::tuple_size_v<Params>>{});
}

template <class R>
constexpr bool ResultFits(Result result) {
    switch (result) {
        case Result::kNothing: return std::is_void_v<R> || std::is_same_v<R, bool>;
        case Result::kUnsigned: return std::is_same_v<R, uint32_t>;
        case Result::kFoundOrMinusOne: return std::is_same_v<R, std::optional<uint32_t>>;
        case Result::kSpeedAndVehicle: return std::is_same_v<R, float>;
        case Result::kFirstArgument: return std::is_void_v<R> || std::is_same_v<R, bool>;
    }
    return false;
}

}  // namespace detail

template <auto Native>
constexpr bool kDeclines = std::is_same_v<typename detail::Signature<decltype(Native)>::ResultType, bool>;

// The native path of one row, out of line so that the override itself is a
// test of the switch and a jump.
template <auto Native, Arguments A, Result R, Flush F, PPCFunc* Translated>
[[gnu::noinline]] void RunRow(PPCContext& ctx, uint8_t* base) {
    using Sig = detail::Signature<decltype(Native)>;
    using Params = typename Sig::Params;
    static_assert(detail::ResultFits<typename Sig::ResultType>(R), "the row's result does not fit the native");
    static_assert(detail::WordParameters<Params>() == A.count, "the row hands on another number of arguments");
    if constexpr (F == Flush::kClear) guest::ClearFlushMode(ctx);
    const uint32_t first = static_cast<uint32_t>(ctx.r3);
    uint32_t out = 0;
    constexpr auto numbers = detail::ParameterArguments<Params, A>();
    auto arg = [&]<size_t I>(std::integral_constant<size_t, I>) -> std::tuple_element_t<I, Params> {
        using T = std::tuple_element_t<I, Params>;
        if constexpr (std::is_same_v<T, uint8_t*>) {
            return base;
        } else if constexpr (std::is_same_v<T, uint32_t*>) {
            return &out;
        } else {
            static_assert(detail::IsWord<T>, "native parameters are the base, uint32_t, int32_t and uint32_t*");
            static_assert(numbers[I] >= 1 && numbers[I] <= 8, "argument numbers run from 1 to 8");
            return static_cast<T>(static_cast<uint32_t>(ctx.gpr(2 + numbers[I])));
        }
    };
    auto call = [&]<size_t... I>(std::index_sequence<I...>) {
        return Native(arg(std::integral_constant<size_t, I>{})...);
    };
    constexpr auto indices = std::make_index_sequence<Sig::kCount>{};
    if constexpr (kDeclines<Native>) {
        if (!call(indices)) {
            Translated(ctx, base);
            return;
        }
    } else if constexpr (R == Result::kUnsigned) {
        ctx.r3 = call(indices);
    } else if constexpr (R == Result::kFoundOrMinusOne) {
        const std::optional<uint32_t> found = call(indices);
        ctx.r3 = found ? uint64_t{*found} : ~uint64_t{0};
    } else if constexpr (R == Result::kSpeedAndVehicle) {
        ctx.f1 = static_cast<double>(call(indices));  // a single, exactly widened
        ctx.r3 = out;
    } else {
        call(indices);
    }
    if constexpr (R == Result::kFirstArgument) ctx.r3 = first;
}

// One override: read the switch on every call.
template <auto Native, Arguments A, Result R, Flush F, PPCFunc* Translated>
inline void Override(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get()) {
        RunRow<Native, A, R, F, Translated>(ctx, base);
    } else {
        Translated(ctx, base);
    }
}

}  // namespace race_overlays

#define RO_RESULT_Nothing ::race_overlays::Result::kNothing
#define RO_RESULT_Unsigned ::race_overlays::Result::kUnsigned
#define RO_RESULT_FoundOrMinusOne ::race_overlays::Result::kFoundOrMinusOne
#define RO_RESULT_SpeedAndVehicle ::race_overlays::Result::kSpeedAndVehicle
#define RO_RESULT_FirstArgument ::race_overlays::Result::kFirstArgument
#define RO_FLUSH_Clear ::race_overlays::Flush::kClear
#define RO_FLUSH_Keep ::race_overlays::Flush::kKeep
#define RO_ARGS(...) ::race_overlays::Args(__VA_ARGS__)

// The rows of the light sprites' construction, reset and textures, the
// model sprites' construction, kind lookup, textures, reset and hidden
// placement, the marker and model-sprite kinds, the style-2 sprite reset,
// the particle lists' construction, resets and ticks with the particle's and
// the texture setter's rows, the sparks' (Sparks::Emit and UpdateStreak take
// floats and vectors by value: sparks_overrides.cpp), the views, the accessors with an override, the overlays' render
// targets, the race mode word, the racers' tests, the race overlays task's
// slot table helpers and the title's rand, in guest-address order.
#define RACE_OVERLAY_ROWS(X)                                                                           \
    X(8211E9C8, "LightSprite::SetTextures", LightSpriteSetTextures, (1, 2), Nothing, Clear)           \
    X(8211E9F0, "LightSprite::Reset", LightSpriteReset, (1), Nothing, Clear)                          \
    X(8211F060, "LightSprite::LightSprite", LightSpriteConstruct, (1), Nothing, Clear)                \
    X(8211F300, "ModelSprite::Entry", ModelSpriteEntry, (2, 3), Unsigned, Keep)                       \
    X(8211F408, "ModelSprite::SetTextures", ModelSpriteSetTextures, (1, 2), Nothing, Clear)           \
    X(8211F430, "ModelSprite::Reset", ModelSpriteReset, (1), Nothing, Clear)                          \
    X(82121560, "ModelSprite::PlaceHidden", ModelSpritePlaceHidden, (1, 2), Nothing, Clear)           \
    X(82122880, "ModelSprite::ModelSprite", ModelSpriteConstruct, (1), Nothing, Clear)                \
    X(82122EA8, "CarOverlays::MarkerKind", MarkerKind, (1, 2, 3), Unsigned, Keep)                     \
    X(82123188, "CarOverlays::ModelSpriteKind", ModelSpriteKind, (2), Unsigned, Keep)                 \
    X(82123A00, "Sprite::ResetStyle2", SpriteResetStyle2, (1), Nothing, Clear)                        \
    X(82126498, "Overlay::Overlay", OverlayConstruct, (1), Nothing, Clear)                            \
    X(821264A8, "CarOverlays::ViewportEntry", ViewportEntry, (2), Unsigned, Keep)                     \
    X(821264C0, "CarOverlays::BindViewport", BindViewport, (2, 3, 4), Nothing, Clear)                 \
    X(82126530, "CarOverlays::ClearViews", ClearViews, (1), Nothing, Clear)                           \
    X(82126550, "CarOverlays::View", View, (1, 2), Unsigned, Keep)                                    \
    X(82126860, "ViewDesc::Clear", ViewDescClear, (1), Nothing, Clear)                                \
    X(82126870, "OverlayView::OverlayView", OverlayViewConstruct, (1), Nothing, Clear)                \
    X(82126890, "OverlayView::Set", OverlayViewSet, (1, 2), Nothing, Clear)                           \
    X(821268C0, "OverlayView::SpeedKmh", SpeedKmh, (1), SpeedAndVehicle, Clear)                       \
    X(82126AB0, "OverlayView::VehicleWord340", VehicleWord340, (1), Unsigned, Keep)                   \
    X(82126AE0, "OverlayView::RacerId", RacerId, (1), FoundOrMinusOne, Keep)                          \
    X(82126B50, "RacerInCurrentStage", RacerInCurrentStage, (2), Unsigned, Keep)                      \
    X(82126BB0, "SaveFlag199FA", SaveFlag199FA, (2), Unsigned, Keep)                                  \
    X(82126CB0, "SaveFlag199F8Or199FC", SaveFlag199F8Or199FC, (2), Unsigned, Keep)                    \
    X(82126D18, "RaceOverlays::RaceMode", RaceMode, (), Unsigned, Keep)                               \
    X(82126F80, "OverlayView::BodyPosition", BodyPosition, (1, 2), FirstArgument, Keep)               \
    X(82126FF0, "OverlayView::BodyMatrixCopy", BodyMatrixCopy, (1, 2), Unsigned, Keep)                \
    X(821270E8, "OverlayView::ModelMatrix", ModelMatrix, (1, 2), FirstArgument, Clear)                \
    X(82127178, "OverlayView::RacerFlags", RacerFlags, (1), Unsigned, Keep)                           \
    X(82128190, "Overlays::SetRenderTargets", SetRenderTargets, (1, 2), Nothing, Clear)               \
    X(821292E8, "Trail::Update", TrailUpdate, (1), Nothing, Clear)                                    \
    X(82129498, "Trail::Reset", TrailReset, (1), Nothing, Keep)                                       \
    X(8212A140, "Trail::Trail", TrailConstruct, (1), FirstArgument, Keep)                             \
    X(8212A9E0, "Smoke::Reset", SmokeReset, (1), Nothing, Clear)                                      \
    X(8212B2E8, "Smoke::Smoke", SmokeConstruct, (1), Nothing, Clear)                                  \
    X(8212B3D0, "Particle::Particle", ParticleConstruct, (1), Nothing, Clear)                         \
    X(8212B748, "ParticlesB::Update", ParticlesBUpdate, (1), Nothing, Clear)                          \
    X(8212BA98, "ParticlesB::Reset", ParticlesBReset, (1), Nothing, Clear)                            \
    X(8212BFE8, "ParticlesB::ParticlesB", ParticlesBConstruct, (1), Nothing, Clear)                   \
    X(8212C0E0, "Overlay::SetTextures104", SetTextures104, (1, 2), Nothing, Keep)                     \
    X(8212C0E8, "ParticlesC::Reset", ParticlesCReset, (1), Nothing, Clear)                            \
    X(8212C2F0, "ParticlesC::Update", ParticlesCUpdate, (1), Nothing, Clear)                          \
    X(8212CAF8, "ParticlesC::ParticlesC", ParticlesCConstruct, (1), Nothing, Clear)                   \
    X(8212CBE0, "Marker::Update", MarkerUpdate, (1), Nothing, Keep)                                   \
    X(8212CC10, "Marker::SetTextures", MarkerSetTextures, (1, 2), Nothing, Keep)                      \
    X(8212CC38, "Marker::Reset", MarkerReset, (1), Nothing, Keep)                                     \
    X(8212CE18, "Marker::SetCameraPosition", MarkerSetCameraPosition, (1, 2), Nothing, Keep)          \
    X(8212D620, "Marker::Marker", MarkerConstruct, (1), FirstArgument, Keep)                          \
    X(8212D6D8, "Overlay::SetTextures108", SetTextures108, (1, 2), Nothing, Keep)                     \
    X(8212D6E0, "Sparks::Reset", SparksReset, (1), Nothing, Clear)                                    \
    X(8212DDC8, "Sparks::Update", SparksUpdate, (1), Nothing, Clear)                                  \
    X(8212DF90, "Sparks::SetPosition", SparksSetPosition, (1, 2), Nothing, Keep)                      \
    X(8212E9A0, "Sparks::Sparks", SparksConstruct, (1), Nothing, Clear)                               \
    X(8215DE80, "RaceOverlays::Clear", RaceOverlaysClear, (1), Nothing, Clear)                        \
    X(8215E000, "RaceOverlays::ShareTextures", ShareTextures, (1), Unsigned, Keep)                    \
    X(8215E048, "RaceOverlays::SlotOf", SlotOf, (1), Unsigned, Keep)                                  \
    X(82293568, "rand", Rand, (), Unsigned, Keep)
