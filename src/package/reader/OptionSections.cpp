#include "package/reader/OptionSections.h"

#include "package/Format.h"
#include "package/reader/PackageReader.h"

namespace harbex::package {

FinishOptions ReadFinishOptions(PackageReader& reader) {
    FinishOptions o;
    o.flags = reader.ReadByte();
    o.hasRunProgram = (o.flags & format::kFinishRunProgram) != 0;
    if (o.hasRunProgram) {
        o.runProgramFile = reader.ReadU16();
        o.runProgramParameters = reader.ReadBlock(0, format::kMaxSmallBlock);
    }
    return o;
}

UninstallOptions ReadUninstallOptions(PackageReader& reader) {
    UninstallOptions o;
    o.mainProgramFile = reader.ReadU16();
    if (o.mainProgramFile != 0) o.mainProgramParameters = reader.ReadBlock(0, format::kMaxSmallBlock);
    o.uninstallShortcut = reader.ReadByte() != 0;
    return o;
}

UpdateOptions ReadUpdateOptions(PackageReader& reader) {
    UpdateOptions o;
    o.flags = reader.ReadByte();
    o.minimumRelease = reader.ReadU16();
    if (o.UpdateOnly())
        for (int i = 0; i < format::kRefusalLineCount; ++i)
            o.refusalLines.push_back(reader.ReadBlock(0, format::kMaxSmallBlock));
    return o;
}

}  // namespace harbex::package
