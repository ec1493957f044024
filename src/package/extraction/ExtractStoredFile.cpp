#include "package/extraction/ExtractStoredFile.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/Errors.h"
#include "common/Paths.h"
#include "package/Format.h"
#include "package/extraction/ExtractionFolders.h"
#include "package/extraction/ExtractionMessages.h"
#include "package/extraction/ScheduleAtRestart.h"
#include "package/reader/StoredFileReader.h"

namespace harbex::package {

namespace {

// The file being written: target itself when there was none, otherwise a
// temporary file beside it. Removed again unless Keep() is called, so that
// no half-written file outlives a failure.
class PendingOutput {
public:
    PendingOutput(platform::FileSystem& files, std::string path, std::unique_ptr<platform::OutputFile> out)
        : files_(files), path_(std::move(path)), out_(std::move(out)) {}
    ~PendingOutput() {
        if (kept_) return;
        out_.reset();
        files_.DeleteFile(path_);
    }
    platform::OutputFile& File() { return *out_; }
    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    platform::FileSystem& files_;
    std::string path_;
    std::unique_ptr<platform::OutputFile> out_;
    bool kept_ = false;
};

// direct: target itself is being written. readOnly: the target that is
// there is read-only, and stays until the restart even where the system would
// let a move replace it.
std::unique_ptr<PendingOutput> OpenOutput(ExtractionContext& context, const std::string& target, bool& direct,
                                          bool& readOnly) {
    // Most targets are new: creating one as a new file needs no query first.
    // Only when that fails does it matter what is there.
    readOnly = false;
    try {
        direct = true;
        return std::make_unique<PendingOutput>(context.Files, target, context.Files.CreateNewFile(target));
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex&) {
        // Something is there, or the name cannot be created: see below.
    }
    auto existing = context.Files.Query(target);
    readOnly = existing && existing->readOnly;
    if (existing && existing->directory) throw EHarbex(WriteErrorMessage(context, target), ErrorKind::InOut);
    // A target in the way is replaced by a file written beside it; one that
    // could not be created under its own name is put in place at restart.
    direct = false;
    std::string replacement = CreateReplacementFile(context, target);
    try {
        return std::make_unique<PendingOutput>(context.Files, replacement, context.Files.CreateFile(replacement));
    } catch (...) {
        context.Files.DeleteFile(replacement);
        throw;
    }
}

// Runs a read from the package, reporting any failure of it as text 72.
template <typename Action>
auto Reading(ExtractionContext& context, const std::string& target, Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex& e) {
        // A volume that is not there says so; the file itself is not damaged.
        if (e.Kind() == ErrorKind::MissingVolume) throw;
        throw EHarbex(ReadErrorMessage(context, target), e.Kind());
    }
}

template <typename Action>
void Writing(ExtractionContext& context, const std::string& target, Action action) {
    try {
        action();
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex& e) {
        throw EHarbex(WriteErrorMessage(context, target), e.Kind());
    }
}

}  // namespace

std::string DecompressStoredFile(ExtractionContext& context, const std::string& target, std::int64_t position,
                                 std::optional<std::uint32_t> dosDateTime, StoredFilePrefetch::File* prefetched) {
    if (!context.Reader) throw EHarbex(ReadErrorMessage(context, target));
    std::optional<StoredFileReader> file;
    if (!prefetched) file.emplace(*context.Reader, &context.RefillBuffer);
    const std::int32_t length =
        Reading(context, target, [&] { return prefetched ? prefetched->Length() : file->Open(position); });

    bool direct = false, readOnly = false;
    auto output = OpenOutput(context, target, direct, readOnly);

    // The pieces come from the prefetch thread when it read them, else from
    // the reader here; either way in the same pieces.
    if (length > 0) {
        std::vector<char>& piece = context.PieceBuffer;
        if (!prefetched) piece.resize(format::kExtractChunk);
        const auto next = [&] { return prefetched ? prefetched->Read(piece) : file->Read(piece.data(), piece.size()); };
        for (;;) {
            const std::size_t got = Reading(context, target, next);
            if (got == 0) break;
            Writing(context, target, [&] { output->File().Write(piece.data(), got); });
            if (context.AdvanceFilesGauge) context.AdvanceFilesGauge(got);
        }
    }
    Writing(context, target, [&] {
        if (dosDateTime) output->File().SetLastWriteDos(*dosDateTime);
        output->File().Close();
    });

    if (direct) {
        output->Keep();
        return target;
    }
    std::string replacement = output->Path();
    output->Keep();
    if (!readOnly && context.Files.MoveFile(replacement, target)) return target;
    ScheduleReplacement(context, replacement, target);
    return replacement;
}

}  // namespace harbex::package
