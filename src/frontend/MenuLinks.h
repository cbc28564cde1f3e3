#pragma once
// The outside addresses the menu opens and shares (store listing, developer page, other games,
// social page, video channel, feedback mail), read from a data file under content/:
//   {"store": "https://...", "social": "https://...", "feedback": "mailto:..."}
// Only http, https and mailto addresses are kept: the file decides where a button leads, never
// what program runs. A missing or bad file, or a bad entry, is one log line; the link is then empty.
#include <map>
#include <string>

namespace vt {
class Engine;
}

class MenuLinks {
public:
    // Reads the file once per path and keeps it for the run.
    static const MenuLinks& load(vt::Engine& engine, const std::string& relativePath);
    // Parses a file's text; errors go to `problems` (one line each).
    static MenuLinks parse(const std::string& text, const std::string& label, std::string& problems);

    // The address, or "" when there is none.
    std::string address(const std::string& name) const;
    static bool isSafeAddress(const std::string& url);

private:
    std::map<std::string, std::string> links_;
};
