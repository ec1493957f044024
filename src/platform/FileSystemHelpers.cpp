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

std::unique_ptr<OutputFile> FileSystem::OpenToAppend(const std::string& path) {
    throw EHarbex("Cannot open file \"" + path + "\" to add to it.", ErrorKind::InOut);
}

std::string FileSystem::LinkAbove(const std::string& path, const std::function<bool(const std::string&)>& trusted) {
    for (std::string folder = ParentFolder(path); folder.size() > RootLength(folder) && !trusted(folder);
         folder = ParentFolder(folder)) {
        auto info = Query(folder);
        if (info && info->reparsePoint) return folder;
    }
    return std::string();
}

}  // namespace harbex::platform
