// Writes a package no builder makes: its one file is named "..\..\evil.txt",
// so that installing it as named would write two folders above the
// application folder.
//
// usage: hostile-package.exe OUT.pkg
#include <cstdio>
#include <fstream>

#include "package/FolderContent.h"
#include "package/writer/PackageWriter.h"

using namespace harbex::package;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostile-package OUT.pkg\n");
        return 2;
    }
    PackageSpec spec;
    for (int n = 0; n < 75; ++n) spec.texts.push_back("Text " + std::to_string(n));
    spec.texts[0] = "%s Setup";
    spec.texts[3] = "Released %s";
    spec.texts[5] = "Installs %s";
    spec.texts[37] = "%s (%d%%)";
    spec.texts[50] = "Insert disk %d";
    spec.info = {"Ulverin Hostile", "", "Hbx Escape", "", "1.0", "46000", "Escapes its folder."};
    spec.info[11] = "%PROGRAMFILES%\\Hbx Escape";
    ComponentSpec core;
    core.name = "Core";
    core.description = "Everything.";
    core.flags = format::kComponentSelected;
    core.root.AddFolder("%APPFOLDER%").SetContent(EncodeFolderContent({ContentFile{0}}));
    spec.components.push_back(core);
    spec.storedFiles.push_back({"..\\..\\evil.txt", "written outside the application folder"});
    spec.storedFiles.push_back({"UnHarbex.exe", "not run"});
    const PackageImage image = WritePackage(spec);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(image.volumes[0].data(), static_cast<std::streamsize>(image.volumes[0].size()));
    return out ? 0 : 1;
}
