#pragma once
// Physics/render layers by name (up to 32), from project.json. Index 0 is "Default".
#include <array>
#include <string>
#include <string_view>

namespace vt {

class Layers {
public:
    static constexpr int kMax = 32;
    Layers() { names_[0] = "Default"; }
    // -1 when no layer has that name.
    int index(std::string_view name) const {
        for (int i = 0; i < kMax; ++i)
            if (!names_[static_cast<size_t>(i)].empty() && names_[static_cast<size_t>(i)] == name) return i;
        return -1;
    }
    const std::string& name(int i) const {
        static const std::string none;
        return i >= 0 && i < kMax ? names_[static_cast<size_t>(i)] : none;
    }
    void set(int i, std::string name) {
        if (i >= 0 && i < kMax) names_[static_cast<size_t>(i)] = std::move(name);
    }

private:
    std::array<std::string, kMax> names_;
};

}  // namespace vt
