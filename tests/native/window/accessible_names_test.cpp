// Every control has a name a screen reader speaks, without changing a caption.
#include "window/accessible_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quippet::testing {
namespace {

struct NameCase {
    Control control;
    // Empty where the caption is enough and no other name is to be given.
    std::string_view name;
};

class AccessibleNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AccessibleNameTest, SpeaksWhatTheControlIsFor) {
    EXPECT_EQ(AccessibleNameOf(GetParam().control), GetParam().name);
}

// Each test is named by its control's number, so a control may stand here once: gtest rejects two
// tests of the same name.
INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleNameTest,
    ::testing::Values(NameCase{Control::IpBox, "Server address"},
                      NameCase{Control::PortBox, "Port"}, NameCase{Control::IdBox, "Your ID"},
                      NameCase{Control::FqdnBox, "Host name"},
                      NameCase{Control::AwayBox, "Away text"},
                      NameCase{Control::AwayCycleButton, "Toggle thru Away Messages"},
                      NameCase{Control::AwaySendButton, "Send Away Message"},
                      NameCase{Control::DumpLogButton,
                               "Dump QUIPPETLOG to QUIPPETLOG_BAK.TXT and Clear QUIPPETLOG.TXT"},
                      NameCase{Control::AwayPopupButton, "Popup Away Window"},
                      NameCase{Control::AwayFlashButton, "Show Away/Flash Messages"},
                      NameCase{Control::SearchButton, "Google Web Search on Selected Text"},
                      NameCase{Control::CommandsButton, "Review Quippet /slash Commands on Web"},
                      NameCase{Control::AwayListCheck, "Check to turn on Away List"},
                      NameCase{Control::ConnectButton, ""}),  // "1. CONNECT" says it
    [](const auto& info) { return std::to_string(static_cast<int>(info.param.control)); });

// A caption of a word or more speaks for itself; every other control has a
// name (StatusBar speaks its text).
TEST(AccessibleNames, NoControlIsLeftWithoutOne) {
    // Walks the control table itself, so a control added there with a short caption and no name
    // fails here.
    for (const ControlSpec& entry : kControlTable) {
        // find_first_of looks for either character, not for the pair. "1. CONNECT", with 10
        // characters and neither of them, counts as spoken; a text under 4 bytes, or one such as
        // "Away/Back", does not, and its control needs a name.
        const bool captioned =
            (entry.text.size() >= 4 && entry.text.find_first_of("/*") == std::string_view::npos) ||
            entry.kind == ControlKind::StatusWindow;
        // A captioned control may have a name as well; having neither is what fails. The number
        // and the text in the message tell which table entry it was.
        EXPECT_TRUE(captioned || !AccessibleNameOf(entry.control).empty())
            << "control " << static_cast<int>(entry.control) << " \"" << entry.text << "\"";
    }
}

}  // namespace
}  // namespace quippet::testing
