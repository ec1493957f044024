#include "platform/fake/FakeSystem.h"

#include <cstdio>

#include "common/DayNumbers.h"
#include "common/Errors.h"

namespace harbex::platform::fake {

std::string FakeSystem::FormatLongDate(int dayNumber) {
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const CalendarDate date = DateFromDayNumber(dayNumber);
    // The day table is indexed from 0 for Sunday. Months count from 1, so December (12) takes
    // entry 11.
    return std::string(kDays[WeekdayOfDayNumber(dayNumber)]) + ", " + std::to_string(date.day) + " " +
           kMonths[date.month - 1] + " " + std::to_string(date.year);
}

namespace {

class FakeSessionLock : public SessionLock {
public:
    explicit FakeSessionLock(std::shared_ptr<bool> held) : held_(std::move(held)) { *held_ = true; }
    ~FakeSessionLock() override { *held_ = false; }

private:
    std::shared_ptr<bool> held_;
};

}  // namespace

SessionLockAttempt FakeSystem::TryTakeSessionLock(SessionScope scope) {
    ++lockAttempts;
    lockScopesAsked.push_back(scope);
    if (onLockAttempt) onLockAttempt();
    SessionLockAttempt attempt;
    const std::size_t index = LockIndex(scope);
    const bool elsewhere = index == 0 ? lockHeldElsewhere : userLockHeldElsewhere;
    if (elsewhere || *lockHeld_[index]) return attempt;
    attempt.abandoned = lockAbandoned;
    lockAbandoned = false;
    attempt.lock = std::make_unique<FakeSessionLock>(lockHeld_[index]);
    return attempt;
}

void FakeSystem::RegisterSupportLibrary(const std::string& path, FakeSupportLibrary hooks) {
    auto key = FileStore::Normalise(path);
    if (!key) throw EHarbex("fake system: not an absolute drive path: \"" + path + "\"");
    libraries_[*key] = std::move(hooks);
}

std::unique_ptr<SupportLibrary> FakeSystem::LoadSupportLibrary(const std::string& fullPath) {
    ++loadAttempts_;
    auto key = FileStore::Normalise(fullPath);
    if (!key || !files_.Content(fullPath)) return nullptr;
    auto it = libraries_.find(*key);
    if (it == libraries_.end()) return nullptr;
    std::shared_ptr<FileStore> store = files_.Store();
    // Holds are counted because one library may be loaded twice. The entry must be erased at zero,
    // since the store's IsHeld looks for the key and not at the count.
    ++store->libraryHolds[*key];
    const std::string pinned = *key;
    return MakeLoadedLibrary(it->second, fullPath, libraryLog_, [store, pinned] {
        if (--store->libraryHolds[pinned] <= 0) store->libraryHolds.erase(pinned);
    });
}

std::string FakeSystem::FormatShortDate(const CalendarDateTime& moment) {
    return std::to_string(moment.date.day) + "/" + std::to_string(moment.date.month) + "/" +
           std::to_string(moment.date.year);
}

std::string FakeSystem::FormatShortTime(const CalendarDateTime& moment) {
    char text[8];
    // The remainders keep the text within the buffer; hour 9 and minute 5 give "09:05".
    std::snprintf(text, sizeof text, "%02d:%02d", moment.hour % 100, moment.minute % 100);
    return text;
}

std::string FakeSystem::RandomBytes(std::size_t count) {
    if (randomFails) return {};
    std::string bytes;
    // The seed carries on between calls and wraps from 0xFF to 0. From 0xA0, two bytes give A0 A1
    // and the next call starts at A2.
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(randomSeed++);
    return bytes;
}

std::optional<std::uint32_t> FakeSystem::RunAndWait(const std::string& program, const std::string& commandLine) {
    // Recorded before the failure test, so a run that fails is listed too.
    runs.push_back({program, commandLine});
    if (runFails) return std::nullopt;
    return onRun ? onRun(runs.back()) : 0u;
}

ElevatedRun FakeSystem::RunElevated(const std::string& program, const std::string& parameters) {
    elevatedRuns.push_back({program, parameters});
    if (!files_.FileExists(program)) return {ElevatedRun::Outcome::Failed, 0};
    if (elevationAnswer != ElevatedRun::Outcome::Ended) return {elevationAnswer, 0};
    const std::uint32_t code = onRun ? onRun({program, parameters}) : 0u;
    return {ElevatedRun::Outcome::Ended, code};
}

}  // namespace harbex::platform::fake
