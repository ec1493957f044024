#include "package/extraction/ExtractionPaths.h"

#include "common/Paths.h"

namespace harbex::package {

std::string NumberedPath(const std::string& path, int number) {
    std::string extension = ExtensionPart(path);
    return path.substr(0, path.size() - extension.size()) + std::to_string(number) + extension;
}

}  // namespace harbex::package
