// The defaults of FileSystem, for implementations without a cheaper way.
#include "platform/Platform.h"

#include "common/Errors.h"
#include "common/Paths.h"

namespace harbex::platform {

bool FileSystem::MakePrivateFolder(const std::string& path) {
    if (CreatePrivateFolder(path)) return true;
    if (Query(path)) return false;
    throw EHarbex("The folder could not be made.", ErrorKind::InOut);
}

std::unique_ptr<OutputFile> FileSystem::CreateNewFile(const std::string& path) {
    if (Query(path)) throw EHarbex("Cannot create file \"" + path + "\". The file exists.", ErrorKind::InOut);
    return CreateFile(path);
}

FileProbe FileSystem::Probe(const std::string& path) {
    FileProbe probe;
    probe.info = Query(path);
    probe.missing = !probe.info;
    return probe;
}

std::string FileSystem::LinkAbove(const std::string& path,
                                  const std::function<bool(const std::string&)>& trusted) {
    for (std::string folder = StripTrailingBackslash(FolderPart(path)); folder.size() > 2 && !trusted(folder);
         folder = StripTrailingBackslash(FolderPart(folder))) {
        auto info = Query(folder);
        if (info && info->reparsePoint) return folder;
    }
    return std::string();
}

}  // namespace harbex::platform
