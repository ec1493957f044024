// The template behind RunGuardedPhase (FilesPhase.h).
#pragma once

#include <exception>
#include <new>
#include <string>

#include "common/Errors.h"

namespace harbex::engine {

// On success body must have ended the section itself; on the failure paths handled here, close
// runs before anything else.
template <typename Body, typename Close>
void RunGuardedPhase(RunLog& log, ErrorPrompt& prompt, Body&& body, Close&& close) {
    std::string message;
    try {
        body();
        return;
    } catch (const EAbort&) {
        close();
        log.EndSection();
        return;
    } catch (const std::bad_alloc&) {
        close();
        throw;
    } catch (const std::exception& e) {
        close();
        // A failed log cannot take the section's end, so the error goes on to the caller without a
        // prompt.
        if (log.Failed()) throw;
        message = e.what();
    }
    log.EndSection();
    prompt.AskContinueAfterError(message);
}

}  // namespace harbex::engine
