// Picture files read by the Win32 backend: the first bytes tell the kind
// and size, the system loads the rest; anything else is refused with the
// file's name.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "common/Errors.h"
#include "ui/PictureHeader.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Checks that the Win32 backend recognises a picture from its content and refuses whatever is not
// one. Files are built byte by byte in the temporary folder, loaded through the backend and
// deleted again. The good case compares kind, size and source; the bad ones must raise an
// input/output error whose message names the path.
std::string TempPath(const std::string& name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// Written with an explicit length, so the zero bytes of a bitmap go through. The stream closes
// within the statement, before the file is loaded.
std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// Lowest byte first, as bitmap headers want it: 78 in four bytes becomes 4E 00 00 00.
void Put(std::string& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap file of 3 × 2 white pixels (rows padded to 12 bytes).
std::string Bitmap() {
    std::string bytes = "BM";
    // 54 bytes of headers (14 + 40) and two rows of 12: nine bytes of colour and three of padding
    // each.
    Put(bytes, 54 + 24, 4);
    Put(bytes, 0, 4);
    Put(bytes, 54, 4);
    Put(bytes, 40, 4);
    Put(bytes, 3, 4);
    Put(bytes, 2, 4);
    Put(bytes, 1, 2);
    Put(bytes, 24, 2);
    for (int i = 0; i < 6; ++i) Put(bytes, 0, 4);
    bytes += std::string(24, '\xFF');
    return bytes;
}

TEST(Win32PictureFileTest, ABitmapFileGivesItsKindAndSize) {
    Win32Backend backend(GetModuleHandleA(nullptr));
    const std::string path = Write("harbex-picture-3x2.bmp", Bitmap());
    const TPicture picture = backend.LoadPicture(path);
    EXPECT_EQ(picture.kind, TPicture::Kind::Bitmap);
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.source, path);
    EXPECT_TRUE(picture.native);
    DeleteFileA(path.c_str());
}

TEST(Win32PictureFileTest, WhatIsNoPictureIsRefusedWithTheFileName) {
    Win32Backend backend(GetModuleHandleA(nullptr));
    const std::string folder = TempPath("harbex-picture-folder");
    CreateDirectoryA(folder.c_str(), nullptr);
    // The cut bitmap keeps 20 bytes and so ends in the middle of its width, which starts at byte
    // 18.
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"no such file", TempPath("harbex-picture-missing.bmp")},
        {"a folder", folder},
        {"an empty file", Write("harbex-picture-empty.bmp", "")},
        {"a text", Write("harbex-picture-text.bmp", "not a picture at all, only words")},
        {"a bitmap cut inside its header", Write("harbex-picture-cut.bmp", Bitmap().substr(0, 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            backend.LoadPicture(c.path);
            // Records the failure without leaving the loop, so the remaining cases still run and
            // clean up.
            ADD_FAILURE() << "loaded";
        } catch (const EHarbex& error) {
            EXPECT_EQ(error.Message(), PictureLoadError(c.path));
            EXPECT_EQ(error.Kind(), ErrorKind::InOut);
        }
        DeleteFileA(c.path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace harbex::ui::win32
