/*
 * Turns a JSON object of named addresses into a lookup table. load() resolves the path, reads the
 * file once and passes its text to parse(), which keeps the entries that isSafeAddress() accepts
 * and collects the rest as problem lines. load() then logs those lines and caches the table, even
 * an empty one, so a missing file is reported once per run.
 */
#include "frontend/MenuLinks.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"

bool MenuLinks::isSafeAddress(const std::string& url) {
    for (const char* scheme : {"https://", "http://", "mailto:"}) {
        const std::string s = scheme;
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            // No control characters or blanks: the address goes to the platform's URL opener as is.
            for (unsigned char c : url)
                if (c <= ' ' || c == 0x7f) return false;
            return true;
        }
    }
    return false;
}

MenuLinks MenuLinks::parse(const std::string& text, const std::string& label, std::string& problems) {
    MenuLinks out;
    // With exceptions turned off, malformed text comes back as a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problems += "MENU: " + label + ": not a JSON object of link addresses\n";
        return out;
    }
    for (auto& [name, value] : j.items()) {
        if (name == "comment") continue;
        if (!value.is_string()) {
            problems += "MENU: " + label + ": /" + name + ": expected an address text\n";
            continue;
        }
        std::string url = value.get<std::string>();
        if (!isSafeAddress(url)) {
            problems += "MENU: " + label + ": /" + name + ": not an http, https or mailto address: '" + url + "'\n";
            continue;
        }
        out.links_[name] = std::move(url);
    }
    return out;
}

const MenuLinks& MenuLinks::load(vt::Engine& engine, const std::string& relativePath) {
    static std::map<std::string, MenuLinks> cache;
    const std::string path = engine.contentPath(relativePath);
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::ifstream in(path);
    std::string problems;
    MenuLinks links;
    if (!in) {
        problems = "MENU: " + relativePath + ": cannot be read\n";
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        links = parse(ss.str(), relativePath, problems);
    }
    std::istringstream lines(problems);
    for (std::string line; std::getline(lines, line);) engine.log().write(line);
    // Map nodes do not move on later inserts, so references handed out earlier stay valid.
    return cache.emplace(path, std::move(links)).first->second;
}

std::string MenuLinks::address(const std::string& name) const {
    auto it = links_.find(name);
    return it == links_.end() ? std::string() : it->second;
}
