/*
 * Converts clips to and from 16-bit PCM WAV files. Writing assembles the 44-byte header and the
 * samples in memory, then stores them in one write. Reading loads the whole file, checks the RIFF
 * and WAVE tags and walks the chunks until it meets the sample data. The format chunk has to come
 * before the data chunk, and other chunks are skipped.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/FileRead.h"

namespace vt {

namespace {

// Emits the low byte first, as WAV requires, whatever the host's byte order.
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool writeWav(const std::string& path, const ClipPcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk
    // and 8 for the data header make 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(pcm.channels));
    put32(out, static_cast<std::uint32_t>(pcm.sampleRate));
    put32(out, static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * 2));
    put16(out, static_cast<std::uint16_t>(pcm.channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Flushing first brings buffered write errors into the result; a failed open also ends up
    // false here.
    return static_cast<bool>(f.flush());
}

std::optional<ClipPcm> readWav(const std::string& path) {
    std::string bytes, why;
    if (readRegularFile(path, kMaxContentFileBytes, bytes, why) != FileReadStatus::Ok) return std::nullopt;
    // Unsigned bytes keep values of 0x80 and above from sign-extending when get16 and get32
    // combine them.
    std::vector<unsigned char> d(bytes.begin(), bytes.end());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    ClipPcm pcm;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= d.size()) {
        const unsigned char* chunk = d.data() + pos;
        std::size_t size = get32(chunk + 4);
        const std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > d.size()) return std::nullopt;
            const std::uint16_t format = get16(d.data() + body);
            pcm.channels = get16(d.data() + body + 2);
            pcm.sampleRate = static_cast<int>(get32(d.data() + body + 4));
            const std::uint16_t bits = get16(d.data() + body + 14);
            // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, which OpenAL's wave writer uses.
            if ((format != 1 && format != 0xFFFE) || bits != 16 || pcm.channels < 1) return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            // A zero or overlong size falls back to what remains: in a 1044-byte file with the
            // body at 44, that is 1000 bytes, or 500 samples.
            if (size == 0 || body + size > d.size()) size = d.size() - body;
            // Halving drops an odd trailing byte, so the loop never reads past the body.
            pcm.samples.resize(size / 2);
            for (std::size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<std::int16_t>(get16(d.data() + body + 2 * i));
            return pcm;
        }
        // Chunks are padded to an even length that the size field doesn't count: a size of 5
        // advances 6 bytes past the body.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace vt
