// gzip packing: every kind of input comes back byte for byte, whether it shrinks a lot, not at
// all (the output buffer must grow to the worst case) or is empty.
#include "platform/core/Gzip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vt::test {
namespace {

// Bytes that deflate cannot shrink (a fixed-seed xorshift, so the test is the same every run).
std::string noise(std::size_t n) {
    std::string s(n, '\0');
    std::uint64_t x = 0x9e3779b97f4a7c15ull;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x);
    }
    return s;
}

TEST(Gzip, EveryKindOfInputComesBackExactly) {
    struct Case {
        const char* what;
        std::string data;
    };
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "{\"dt\":0.016666668,\"input\":{\"keys\":[\"UpArrow\"]}}\n";
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"repetitive text (shrinks far below the first buffer)", lines},
        {"noise smaller than the first buffer", noise(1000)},
        {"noise: the output outgrows its first buffer several times", noise(3u << 20)},
        {"noise followed by text", noise(200000) + lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packed = gzip::compress(c.data);
        ASSERT_TRUE(gzip::looksCompressed(packed));
        std::string error;
        auto back = gzip::decompress(packed, 64u << 20, error);
        ASSERT_TRUE(back) << error;
        EXPECT_TRUE(*back == c.data);
        // No spare room is kept: a packed file may be held for a while (a best ride's write).
        EXPECT_LE(packed.capacity(), packed.size() + 32);
    }
    EXPECT_LT(gzip::compress(lines).size(), lines.size() / 20);
}

// The unpacked size in a stream's trailer only sizes the first buffer: a trailer that lies, in
// either direction, neither makes the reader allocate what it says nor changes what comes out.
TEST(Gzip, ATrailerThatLiesAboutTheSizeChangesNothing) {
    // Packed poses and frame lines: it shrinks a few times over, as a best ride does.
    std::string lines = noise(60000);
    for (int i = 0; i < 5000; ++i) lines += "{\"dt\":0.016666668,\"input\":{}}\n";
    const std::string packed = gzip::compress(lines);
    auto withSize = [&](std::uint32_t size) {
        std::string p = packed;
        for (int b = 0; b < 4; ++b) p[p.size() - 4 + static_cast<std::size_t>(b)] = static_cast<char>(size >> (8 * b));
        return p;
    };
    struct Case {
        const char* what;
        std::uint32_t size;
    };
    const Case cases[] = {{"far too large", 0xffffffffu}, {"somewhat too large", 40u << 20}, {"too small", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto back = gzip::decompress(withSize(c.size), 64u << 20, error);
        EXPECT_FALSE(back) << "the stream's own length check";
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }
    std::string error;
    auto back = gzip::decompress(packed, 64u << 20, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == lines);
    EXPECT_LE(back->capacity(), lines.size() + 64) << "sized from the trailer";
    EXPECT_FALSE(gzip::decompress(packed, lines.size() - 1, error)) << "the limit still holds";
    EXPECT_NE(error.find("unpacks to more than"), std::string::npos) << error;
}

}  // namespace
}  // namespace vt::test
