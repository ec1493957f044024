#include "tools/common/NativeFileSystem.h"

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <sys/utime.h>
#else
#include <utime.h>
#endif
#include <iterator>

#include "common/Errors.h"
#include "tools/common/DosTime.h"
#include "tools/common/PeVersion.h"

namespace harbex::tools {

namespace fs = std::filesystem;

// Normalising is done on the text alone: "." and ".." are folded without asking the file system,
// so symbolic links are not resolved. If the path cannot be made absolute, it is converted as
// given.
std::string ToPackagePath(const fs::path& hostPath) {
    std::error_code ec;
    fs::path absolute = fs::absolute(hostPath, ec);
    if (ec) absolute = hostPath;
#ifdef _WIN32
    return absolute.lexically_normal().string();
#else
    std::string text = absolute.lexically_normal().generic_string();
    for (char& ch : text)
        if (ch == '/') ch = '\\';
    return "Z:" + text;
#endif
}

fs::path ToHostPath(const std::string& packagePath) {
#ifdef _WIN32
    return fs::path(packagePath);
#else
    std::string text = packagePath;
    // Only the drive Z is dropped, in either case, as it stands for the host's root. A path
    // without it, such as sub\a.txt, stays relative and becomes sub/a.txt.
    if (text.size() >= 2 && (text[0] == 'Z' || text[0] == 'z') && text[1] == ':') text.erase(0, 2);
    for (char& ch : text)
        if (ch == '\\') ch = '/';
    return fs::path(text);
#endif
}

namespace {

// An open host file for reading. The size is measured once, at opening, and does not follow later
// changes to the file.
class HostInput : public platform::InputFile {
public:
    // name is the path as the caller wrote it and serves only the error messages; path is the host
    // form that is opened.
    HostInput(const fs::path& path, const std::string& name) : name_(name) {
        in_.open(path, std::ios::binary);
        if (!in_) throw EHarbex("Cannot open file \"" + name + "\"", ErrorKind::InOut);
        // The size is found by going to the end and asking for the position, so the stream must be
        // put back to the start afterwards.
        in_.seekg(0, std::ios::end);
        size_ = static_cast<std::uint64_t>(in_.tellg());
        in_.seekg(0);
    }
    std::size_t Read(void* buffer, std::size_t count) override {
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
        // A read that meets the end of the file sets the fail and end flags but still delivers
        // bytes. With 10 bytes left and 16 asked for, the result is 10; at the end it is 0.
        const auto got = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) throw EHarbex("Cannot read file \"" + name_ + "\"", ErrorKind::InOut);
        // Clears the end-of-file state, or the next read would fail at once. It must come after
        // the test for bad(), which it would wipe out.
        in_.clear();
        return got;
    }
    void Seek(std::uint64_t position) override {
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(position));
    }
    std::uint64_t Size() override { return size_; }

private:
    std::ifstream in_;
    std::string name_;
    std::uint64_t size_ = 0;
};

class HostOutput : public platform::OutputFile {
public:
    HostOutput(const fs::path& path, const std::string& name) : path_(path), name_(name) {
        out_.open(path, std::ios::binary | std::ios::trunc);
        if (!out_) throw EHarbex("Cannot create file \"" + name + "\"", ErrorKind::InOut);
    }
    void Write(const void* data, std::size_t count) override {
        out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
        if (!out_) throw EHarbex("Cannot write file \"" + name_ + "\"", ErrorKind::InOut);
    }
    // The tools write packages, not records a crash must find: the stream's
    // buffer reaches the system, and the system's cache is left to it.
    void Flush() override {
        out_.flush();
        if (!out_) throw EHarbex("Cannot write file \"" + name_ + "\"", ErrorKind::InOut);
    }
    bool SetLastWriteDos(std::uint32_t dos) override {
        out_.flush();
        pendingDos_ = dos;
        return true;
    }
    void Close() override {
        if (!out_.is_open()) return;
        out_.close();
        if (!out_) throw EHarbex("Cannot write file \"" + name_ + "\"", ErrorKind::InOut);
        if (pendingDos_) SetHostFileDos(path_, *pendingDos_);
    }
    ~HostOutput() override {
        try {
            Close();
        } catch (...) {}
    }

private:
    std::ofstream out_;
    fs::path path_;
    std::string name_;
    // Empty until SetLastWriteDos is called; the file then keeps the time the host gave it.
    std::optional<std::uint32_t> pendingDos_;
};

}  // namespace

// Whole seconds through the C library: the file clock of std::filesystem
// has no exact conversion to time_t before C++20.
bool SetHostFileDos(const fs::path& path, std::uint32_t dosDateTime) {
    auto t = FromDosDateTime(dosDateTime);
    if (!t) return false;
#ifdef _WIN32
    struct _utimbuf times {
        *t, *t
    };
    return _utime(path.string().c_str(), &times) == 0;
#else
    struct utimbuf times {
        *t, *t
    };
    return utime(path.c_str(), &times) == 0;
#endif
}

std::uint32_t HostFileDos(const fs::path& path) {
#ifdef _WIN32
    struct _stat st {};
    // A file that cannot be examined gets the time 0, which lies before 1980 and so becomes 1
    // January 1980, 00:00.
    if (_stat(path.string().c_str(), &st) != 0) return ToDosDateTime(0);
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ToDosDateTime(0);
#endif
    return ToDosDateTime(st.st_mtime);
}

std::optional<platform::FileInfo> NativeFileSystem::Query(const std::string& path) {
    std::error_code ec;
    const fs::path host = ToHostPath(path);
    // status follows symbolic links, so a link is described by its target, and a link to nothing
    // counts as missing.
    auto status = fs::status(host, ec);
    if (ec || !fs::exists(status)) return std::nullopt;
    platform::FileInfo info;
    info.directory = fs::is_directory(status);
    // Read-only means that the owner's write bit is off; the bits for group and others are not
    // looked at.
    info.readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
    if (!info.directory) info.size = fs::file_size(host, ec);
    info.lastWriteDos = HostFileDos(host);
    return info;
}

std::unique_ptr<platform::InputFile> NativeFileSystem::OpenRead(const std::string& path) {
    // On POSIX hosts a stream may open on a folder and fail only when read, so folders are refused
    // beforehand.
    if (fs::is_directory(ToHostPath(path))) throw EHarbex("Cannot open file \"" + path + "\"", ErrorKind::InOut);
    return std::make_unique<HostInput>(ToHostPath(path), path);
}

std::unique_ptr<platform::InputFile> NativeFileSystem::OpenPinned(const std::string& path) {
    throw EHarbex("Cannot open file \"" + path + "\" so that nobody can change it on this system", ErrorKind::InOut);
}

std::unique_ptr<platform::OutputFile> NativeFileSystem::CreateFile(const std::string& path) {
    return std::make_unique<HostOutput>(ToHostPath(path), path);
}

bool NativeFileSystem::SetLastWriteDos(const std::string& path, std::uint32_t dos) {
    return SetHostFileDos(ToHostPath(path), dos);
}

bool NativeFileSystem::CreateDirectory(const std::string& path) {
    std::error_code ec;
    // Creates one level only: the parent must exist. A folder that is already there gives false.
    return fs::create_directory(ToHostPath(path), ec);
}

// Open to the owner only, as the Windows one is open to the current user only.
bool NativeFileSystem::CreatePrivateFolder(const std::string& path) {
    std::error_code ec;
    const fs::path folder = ToHostPath(path);
    if (!fs::create_directory(folder, ec)) return false;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}

bool NativeFileSystem::RemoveDirectory(const std::string& path) {
    std::error_code ec;
    // fs::remove deletes files as well as empty folders, so the type is tested first. A folder
    // that still holds something stays and gives false.
    return fs::is_directory(ToHostPath(path), ec) && fs::remove(ToHostPath(path), ec);
}

bool NativeFileSystem::DeleteFile(const std::string& path) {
    std::error_code ec;
    // The reverse test of RemoveDirectory keeps an empty folder from being deleted as a file. A
    // missing file gives false.
    return !fs::is_directory(ToHostPath(path), ec) && fs::remove(ToHostPath(path), ec);
}

bool NativeFileSystem::CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return fs::copy_file(ToHostPath(from), ToHostPath(to), fs::copy_options::overwrite_existing, ec);
}

bool NativeFileSystem::MoveFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(ToHostPath(from), ToHostPath(to), ec);
    return !ec;
}

bool NativeFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
    std::error_code ec;
    // Only the write bits change, the owner's among them, which is the one Query reads.
    fs::permissions(ToHostPath(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
    return !ec;
}

std::vector<std::string> NativeFileSystem::List(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop, both at opening and at a later step, and the names gathered so far
    // are returned. The order is whatever the host delivers.
    for (fs::directory_iterator it(ToHostPath(folder), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

std::string NativeFileSystem::TempPath() {
    std::error_code ec;
    auto dir = fs::temp_directory_path(ec);
    if (ec) return {};
    std::string text = ToPackagePath(dir);
    // The result ends in a backslash, so that callers can append a name directly.
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

std::optional<std::string> NativeFileSystem::CreateTempFile(const std::string& folder, const std::string& prefix) {
    std::string base = folder;
    if (!base.empty() && base.back() != '\\') base += '\\';
    // Tries the numbers 1 to FFFF in hexadecimal: with the prefix "hx", number 26 gives hx1A.tmp.
    // At most four digits and the terminator fit easily into hex.
    for (unsigned n = 1; n < 0x10000; ++n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", n);
        const std::string candidate = base + prefix + hex + ".tmp";
        if (Query(candidate)) continue;
        // Creating the empty file takes the name, so that a later call moves on to the next
        // number. If it cannot be created, the search stops instead of trying other names.
        std::ofstream out(ToHostPath(candidate), std::ios::binary);
        if (!out) return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

std::string NativeFileSystem::ShortPath(const std::string& path) { return path; }

std::optional<std::uint64_t> NativeFileSystem::FreeSpace(const std::string& root) {
    std::error_code ec;
    auto space = fs::space(ToHostPath(root), ec);
    if (ec) return std::nullopt;
    // available counts what an ordinary user may still use, which can be less than all the free
    // space.
    return space.available;
}

std::optional<platform::FileSystem::Version> NativeFileSystem::FileVersion(const std::string& path) {
    std::ifstream in(ToHostPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    // The whole file is loaded, since the version resource can lie anywhere in it.
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto version = ReadPeFileVersion(image);
    if (!version) return std::nullopt;
    return Version{version->ms, version->ls};
}

}  // namespace harbex::tools
