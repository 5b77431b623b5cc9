// The pane contract on the test front end's pane.
#include "pane_contract.h"

#include "testing/test_front_end.h"

namespace quippet::testing {
namespace {

using contract::PaneContractTest;

// Runs the shared pane tests against ChatPane of the test front end. One object answers as both
// Panes and Controls, so what the tests change through one interface shows in the other, and in
// the state read back here.
class TestPaneHost : public contract::PaneHost {
public:
    Panes& panes() override { return fe; }
    Controls& controls() override { return fe; }
    Control pane() override { return Control::ChatPane; }
    void UserScrollsTo(long line) override { fe.ScrollTo(Control::ChatPane, line); }
    long FirstVisibleLine() override { return fe.State(Control::ChatPane).firstLine; }
    bool ShowsEnd() override { return fe.State(Control::ChatPane).viewAtEnd; }
    std::pair<long, long> Selection() override {
        return {fe.State(Control::ChatPane).selStart, fe.State(Control::ChatPane).selEnd};
    }

    TestFrontEnd fe;
};

// The factory makes a host with a front end of its own, so no scroll position or selection passes
// from one test to the next.
INSTANTIATE_TEST_SUITE_P(TestPane, PaneContractTest,
                         ::testing::Values(contract::PaneKind{
                             "TestPane", [] { return std::make_unique<TestPaneHost>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
