// An in-memory Windows for tests: every part of the platform, with the
// controls and records of each fake reachable through the same accessors
// the code under test uses (fake.Files().HoldOpen(...), fake.Dialog().shown).
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePrinters.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeRestartQueue.h"
#include "platform/fake/FakeShell.h"
#include "platform/fake/FakeSystem.h"
#include "platform/fake/FakeSupportLibrary.h"

namespace harbex::platform::fake {

class FakePlatform : public Platform {
public:
    FakePlatform() = default;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeFileSystem& Files() override { return files_; }
    FakeRestartQueue& Restart() override { return restart_; }
    FakeRegistry& Reg() override { return registry_; }
    FakeShell& ShellApi() override { return shell_; }
    FakeDialogs& Dialog() override { return dialogs_; }
    FakeSystem& Sys() override { return system_; }
    FakeDrives& Disks() override { return drives_; }
    FakePrinters& Printing() override { return printers_; }

private:
    FakeFileSystem files_;
    FakeSystem system_{files_};
    FakeRestartQueue restart_{files_, system_.family, system_.windowsDirectory};
    FakeRegistry registry_;
    FakeShell shell_{files_};
    FakeDialogs dialogs_;
    FakeDrives drives_{files_};
    FakePrinters printers_;
};

}  // namespace harbex::platform::fake
