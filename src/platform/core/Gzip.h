#pragma once
// gzip streams (zlib underneath) for files that would be large as plain text: a compressed file
// still unpacks with any gzip tool, and its trailer's CRC-32 and length catch a damaged copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt::gzip {

// True when `data` starts like a gzip stream (the two magic bytes).
bool looksCompressed(std::string_view data);

// One gzip member holding `data`; `level` 1 (fast) .. 9 (small).
std::string compress(std::string_view data, int level = 6);

// The unpacked contents of one or more gzip members. Null with `error` ("cut short", "damaged
// (...)", "unpacks to more than N MB") when the stream is damaged or would unpack past maxBytes:
// a small hostile file cannot make the reader allocate without bound.
std::optional<std::string> decompress(std::string_view data, std::size_t maxBytes, std::string& error);

// CRC-32 as gzip and PNG use it.
std::uint32_t crc32(std::string_view data);

}  // namespace vt::gzip
