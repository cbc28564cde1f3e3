#pragma once
// The platform log: plain lines. The game's debug lines are part of its behaviour, so every line is
// kept in memory (tests read them) and written to the log file when one is set. Engine lines carry a
// tag ("AUDIO: device not found, running silent"); the game's own lines are written as they stand.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(std::string_view line);
    // Opens (truncates) a file that receives every line from now on. False when it can't be opened.
    bool openFile(const std::string& path);
    void setEcho(bool toStderr) { echo_ = toStderr; }

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;  // some line contains text
    std::size_t count(std::string_view line) const;  // lines equal to line
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

// The log of the running engine (or a process-wide one when no engine runs), for code that has no
// engine at hand.
Log& log();
void setCurrentLog(Log* log);

}  // namespace vt
