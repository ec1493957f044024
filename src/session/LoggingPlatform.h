// The platform as a run with /log=FILE sees it: what the run changes on the
// machine and every message box with its answer go into the operation log
// as they happen; everything else passes through untouched.
#pragma once

#include <memory>
#include <string>

#include "engine/OperationLog.h"
#include "platform/Platform.h"

namespace harbex::session {

// Stands in for another platform and hands out its own wrappers for the registry, shell, restart
// queue and dialogs, while the other services come directly from the wrapped platform. The
// wrappers share one operation log, so their lines stand in it in the order of the calls. They are
// members, so the references handed out last as long as this object. The wrapped platform and the
// log are only referred to and must outlive it.
class LoggingPlatform : public platform::Platform {
public:
    LoggingPlatform(platform::Platform& inner, engine::OperationLog& log);

    // Returned unwrapped, so file work done through it gets no line from this class.
    platform::FileSystem& Files() override { return inner_.Files(); }
    platform::RestartQueue& Restart() override { return restart_; }
    platform::Registry& Reg() override { return registry_; }
    platform::Shell& ShellApi() override { return shell_; }
    platform::Dialogs& Dialog() override { return dialogs_; }
    platform::System& Sys() override { return inner_.Sys(); }
    platform::Drives& Disks() override { return inner_.Disks(); }
    platform::Printers& Printing() override { return inner_.Printing(); }

private:
    // Logs the text of a box and the answer to it; caption, icon and buttons are not logged.
    class LoggedDialogs : public platform::Dialogs {
    public:
        LoggedDialogs(platform::Dialogs& inner, engine::OperationLog& log) : inner_(inner), log_(log) {}
        platform::MsgAnswer MessageBox(const platform::MessageBoxSpec& box) override;

    private:
        platform::Dialogs& inner_;
        engine::OperationLog& log_;
    };

    // Creating, writing and deleting are logged, while the questions and reads are forwarded
    // silently. The logged calls ask the wrapped registry directly which keys exist, so those
    // lookups leave no trace in the log either.
    class LoggedRegistry : public platform::Registry {
    public:
        // The view text is put straight behind the key, so it has to bring its own leading blank,
        // as " (64-bit view)" does.
        LoggedRegistry(platform::Registry& inner, engine::OperationLog& log, std::string view = {})
            : inner_(inner), log_(log), view_(std::move(view)) {}
        // Returns either this object or a second wrapper with a label of its own, so that changes
        // made through the 64-bit view are logged as well.
        platform::Registry& View64() override;
        bool KeyExists(platform::RegRoot root, const std::string& key) override { return inner_.KeyExists(root, key); }
        bool CreateKey(platform::RegRoot root, const std::string& key) override;
        bool KeyWritable(platform::RegRoot root, const std::string& key) override {
            return inner_.KeyWritable(root, key);
        }
        std::optional<platform::RegValue> ReadValue(platform::RegRoot root, const std::string& key,
                                                    const std::string& name) override {
            return inner_.ReadValue(root, key, name);
        }
        bool WriteValue(platform::RegRoot root, const std::string& key, const std::string& name,
                        const platform::RegValue& value) override;
        bool DeleteValue(platform::RegRoot root, const std::string& key, const std::string& name) override;
        bool DeleteKey(platform::RegRoot root, const std::string& key) override;
        std::vector<std::string> SubKeys(platform::RegRoot root, const std::string& key) override {
            return inner_.SubKeys(root, key);
        }
        std::vector<std::string> ValueNames(platform::RegRoot root, const std::string& key) override {
            return inner_.ValueNames(root, key);
        }
        // The reader comes from the wrapped registry and belongs to the caller; what is read
        // through it does not pass this class again.
        std::unique_ptr<platform::RegKeyReader> OpenKeyReader(platform::RegRoot root, const std::string& key) override {
            return inner_.OpenKeyReader(root, key);
        }

    private:
        std::string Place(platform::RegRoot root, const std::string& key) const;
        // The key and those above it that do not exist, from the top down.
        std::vector<std::string> MissingKeys(platform::RegRoot root, const std::string& key);
        // Logs those of keys that exist now.
        void LogCreated(platform::RegRoot root, const std::vector<std::string>& keys);

        platform::Registry& inner_;
        engine::OperationLog& log_;
        std::string view_;  // how the log names the view, after the key; empty for the program's own
        // Null until View64 first needs it, and for good when the wrapped registry is its own
        // 64-bit view. It is a pointer because a class cannot contain a member of its own type.
        std::unique_ptr<LoggedRegistry> view64_;
    };

    // Logs program starts, shortcuts and the registration of servers and type libraries. Some of
    // these calls report failure by their result and others by an exception; both kinds keep their
    // way of failing. The icon and shared-folder queries are forwarded without a line.
    class LoggedShell : public platform::Shell {
    public:
        LoggedShell(platform::Shell& inner, engine::OperationLog& log) : inner_(inner), log_(log) {}
        void Execute(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                     const std::string& parameters, const std::string& folder, platform::ShowCommand show) override;
        void ExecuteAsUser(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& folder,
                           platform::ShowCommand show) override;
        void CreateShellLink(const platform::ShellLinkSpec& link) override;
        bool RegisterServer(const std::string& path) override;
        bool UnregisterServer(const std::string& path) override;
        bool RegisterTypeLibrary(const std::string& path) override;
        void RegisterTypeLibraryChecked(const std::string& path) override;
        bool UnregisterTypeLibrary(const std::string& path) override;
        ItemLook SmallIcon(const std::string& path, bool open) override { return inner_.SmallIcon(path, open); }
        std::uintptr_t SmallSystemImageList() override { return inner_.SmallSystemImageList(); }
        bool FolderShared(const std::string& path) override { return inner_.FolderShared(path); }

    private:
        platform::Shell& inner_;
        engine::OperationLog& log_;
    };

    // Logs the moves and deletions queued for the restart and those withdrawn. The list of pending
    // deletions and the calls that work on an ini file's sections and strings are forwarded
    // without a line.
    class LoggedRestart : public platform::RestartQueue {
    public:
        LoggedRestart(platform::RestartQueue& inner, engine::OperationLog& log) : inner_(inner), log_(log) {}
        bool MoveAtRestart(const std::string& from, const std::string& to) override;
        std::vector<std::string> PendingDeletions() override { return inner_.PendingDeletions(); }
        bool CancelDeletions(const std::vector<std::string>& paths) override;
        bool CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) override;
        std::string ReadSection(const std::string& iniPath, const std::string& section,
                                std::size_t bufferSize) override {
            return inner_.ReadSection(iniPath, section, bufferSize);
        }
        bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) override {
            return inner_.WriteSection(iniPath, section, lines);
        }
        bool WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                         const std::string& value) override {
            return inner_.WriteString(iniPath, section, key, value);
        }

    private:
        platform::RestartQueue& inner_;
        engine::OperationLog& log_;
    };

    // Used for the services that are not wrapped. The wrappers below are built from the
    // constructor's arguments and not from one another, so their order here does not matter.
    platform::Platform& inner_;
    LoggedDialogs dialogs_;
    LoggedRegistry registry_;
    LoggedShell shell_;
    LoggedRestart restart_;
};

}  // namespace harbex::session
