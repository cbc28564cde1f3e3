#pragma once
// A headless engine for the tools: every headless backend, a private settings directory that is
// removed again, and nothing else. One per process at a time (the game keeps class-wide state).
#include <memory>
#include <string>

#include "Options.h"
#include "platform/loop/Engine.h"

namespace tools {

// A fresh temporary directory, removed with everything in it when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class HeadlessWorld {
public:
    // contentDir empty: the content folder the build was made from.
    explicit HeadlessWorld(const std::string& contentDir = "");
    // False with a one-line error when the engine cannot start.
    bool ok(std::string& error) const;
    vt::Engine& engine() { return *engine_; }

private:
    TempDir data_;
    std::unique_ptr<vt::Engine> engine_;
    std::string error_;
};

// The content folder to use: the given one, else the one the build was made from.
std::string contentRoot(const std::string& contentDir);

}  // namespace tools
