#pragma once
// Files of the GL backend's on-disk caches (program binaries, texture mip chains): a header with
// the kind, a 128-bit key and a checksum of the payload, so a short, damaged or foreign file is
// told apart from a good one. Written under a temporary name and renamed into place. Private to
// the GL backend.
#include <cstdint>
#include <string>

namespace vt::glcache {

struct Key {
    std::uint64_t a = 0, b = 0;
    bool operator==(const Key&) const = default;
};

// Builds a key from parts in order (each part's length counts, so "ab"+"c" != "a"+"bc").
class KeyBuilder {
public:
    KeyBuilder& add(const std::string& part);
    Key key() const { return key_; }

private:
    Key key_{14695981039346656037ull, 0x9e3779b97f4a7c15ull};
};

// `dir`/<32 hex digits of the key><suffix>.
std::string pathFor(const std::string& dir, const Key& key, const char* suffix);

enum class Read { Ok, Missing, Bad };
// Ok with the payload; Bad with `why` ("is damaged", "belongs to other data", ...).
Read read(const std::string& path, const char (&kind)[8], const Key& key, std::string& payload, std::string& why);
// Creates the directory (mode 0700) as needed. False with `error` when it cannot be written.
bool write(const std::string& dir, const std::string& path, const char (&kind)[8], const Key& key,
           const std::string& payload, std::string& error);

// $XDG_CACHE_HOME/vantrel/<what>, else ~/.cache/vantrel/<what>; empty when neither is known.
std::string userDirectory(const std::string& what);

}  // namespace vt::glcache
