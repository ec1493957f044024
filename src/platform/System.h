// The running system: its folders, support libraries, locale formats, the
// session lock, digests, random bytes and programs run to their end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/DayNumbers.h"
#include "platform/SupportLibrary.h"

namespace harbex::platform {

enum class OsFamily { Win9x, WinNT };

// Whom a session installs or removes for: the machine's lock keeps every
// machine session of every user and logon session apart; a user's lock
// keeps that user's own sessions apart, and the user can always make it.
enum class SessionScope { Machine, User };

// The lock that a setup or removal session takes before it reads or
// changes anything the products of its scope share (the installation
// index, logs, their digests, journals, shared-library counts, the
// uninstaller). Released when the object goes.
class SessionLock {
public:
    virtual ~SessionLock() = default;
};

struct SessionLockAttempt {
    std::unique_ptr<SessionLock> lock;  // null: another session holds it
    // The session that held it last ended without letting it go (it
    // crashed or was ended); the lock is ours all the same.
    bool abandoned = false;
};

// A SHA-256 digest over data given in parts.
class Sha256 {
public:
    virtual ~Sha256() = default;
    virtual void Add(const void* data, std::size_t size) = 0;
    // 64 lower-case hexadecimal digits, or empty when the system failed to
    // make it; nothing may be added afterwards.
    virtual std::string Finish() = 0;
};

// What became of a program started with the administrators' rights.
struct ElevatedRun {
    enum class Outcome { Ended, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;  // Cancelled: the user declined the system's question
    std::uint32_t exitCode = 0;         // when it Ended
};

class System {
public:
    virtual ~System() = default;
    virtual OsFamily Family() = 0;
    virtual std::string WindowsDirectory() = 0;  // empty when the call fails
    virtual std::string SystemDirectory() = 0;   // empty when the call fails
    virtual std::string ModuleFileName() = 0;    // the running program's own file
    virtual std::unique_ptr<SupportLibrary> LoadSupportLibrary(
        const std::string& fullPath) = 0;  // nullptr when it does not load
    virtual int ColourDepth() = 0;         // bits per pixel of the display
    // Day number (0 = 30 December 1899) in the user's long date format.
    virtual std::string FormatLongDate(int dayNumber) = 0;
    // The local date and time now, and a moment in the user's short date
    // and short time formats.
    virtual CalendarDateTime LocalNow() = 0;
    virtual std::string FormatShortDate(const CalendarDateTime& moment) = 0;
    virtual std::string FormatShortTime(const CalendarDateTime& moment) = 0;
    virtual char DecimalSeparator() = 0;
    // The user's locale writes a Far-East language (Chinese, Japanese,
    // Korean), where accelerators are marked "(&X)" after a caption.
    virtual bool FarEastLocale() = 0;
    // The byte begins a double-byte character of the system's code page.
    virtual bool IsLeadByte(char c) = 0;
    // Restarts the computer (with the shutdown privilege on the NT family).
    virtual bool RestartComputer() = 0;
    // Takes the session lock of the scope if it is free, without waiting.
    virtual SessionLockAttempt TryTakeSessionLock(SessionScope scope) = 0;
    // nullptr where the system offers no SHA-256 (the 9x family, Windows XP
    // before its third service pack).
    virtual std::unique_ptr<Sha256> NewSha256() = 0;
    // Bytes from the system's cryptographic random source; empty when it
    // gives none.
    virtual std::string RandomBytes(std::size_t count) = 0;
    // Starts a program with a whole command line (its first word the
    // program, quoted) and waits for its end; nullopt when it cannot start.
    virtual std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) = 0;
    // The logged-on user's name; empty when the system does not tell.
    virtual std::string UserName() = 0;
    // Whether the process has every right its account can have: elevated
    // under user account control, and always where the system has none
    // (before Vista), since asking again would give nothing more.
    virtual bool IsElevated() = 0;
    // Starts program with the administrators' rights, which the system asks
    // the user to grant, with parameters (the command line after the
    // program's name), and waits for its end.
    virtual ElevatedRun RunElevated(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace harbex::platform
