#include "platform/core/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace vt::gzip {
namespace {

constexpr int kGzipWindow = 15 + 16;  // 32 KB window; +16: gzip's header and trailer, not zlib's

}  // namespace

bool looksCompressed(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

std::string compress(std::string_view data, int level) {
    if (data.size() >= UINT_MAX / 2) return {};  // far beyond any file of ours
    z_stream z{};
    if (deflateInit2(&z, std::clamp(level, 1, 9), Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The output grows as it fills instead of taking deflateBound's worst case up front (as
    // large as the input, and all of it touched): what we pack shrinks to a third or less.
    const std::size_t bound = deflateBound(&z, static_cast<uLong>(data.size()));
    std::string out;
    out.resize(std::min<std::size_t>(bound, std::max<std::size_t>(data.size() / 4, 4096)));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.total_out == out.size()) out.resize(std::min<std::size_t>(bound, out.size() + out.size() / 2 + 4096));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        status = deflate(&z, Z_FINISH);
        if (status == Z_BUF_ERROR && z.avail_out == 0 && out.size() < bound) status = Z_OK;  // room ran out
    }
    const bool ok = status == Z_STREAM_END;
    out.resize(ok ? z.total_out : 0);
    out.shrink_to_fit();
    deflateEnd(&z);
    return out;
}

std::optional<std::string> decompress(std::string_view data, std::size_t maxBytes, std::string& error) {
    if (!looksCompressed(data)) {
        error = data.size() < 2 ? "cut short" : "not compressed data";
        return std::nullopt;
    }
    if (data.size() >= UINT_MAX / 2) {
        error = "too large";
        return std::nullopt;
    }
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK) {
        error = "cannot start unpacking";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    // One member ends with its unpacked size (modulo 4 GB): room for that much is made at once
    // when it is plausible (deflate's best is about 1000 to 1; ours some 3 to 20), so the text is
    // not copied over and over as it grows, nor kept with twice the room it needs.
    if (data.size() >= 18) {
        const auto* end = reinterpret_cast<const unsigned char*>(data.data() + data.size());
        const std::size_t size = end[-4] | end[-3] << 8 | end[-2] << 16 | static_cast<std::size_t>(end[-1]) << 24;
        if (size <= maxBytes && size / 64 <= data.size()) out.reserve(size);
    }
    int rc = Z_OK;
    char buf[1 << 16];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = sizeof buf - z.avail_out;
        if (out.size() + got > maxBytes) {
            inflateEnd(&z);
            error = "unpacks to more than " + (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0
                                                   ? std::to_string(maxBytes >> 20) + " MB"
                                                   : std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
        out.append(buf, got);
    }
    const std::string why = z.msg ? z.msg : "";
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (rc == Z_BUF_ERROR) {
        // A fresh output buffer every round: no progress means the input ran out.
        error = "cut short";
        return std::nullopt;
    }
    if (rc != Z_STREAM_END) {
        error = "damaged (" + (why.empty() ? std::string("bad compressed data") : why) + ")";
        return std::nullopt;
    }
    if (trailing) {
        error = "damaged (data after the end of the compressed stream)";
        return std::nullopt;
    }
    return out;
}

std::uint32_t crc32(std::string_view data) {
    uLong c = ::crc32(0L, Z_NULL, 0);
    std::size_t pos = 0;
    while (pos < data.size()) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(data.size() - pos, 1u << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(data.data() + pos), chunk);
        pos += chunk;
    }
    return static_cast<std::uint32_t>(c);
}

}  // namespace vt::gzip
