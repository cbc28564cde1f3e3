/*
 * Stores each line in memory and copies it to the open file and, with echo on, to stderr; log()
 * picks the log last set as current, or a process-wide one.
 */
#include "platform/core/Log.h"

#include <algorithm>

namespace vt {

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::write(std::string_view line) {
    lines_.emplace_back(line);
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

bool Log::openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // The old file is closed only after the new one has opened, so a failure leaves logging as it
    // was.
    if (file_) std::fclose(file_);
    file_ = f;
    // Lines still in memory from before the opening go into the file first.
    for (const auto& l : lines_) {
        std::fwrite(l.data(), 1, l.size(), file_);
        std::fputc('\n', file_);
    }
    std::fflush(file_);
    return true;
}

bool Log::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

std::size_t Log::count(std::string_view line) const {
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

namespace {
Log& processLog() {
    static Log instance;
    return instance;
}
Log* current = nullptr;
}  // namespace

Log& log() { return current ? *current : processLog(); }
// Only the pointer is kept, so reset it before that log is destroyed.
void setCurrentLog(Log* l) { current = l; }

}  // namespace vt
