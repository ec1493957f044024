#include "package/extraction/ExtractStartupFile.h"

#include <algorithm>

#include "common/Errors.h"
#include "package/reader/Decompress.h"
#include "package/EntryNames.h"
#include "package/extraction/ExtractionMessages.h"
#include "package/reader/PackageReader.h"
#include "package/extraction/ExtractionPaths.h"

namespace harbex::package {

namespace {

// The compressed bytes are read in pieces, so that a damaged length field
// costs no more memory than the package really holds.
constexpr std::size_t kReadPiece = 65536;

std::string ReadCompressed(PackageReader& reader) {
    std::int32_t length = reader.ReadInt32();
    if (length <= 0) throw EHarbex(messages::kDecompression, ErrorKind::Decompression);
    std::string compressed;
    for (std::size_t done = 0, total = static_cast<std::size_t>(length); done < total;) {
        std::size_t piece = std::min(kReadPiece, total - done);
        compressed.resize(done + piece);
        reader.ReadRaw(&compressed[done], piece);
        done += piece;
    }
    return compressed;
}

}  // namespace

void ExtractBlockToFile(ExtractionContext& context, const std::string& path) {
    try {
        if (!context.Reader) throw EHarbex("The setup package is not open.");
        std::string compressed = ReadCompressed(*context.Reader);
        std::string bytes = DecompressBuffer(compressed.data(), compressed.size(), 0);
        auto out = context.Files.CreateFile(path);
        out->Write(bytes.data(), bytes.size());
        out->Close();
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex& e) {
        throw EHarbex(StartupErrorMessage(path, e.Message()), e.Kind());
    }
}

std::size_t ExtractStartupFile(ExtractionContext& context, const std::string& name) {
    std::string path = context.TempFolder + name;
    if (auto problem = NameProblem(name, NameRules::Engine))
        throw EHarbex(StartupErrorMessage(path, "The name \"" + name + "\" is not a file name: it " + *problem + "."));
    // Any entry of that name, a folder too, keeps the copy from being created.
    if (context.Files.Query(path)) {
        std::string candidate;
        int number = 2;
        do candidate = NumberedPath(path, number++);
        while (context.Files.Query(candidate));
        path = candidate;
    }
    std::size_t index = context.StartupFileNames.size();
    context.StartupFileNames.push_back(name);
    context.StartupFilePaths.push_back(path);
    ExtractBlockToFile(context, path);
    return index;
}

}  // namespace harbex::package
