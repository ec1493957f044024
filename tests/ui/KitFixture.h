// A headless application with one form, for the kit's tests.
#pragma once

#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::ui::test {

class KitTest : public ::testing::Test {
protected:
    KitTest() : app(backend), form(app) { form.SetClientSize(511, 302); }

    headless::HeadlessBackend backend;
    TApplication app;
    TForm form;
};

}  // namespace harbex::ui::test
