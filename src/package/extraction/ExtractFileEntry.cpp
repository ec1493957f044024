#include "common/Errors.h"
#include "common/Paths.h"
#include "package/PackageData.h"
#include "package/extraction/ExtractStoredFile.h"
#include "package/extraction/ExtractionFolders.h"
#include "package/extraction/ExtractionMessages.h"
#include "package/extraction/ScheduleAtRestart.h"
#include "package/extraction/StoredFilePrefetch.h"

namespace harbex::package {

namespace {

EHarbex IndexError(std::size_t index) {
    return EHarbex("List index out of bounds (" + std::to_string(index) + ")", ErrorKind::ListIndex);
}

// A start-up file's copy goes straight to a target that is not there. Over
// one that is, it is written beside it and moved over it once complete, as
// every other file: a copy that fails half-way (a full disk) then costs
// nothing of the old file. A target that cannot be replaced now is replaced
// at restart; an empty file must never replace one.
std::string CopyStartupFile(ExtractionContext& context, const std::string& source, const std::string& target) {
    auto existing = context.Files.Query(target);
    if (!existing) {
        if (context.Files.CopyFile(source, target)) return target;
        context.Files.DeleteFile(target);
        existing = context.Files.Query(target);
    }
    if (existing && existing->directory) throw EHarbex(WriteErrorMessage(context, target), ErrorKind::InOut);
    std::string replacement = CreateReplacementFile(context, target);
    if (!context.Files.CopyFile(source, replacement)) {
        context.Files.DeleteFile(replacement);
        throw EHarbex(WriteErrorMessage(context, target), ErrorKind::InOut);
    }
    const bool readOnly = existing && existing->readOnly;
    if (!readOnly && context.Files.MoveFile(replacement, target)) return target;
    ScheduleReplacement(context, replacement, target);
    return replacement;
}

}  // namespace

std::string ExtractFileEntry(ExtractionContext& context, const std::string& target, std::size_t index,
                             bool registerFile) {
    if (!context.Table || !context.Table->Valid(index) || index >= context.Table->StoredOffset.size() ||
        index >= context.Table->DosDateTime.size())
        throw IndexError(index);
    const FileTable& table = *context.Table;
    // Such a file could be written through a rename, and then neither found
    // nor removed again by its path: it is refused before anything is made.
    if (target.size() > kMaxPathLength) {
        const std::string reason = "The path has " + std::to_string(target.size()) +
                                   " characters; Windows takes at most " + std::to_string(kMaxPathLength) + ".";
        throw EHarbex(WriteErrorMessage(context, target, &reason), ErrorKind::InOut);
    }
    MakeFolder(context, FolderPart(target));

    std::string written;
    if (table.StoredOffset[index] == -1) {
        if (index >= context.StartupFilePaths.size()) throw IndexError(index);
        written = CopyStartupFile(context, context.StartupFilePaths[index], target);
        // A copy carries its source's date: the table's needs an open by name.
        context.Files.SetLastWriteDos(written, table.DosDateTime[index]);
    } else {
        if (!context.Reader || table.StoredOffset[index] < 0)
            throw EHarbex(ReadErrorMessage(context, target), ErrorKind::Format);
        std::unique_ptr<StoredFilePrefetch::File> prefetched;
        if (context.Prefetch) prefetched = context.Prefetch->Take(table.StoredOffset[index]);
        written = DecompressStoredFile(context, target, table.StoredOffset[index], table.DosDateTime[index],
                                       prefetched.get());
    }
    if (written == target && registerFile) context.RegisterList.push_back(target);
    return written;
}

}  // namespace harbex::package
