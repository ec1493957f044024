/*
 * Checks that EAbortInstallation is caught as EAbort, with the Abort kind and an empty message.
 */
#include "common/Errors.h"

#include <gtest/gtest.h>

namespace harbex {
namespace {

TEST(Errors, AbortInstallationIsASilentAbort) {
    try {
        throw EAbortInstallation();
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Abort);
        EXPECT_EQ(e.Message(), "");
    }
}

}  // namespace
}  // namespace harbex
