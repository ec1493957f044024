// Facts about the running system, and the restart.
#include "platform/win32/Win32Api.h"

#include "common/DayNumbers.h"

#include "platform/win32/Win32Parts.h"
#include "platform/win32/Win32SupportLibrary.h"

namespace harbex::platform::win32 {

namespace {

// Starts from a zeroed structure, so the time of day is midnight until TimeOf fills it in. The
// weekday comes from the day number itself.
SYSTEMTIME DateOfDayNumber(int dayNumber) {
    CalendarDate date = DateFromDayNumber(dayNumber);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    time.wDayOfWeek = static_cast<WORD>(WeekdayOfDayNumber(dayNumber));
    return time;
}

// Goes by way of the day number instead of copying the date, because that is how wDayOfWeek gets
// filled. Milliseconds stay zero.
SYSTEMTIME TimeOf(const CalendarDateTime& moment) {
    SYSTEMTIME time = DateOfDayNumber(DayNumberFromDate(moment.date));
    time.wHour = static_cast<WORD>(moment.hour);
    time.wMinute = static_cast<WORD>(moment.minute);
    time.wSecond = static_cast<WORD>(moment.second);
    return time;
}

// On the NT family a process may hold the shutdown right, yet it starts out disabled;
// ExitWindowsEx fails until it is switched on in the process token.
bool EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges also reports success when it assigned nothing, and tells so only
    // through the last error (ERROR_NOT_ALL_ASSIGNED). GetLastError must therefore follow it
    // directly, before CloseHandle or another call can change the value.
    bool ok = LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return ok;
}

class Win32System final : public System {
public:
    // A failed version query counts as NT; only a positive answer with another platform identifier
    // gives Win9x.
    OsFamily Family() override {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (GetVersionExA(&info) && info.dwPlatformId != VER_PLATFORM_WIN32_NT) return OsFamily::Win9x;
        return OsFamily::WinNT;
    }

    std::string WindowsDirectory() override {
        char buffer[261];
        // On success the call returns the length without the terminator, and when the buffer is
        // too small the size it needs. A path of 260 characters just fits; a longer one returns
        // more than 261 and becomes an empty string, as does a failure (0).
        UINT length = GetWindowsDirectoryA(buffer, sizeof(buffer));
        return length == 0 || length >= sizeof(buffer) ? std::string() : std::string(buffer, length);
    }

    std::string SystemDirectory() override {
        char buffer[261];
        UINT length = GetSystemDirectoryA(buffer, sizeof(buffer));
        return length == 0 || length >= sizeof(buffer) ? std::string() : std::string(buffer, length);
    }

    std::string ModuleFileName() override {
        // Paths may exceed MAX_PATH; grow until the name fits.
        std::string buffer(MAX_PATH, '\0');
        // A name that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves the name complete. The size doubles from 260 through 520 and
        // 1040 up to 33280; if even that is too small, the result is empty.
        for (;;) {
            DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0) return std::string();
            if (length < buffer.size()) return buffer.substr(0, length);
            if (buffer.size() >= 32768) return std::string();
            buffer.resize(buffer.size() * 2);
        }
    }

    std::unique_ptr<SupportLibrary> LoadSupportLibrary(const std::string& fullPath) override {
        // The namespace must be spelled out: the bare name would find this member first and call
        // itself without end.
        return win32::LoadSupportLibrary(fullPath);
    }

    // Asks the screen's device context, which must be given back with ReleaseDC; 0 means there was
    // none to ask.
    int ColourDepth() override {
        HDC screen = GetDC(nullptr);
        if (screen == nullptr) return 0;
        int bits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        return bits;
    }

    std::string FormatLongDate(int dayNumber) override {
        SYSTEMTIME date = DateOfDayNumber(dayNumber);
        char buffer[256];
        // The returned count includes the terminator, hence length - 1 below. Both a failure (0)
        // and an empty text (1) give an empty string; the two other formatting methods follow the
        // same rule.
        int length = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, buffer, sizeof(buffer));
        return length <= 1 ? std::string() : std::string(buffer, length - 1);
    }

    CalendarDateTime LocalNow() override {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        CalendarDateTime moment;
        moment.date = {now.wYear, now.wMonth, now.wDay};
        moment.hour = now.wHour;
        moment.minute = now.wMinute;
        moment.second = now.wSecond;
        return moment;
    }
    std::string FormatShortDate(const CalendarDateTime& moment) override {
        SYSTEMTIME date = TimeOf(moment);
        char buffer[256];
        int length = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, sizeof(buffer));
        return length <= 1 ? std::string() : std::string(buffer, length - 1);
    }
    std::string FormatShortTime(const CalendarDateTime& moment) override {
        SYSTEMTIME time = TimeOf(moment);
        char buffer[256];
        int length = GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, buffer, sizeof(buffer));
        return length <= 1 ? std::string() : std::string(buffer, length - 1);
    }

    bool FarEastLocale() override { return GetSystemMetrics(SM_DBCSENABLED) != 0; }
    bool IsLeadByte(char c) override { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

    char DecimalSeparator() override {
        char buffer[8] = {};
        // The count includes the terminator, so less than 2 means a failure or an empty separator,
        // and the point stands in. Of a longer separator only the first byte is used.
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof(buffer)) < 2) return '.';
        return buffer[0];
    }

    SessionLockAttempt TryTakeSessionLock(SessionScope scope) override;
    std::unique_ptr<Sha256> NewSha256() override;
    std::string RandomBytes(std::size_t count) override { return SystemRandomBytes(count); }
    std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) override {
        return RunProgramAndWait(program, commandLine);
    }
    std::string UserName() override {
        // Room for the 256 characters a user name may have, plus the terminator.
        char name[256 + 1] = {};
        DWORD size = sizeof name;
        if (!GetUserNameA(name, &size)) return {};
        return name;
    }
    bool IsElevated() override { return HoldsFullRights(); }
    ElevatedRun RunElevated(const std::string& program, const std::string& parameters) override {
        return RunElevatedAndWait(program, parameters);
    }

    // Win9x has no privileges to enable, so that step is for NT alone. True means that the restart
    // has been started, not finished: the call returns while programs are still being asked to
    // close, and without a force flag one of them may still refuse.
    bool RestartComputer() override {
        if (Family() == OsFamily::WinNT && !EnableShutdownPrivilege()) return false;
        return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
    }
};

}  // namespace

// The family is passed along because the lock is taken with regard to whether the system is NT.
SessionLockAttempt Win32System::TryTakeSessionLock(SessionScope scope) {
    return TakeSessionLockOf(scope, Family() == OsFamily::WinNT);
}

std::unique_ptr<Sha256> Win32System::NewSha256() { return CreateSha256(); }

std::unique_ptr<System> CreateSystem() { return std::make_unique<Win32System>(); }

}  // namespace harbex::platform::win32
