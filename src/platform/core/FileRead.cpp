#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vt {

namespace {

std::string megabytes(std::size_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileReadStatus::Missing;
        error = std::string("cannot be read: ") + std::strerror(errno);
        return FileReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return FileReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file";
        ::close(fd);
        return FileReadStatus::Failed;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "is larger than the " + megabytes(maxBytes) + " limit";
        ::close(fd);
        return FileReadStatus::Failed;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            out.clear();
            return FileReadStatus::Failed;
        }
        // A file that grows while it is read (or reports no size, as /proc does) stops at the limit.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "is larger than the " + megabytes(maxBytes) + " limit";
            ::close(fd);
            out.clear();
            return FileReadStatus::Failed;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileReadStatus::Ok;
}

namespace {

bool tooBigForFloat(double v) { return !(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())); }

// Finds a number too large for a float (every number of ours is a float or a whole number); its
// JSON path is collected (innermost first) only once one is found. The parse bounded the depth.
bool outOfFloatRange(const nlohmann::json& j, std::vector<std::string>& path) {
    if (j.is_number_float()) {
        return tooBigForFloat(j.get<double>());
    } else if (j.is_object()) {
        for (auto& [k, v] : j.items())
            if (outOfFloatRange(v, path)) return path.push_back(k), true;
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (outOfFloatRange(j[i], path)) return path.push_back(std::to_string(i)), true;
    }
    return false;
}

// The ordinary tree builder, noting on the way whether any number is beyond the float range, so
// the common file needs no second walk over its tree, and stopping at the first bracket past the
// depth limit (no separate pass over the text: it cost a twentieth of the start).
struct FloatWatch : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    FloatWatch(nlohmann::json& root, int maxDepth)
        : json_sax_dom_parser(root, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}
    bool number_float(double v, const std::string& text) {
        if (tooBigForFloat(v)) sawHugeFloat = true;
        return json_sax_dom_parser::number_float(v, text);
    }
    bool start_object(std::size_t n) { return deeper() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return deeper() && json_sax_dom_parser::start_array(n); }
    bool end_object() { return --depth_, json_sax_dom_parser::end_object(); }
    bool end_array() { return --depth_, json_sax_dom_parser::end_array(); }
    bool sawHugeFloat = false;
    bool tooDeep = false;

private:
    bool deeper() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep = true;
        return false;
    }
    int depth_ = 0;
    int maxDepth_;
};

}  // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error, int maxDepth) {
    nlohmann::json j;
    FloatWatch sax(j, maxDepth);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &sax)) {
        if (sax.tooDeep) {
            error = "nested deeper than " + std::to_string(maxDepth) + " levels";
            return std::nullopt;
        }
        // Say where, as the parser would have.
        try {
            nlohmann::json unused = nlohmann::json::parse(text.begin(), text.end());
            (void)unused;
            error = "not valid JSON";
        } catch (const nlohmann::json::exception& e) {
            error = std::string("not valid JSON: ") + e.what();
        }
        return std::nullopt;
    }
    // Beyond float range a value would silently become infinity wherever it lands. The parse
    // noted whether there is one; only then is the tree searched for where.
    if (std::vector<std::string> path; sax.sawHugeFloat && outOfFloatRange(j, path)) {
        std::string where;
        for (auto it = path.rbegin(); it != path.rend(); ++it) where += "/" + *it;
        error = "the number at " + (where.empty() ? std::string("/") : where) + " is beyond the float range";
        return std::nullopt;
    }
    return j;
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::size_t maxBytes, std::string& error) {
    std::string text;
    switch (readRegularFile(path, maxBytes, text, error)) {
        case FileReadStatus::Missing:
            error = "not found";
            return std::nullopt;
        case FileReadStatus::Failed:
            return std::nullopt;
        case FileReadStatus::Ok:
            break;
    }
    return parseJsonText(text, error);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string jsonSnippet(const nlohmann::json& j, std::size_t maxChars) {
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > maxChars) s = s.substr(0, maxChars) + "...";
    return s;
}

}  // namespace vt
