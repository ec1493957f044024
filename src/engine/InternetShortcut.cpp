/*
 * Builds the whole shortcut text in memory and hands it to the file in one write; an empty
 * iconFile drops both icon lines, so iconIndex is then ignored.
 */
#include "engine/InternetShortcut.h"

namespace harbex::engine {

void WriteInternetShortcut(platform::FileSystem& files, const std::string& path, const std::string& url,
                           const std::string& iconFile, int iconIndex) {
    std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
    if (!iconFile.empty()) text += "IconFile=" + iconFile + "\r\nIconIndex=" + std::to_string(iconIndex) + "\r\n";
    auto file = files.CreateFile(path);
    file->Write(text.data(), text.size());
    file->Close();
}

}  // namespace harbex::engine
