/*
 * Finds the launcher record in a setup.exe and uses it to get the engine out. The record comes
 * first, since it gives the offset, the sizes, the layout and the CRC-32 that the engine is read
 * and checked by. A deflated engine passes three tests in turn: the stream must be whole, its
 * length must match, then its checksum.
 */
#include "tools/info/SetupEngine.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>

#include "package/Crc32.h"

namespace harbex::info {
namespace {

namespace launcher = package::launcher;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Raw deflate of at most limit bytes; nullopt unless the stream ends with its input.
std::optional<std::string> Inflated(const std::string& stored, std::uint32_t limit) {
    z_stream z{};
    // Negative window bits tell zlib to expect raw deflate without header or checksum, which is
    // why the caller compares a CRC-32 itself.
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    std::string out(limit, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    z.avail_in = static_cast<uInt>(stored.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // The output buffer is never enlarged, so a stream needing more than limit bytes does not
    // reach Z_STREAM_END. Input left over after the end also counts as damage.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    // A shorter stream is cut to its real length: with a limit of 1000, one of 900 bytes comes
    // back as 900 and fails the caller's size test, while one of 1100 gives nullopt.
    out.resize(z.total_out);
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace

std::optional<launcher::Record> ReadSetupRecord(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // Opening at the end makes tellg the file's size, which ReadRecord gets along with the header.
    // A file shorter than the header fails the read below.
    const auto size = static_cast<std::uint64_t>(in.tellg());
    std::string header(launcher::kHeaderBytes, '\0');
    in.seekg(0);
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return std::nullopt;
    return launcher::ReadRecord(header, size);
}

std::optional<std::string> ReadSetupEngine(const std::filesystem::path& path, const launcher::Record& record,
                                           std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    std::string stored(record.engineSize, '\0');
    in.seekg(record.engineOffset);
    // A failed open or seek needs no test of its own, because the read then fails too.
    if (!in.read(stored.data(), static_cast<std::streamsize>(stored.size()))) {
        problem = "the setup engine cannot be read";
        return std::nullopt;
    }
    // Any other layout is handed back as stored, without a size or CRC-32 check.
    if (record.layout != launcher::kLayoutDeflated) return stored;
    auto engine = Inflated(stored, record.inflatedSize);
    if (!engine) {
        problem = "the setup engine does not inflate to its " + std::to_string(record.inflatedSize) + " bytes";
        return std::nullopt;
    }
    if (engine->size() != record.inflatedSize) {
        problem = "the setup engine inflates to " + std::to_string(engine->size()) + " bytes instead of " +
                  std::to_string(record.inflatedSize);
        return std::nullopt;
    }
    if (const std::uint32_t crc = package::Crc32Of(*engine); crc != record.engineCrc) {
        problem = "the setup engine's CRC-32 is " + Hex(crc) + " instead of " + Hex(record.engineCrc);
        return std::nullopt;
    }
    return engine;
}

std::string DescribeRecord(const launcher::Record& record) {
    std::string line = "engine at " + std::to_string(record.engineOffset) + ", ";
    if (record.layout != launcher::kLayoutDeflated) return line + std::to_string(record.engineSize) + " bytes as built";
    return line + std::to_string(record.engineSize) + " bytes deflated from " + std::to_string(record.inflatedSize) +
           ", CRC-32 " + Hex(record.engineCrc);
}

}  // namespace harbex::info
