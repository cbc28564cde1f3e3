#pragma once
// Named choices of the UI components, written by name in scene files.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/FieldCodec.h"
#include "platform/ui/TextLayout.h"

namespace vt {

// How an image's fill amount cuts it: from the left (origin 0) or right (origin 1), or from the
// bottom (origin 0) or top (origin 1).
enum class FillMethod : std::uint8_t { Horizontal, Vertical };
// Which way a slider or scroll bar grows.
enum class UiDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

std::string_view fillMethodName(FillMethod m);
bool fillMethodFromName(std::string_view n, FillMethod& out);
std::string_view directionName(UiDirection d);
bool directionFromName(std::string_view n, UiDirection& out);
inline bool isVertical(UiDirection d) { return d == UiDirection::BottomToTop || d == UiDirection::TopToBottom; }

// Codec for an enum with name/fromName functions.
template <class E, std::string_view (*Name)(E), bool (*From)(std::string_view, E&)>
struct NamedEnumCodec {
    static FieldError read(const Json& j, E& v, RefContext&) {
        if (!j.is_string()) return "expected a name, got " + jsonTypeName(j);
        if (!From(j.get<std::string>(), v)) return "unknown value '" + j.get<std::string>() + "'";
        return {};
    }
    static Json write(const E& v, const RefContext&) { return std::string(Name(v)); }
};

template <>
struct FieldCodec<TextAlign> : NamedEnumCodec<TextAlign, textAlignName, textAlignFromName> {
    static const char* typeName() { return "alignment"; }
};
template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod, fillMethodName, fillMethodFromName> {
    static const char* typeName() { return "fill method"; }
};
template <>
struct FieldCodec<UiDirection> : NamedEnumCodec<UiDirection, directionName, directionFromName> {
    static const char* typeName() { return "direction"; }
};

}  // namespace vt
