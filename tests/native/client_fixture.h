// A started client on the test front end.
#pragma once

#include <gtest/gtest.h>

#include "testing/test_front_end.h"
#include "window/client.h"

namespace quippet::testing {

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { client.StartUp(); }

    std::string Pane(Control c) { return fe.PaneText(c); }
    std::string Status() { return fe.Text(Control::StatusBar); }

    TestFrontEnd fe;
    Client client{fe};
};

}  // namespace quippet::testing
