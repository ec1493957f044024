#include "tools/launcher/PlatformAdapter.h"

#include "common/Errors.h"

namespace harbex::launcher {
namespace {

class AdaptedInput final : public ReadFile {
public:
    explicit AdaptedInput(std::unique_ptr<platform::InputFile> file) : file_(std::move(file)) {}
    std::uint64_t Size() override { return file_->Size(); }
    bool Seek(std::uint64_t offset) override {
        try {
            file_->Seek(offset);
            return true;
        } catch (const EHarbex&) {
            return false;
        }
    }
    std::size_t Read(void* buffer, std::size_t count) override {
        try {
            return file_->Read(buffer, count);
        } catch (const EHarbex&) {
            return 0;
        }
    }

private:
    std::unique_ptr<platform::InputFile> file_;
};

class AdaptedOutput final : public WriteFile {
public:
    explicit AdaptedOutput(std::unique_ptr<platform::OutputFile> file) : file_(std::move(file)) {}
    bool Write(const void* data, std::size_t size, std::string& error) override {
        try {
            file_->Write(data, size);
            return true;
        } catch (const EHarbex& failure) {
            error = failure.Message();
            return false;
        }
    }
    bool Close(std::string& error) override {
        try {
            file_->Close();
            return true;
        } catch (const EHarbex& failure) {
            error = failure.Message();
            return false;
        }
    }

private:
    std::unique_ptr<platform::OutputFile> file_;
};

}  // namespace

std::string PlatformAdapter::ModuleFileName() { return platform_.Sys().ModuleFileName(); }
std::string PlatformAdapter::TempPath() { return platform_.Files().TempPath(); }
bool PlatformAdapter::DirectoryExists(const std::string& path) { return platform_.Files().DirectoryExists(path); }
std::string PlatformAdapter::RandomBytes(std::size_t count) { return platform_.Sys().RandomBytes(count); }

bool PlatformAdapter::MakePrivateFolder(const std::string& path, std::string& error) {
    try {
        return platform_.Files().MakePrivateFolder(path);
    } catch (const EHarbex& failure) {
        error = failure.Message();
        return false;
    }
}

std::unique_ptr<ReadFile> PlatformAdapter::OpenRead(const std::string& path) {
    try {
        return std::make_unique<AdaptedInput>(platform_.Files().OpenRead(path));
    } catch (const EHarbex&) {
        return nullptr;
    }
}

std::unique_ptr<WriteFile> PlatformAdapter::CreateNewFile(const std::string& path, std::string& error) {
    try {
        return std::make_unique<AdaptedOutput>(platform_.Files().CreateNewFile(path));
    } catch (const EHarbex& failure) {
        error = failure.Message();
        return nullptr;
    }
}

std::unique_ptr<ReadFile> PlatformAdapter::OpenPinned(const std::string& path) {
    try {
        return std::make_unique<AdaptedInput>(platform_.Files().OpenPinned(path));
    } catch (const EHarbex&) {
        return nullptr;
    }
}

std::string PlatformAdapter::ShortPath(const std::string& path) { return platform_.Files().ShortPath(path); }
std::vector<std::string> PlatformAdapter::List(const std::string& folder) { return platform_.Files().List(folder); }

std::optional<EntryInfo> PlatformAdapter::Query(const std::string& path) {
    const auto info = platform_.Files().Query(path);
    if (!info) return std::nullopt;
    EntryInfo entry;
    entry.directory = info->directory;
    entry.reparsePoint = info->reparsePoint;
    return entry;
}

bool PlatformAdapter::DeleteFile(const std::string& path) { return platform_.Files().DeleteFile(path); }
bool PlatformAdapter::RemoveDirectory(const std::string& path) { return platform_.Files().RemoveDirectory(path); }
bool PlatformAdapter::DeleteAtRestart(const std::string& path) { return platform_.Restart().MoveAtRestart(path, ""); }
std::vector<std::string> PlatformAdapter::PendingDeletions() { return platform_.Restart().PendingDeletions(); }
bool PlatformAdapter::CancelDeletions(const std::vector<std::string>& paths) {
    return platform_.Restart().CancelDeletions(paths);
}

std::optional<std::uint32_t> PlatformAdapter::RunAndWait(const std::string& program, const std::string& commandLine) {
    return platform_.Sys().RunAndWait(program, commandLine);
}

bool PlatformAdapter::IsElevated() { return platform_.Sys().IsElevated(); }

ElevatedRun PlatformAdapter::RunElevated(const std::string& program, const std::string& parameters) {
    const platform::ElevatedRun run = platform_.Sys().RunElevated(program, parameters);
    return {static_cast<ElevatedRun::Outcome>(run.outcome), run.exitCode};
}

void PlatformAdapter::ShowError(const std::string& caption, const std::string& message) {
    platform_.Dialog().MessageBox({0, message, caption, platform::MsgButtons::Ok, platform::MsgIcon::Error});
}

void PlatformAdapter::ShowInformation(const std::string& caption, const std::string& message) {
    platform_.Dialog().MessageBox({0, message, caption, platform::MsgButtons::Ok, platform::MsgIcon::Information});
}

void PlatformAdapter::PrintError(const std::string& line) { errors_ << line << std::endl; }

}  // namespace harbex::launcher
