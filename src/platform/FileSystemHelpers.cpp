// The defaults of FileSystem, for implementations without a cheaper way.
#include "platform/Platform.h"

#include "common/Errors.h"

namespace harbex::platform {

std::unique_ptr<OutputFile> FileSystem::CreateNewFile(const std::string& path) {
    if (Query(path)) throw EHarbex("Cannot create file \"" + path + "\". The file exists.", ErrorKind::InOut);
    return CreateFile(path);
}

}  // namespace harbex::platform
