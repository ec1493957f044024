/*
 * Runs the uninstall program on the fixture's log without a window, with extra switches following
 * the log path.
 */
#include "UninstallFixture.h"

#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {

int UninstallTest::Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {kLogPath};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunUninstallProgram(fake, nullptr, args, errors);
}

}  // namespace harbex::uninstall::testing
