#pragma once
// Shared by the fuzz targets: a scratch directory on a memory file system where there is one
// (saves fsync; on disk that would cost more than the code under test).
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vt::fuzz {

inline std::string scratchDirectory(const char* name) {
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/vantrel-fuzz-" + name + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace vt::fuzz
