/*
 * Turns UI choices into names and back through tables indexed by the enum's numeric value, so each
 * table must list its names in the order of the enumerators in the header.
 */
#include "platform/ui/UiEnums.h"

#include <cctype>

namespace vt {
namespace {

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::string_view kFill[] = {"Horizontal", "Vertical"};
constexpr std::string_view kDir[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

}  // namespace

std::string_view fillMethodName(FillMethod m) { return kFill[static_cast<int>(m)]; }
bool fillMethodFromName(std::string_view n, FillMethod& out) {
    // The bound is the table's length and has to grow with it. A name that matches no entry
    // returns false and leaves out as it was.
    for (int i = 0; i < 2; ++i)
        if (same(n, kFill[i])) {
            out = static_cast<FillMethod>(i);
            return true;
        }
    return false;
}

std::string_view directionName(UiDirection d) { return kDir[static_cast<int>(d)]; }
bool directionFromName(std::string_view n, UiDirection& out) {
    for (int i = 0; i < 4; ++i)
        if (same(n, kDir[i])) {
            out = static_cast<UiDirection>(i);
            return true;
        }
    return false;
}

}  // namespace vt
