#pragma once
// A temporary folder of a benchmark's own under $TMPDIR (or /tmp), removed with everything in it.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class BenchDir {
public:
    explicit BenchDir(const std::string& name) {
        const char* base = std::getenv("TMPDIR");
        path_ = std::string(base && *base ? base : "/tmp") + "/vantrel-" + name + "-XXXXXX";
        if (!::mkdtemp(path_.data())) path_.clear();
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace bench
