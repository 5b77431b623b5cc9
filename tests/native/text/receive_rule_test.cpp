// The receive rule under Windows-1252, 1251 and 1253: which lines are UTF-8 and which
// are in the code page, the ID read apart, and a character cut between two receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/wire.h"
#include "testing/test_code_pages.h"
#include "text/receive_rule.h"

namespace quippet {
namespace {

using testing::WindowsCodePage;

// "Привет, 😀 中文" as a UTF-8 client sends it.
const std::string kUtf8 =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xF0\x9F\x98\x80 "
    "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

// The text each code page's peer types in it, and what it shows.
struct Native {
    // Not well-formed UTF-8 in any of the three samples, so the receive rule has to read them in
    // the code page.
    std::string bytes;
    std::string shown;
};
// The default branch serves 1252. Any other number would get its sample too, so a further code
// page needs a case of its own.
Native NativeText(int codePage) {
    switch (codePage) {
        case 1251:
            return {"\xCF\xF0\xE8\xE2\xE5\xF2", kPrivet};
        case 1253:
            return {"\xC3\xE5\xE9\xDC", "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC"};  // Γειά
        default:
            return {"caf\xE9", "caf\xC3\xA9"};  // café
    }
}

struct ReceiveCase {
    const char* name;
    // The blocks received, and what the code page's client shows for each; a last
    // entry past the blocks is what it shows when the link ends.
    std::function<std::vector<std::string>(const WindowsCodePage&)> blocks;
    std::function<std::vector<std::string>(const WindowsCodePage&)> shown;
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class ReceiveRuleTest : public ::testing::TestWithParam<std::tuple<ReceiveCase, int>> {};

TEST_P(ReceiveRuleTest, ShowsEachBlockAsItsCaseSays) {
    const auto& [c, number] = GetParam();
    const WindowsCodePage codePage(number);
    const std::vector<std::string> blocks = c.blocks(codePage);
    const std::vector<std::string> expected = c.shown(codePage);
    // One object serves the whole case: it keeps the bytes of a character cut at a block's end
    // until the next call, and a fresh one for each block would lose them.
    ReceivedText received(codePage);
    std::vector<std::string> shown;
    for (const std::string& block : blocks) {
        shown.push_back(received.Shown(block));
    }
    // The link's end is played when the case lists one entry more than it has blocks. A case
    // without that entry leaves unchecked what is still held.
    if (expected.size() > blocks.size()) {
        shown.push_back(received.AtLinkEnd());
    }
    EXPECT_EQ(shown, expected);
}

using Blocks = std::vector<std::string>;
// Ignores the code page. The blocks are copied into the returned function, because the test calls
// it long after the argument is gone.
const auto kSame = [](Blocks blocks) {
    return [blocks](const WindowsCodePage&) { return blocks; };
};
// The bytes as the code page reads them.
const auto kInCodePage = [](Blocks blocks) {
    return [blocks](const WindowsCodePage& codePage) {
        Blocks shown;
        for (const std::string& block : blocks) {
            shown.push_back(codePage.ToUtf8(block));
        }
        return shown;
    };
};

// One byte short of kMaxTextBytes, so that a lead byte \xD0 after it makes a full receive. The
// text before that byte is plain ASCII, so it is the fullness that gets the byte held back; \x9F
// in the next block completes the letter.
const std::string kFull(protocol::kMaxTextBytes - 1, 'x');

// Each case runs under each code page. Overlong forms, encoded surrogates and bytes above \xF4
// resemble UTF-8 but are not well formed, so their lines are expected as the code page reads them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveRuleTest,
    ::testing::Combine(
        ::testing::Values(
            ReceiveCase{"Ascii", kSame({"<Ann> hello\r\n[Bob] Left the Server!"}),
                        kSame({"<Ann> hello\r\n[Bob] Left the Server!"})},
            ReceiveCase{"CodePageText",
                        [](const WindowsCodePage& cp) {
                            return Blocks{"<Ann> " + NativeText(cp.Number()).bytes};
                        },
                        [](const WindowsCodePage& cp) {
                            return Blocks{"<Ann> " + NativeText(cp.Number()).shown};
                        }},
            ReceiveCase{"Utf8", kSame({"<Ann> " + kUtf8}), kSame({"<Ann> " + kUtf8})},
            ReceiveCase{"Utf8BesideCodePageLines",
                        [](const WindowsCodePage& cp) {
                            // The encoding is chosen line by line: the UTF-8 line in the middle
                            // must not change how its neighbours are read, nor they how it is.
                            const std::string native = NativeText(cp.Number()).bytes;
                            return Blocks{"<Ann> " + native + "\r\n<Bob> " + kUtf8 + "\r\n<Cy> " +
                                          native + "\r\n"};
                        },
                        [](const WindowsCodePage& cp) {
                            const std::string native = NativeText(cp.Number()).shown;
                            return Blocks{"<Ann> " + native + "\r\n<Bob> " + kUtf8 + "\r\n<Cy> " +
                                          native + "\r\n"};
                        }},
            ReceiveCase{"IdInTheCodePageBeforeAUtf8Text",
                        [](const WindowsCodePage&) { return Blocks{"<Zo\xEB> " + kPrivet}; },
                        [](const WindowsCodePage& cp) {
                            // The ID is judged apart from the text, since its lone \xEB would make
                            // the line as a whole invalid UTF-8. That byte is a different letter
                            // in each code page, so the expected ID is computed.
                            return Blocks{"<" + cp.ToUtf8("Zo\xEB") + "> " + kPrivet};
                        }},
            ReceiveCase{"OverlongForms", kSame({"<Ann> \xC0\xAF and \xE0\x80\xAF"}),
                        kInCodePage({"<Ann> \xC0\xAF and \xE0\x80\xAF"})},
            ReceiveCase{"Surrogates", kSame({"<Ann> \xED\xA0\x80\xED\xB0\x80"}),
                        kInCodePage({"<Ann> \xED\xA0\x80\xED\xB0\x80"})},
            ReceiveCase{"BytesAboveF4", kSame({"<Ann> \xF5\x80\x80\x80 \xFF"}),
                        kInCodePage({"<Ann> \xF5\x80\x80\x80 \xFF"})},
            ReceiveCase{"FourByteCharacters", kSame({"<Ann> \xF0\x9F\x98\x80\xF0\x90\x8D\x88"}),
                        kSame({"<Ann> \xF0\x9F\x98\x80\xF0\x90\x8D\x88"})},
            ReceiveCase{"CutAndCompleted", kSame({"<Bob> " + kPrivet + " \xF0\x9F", "\x98\x80 ok"}),
                        kSame({"<Bob> " + kPrivet + " ", "\xF0\x9F\x98\x80 ok"})},
            ReceiveCase{"CutAndNotCompleted", kSame({"<Bob> " + kPrivet + " \xD0", "<Ann> hi"}),
                        [](const WindowsCodePage& cp) {
                            // The held \xD0 needs a continuation byte but "<" follows, so it is
                            // read in the code page and shown in front of the new block instead of
                            // being dropped.
                            return Blocks{"<Bob> " + kPrivet + " ", cp.ToUtf8("\xD0") + "<Ann> hi"};
                        }},
            ReceiveCase{"CutWhenTheLinkEnds", kSame({"<Bob> " + kPrivet + " \xE4\xB8"}),
                        [](const WindowsCodePage& cp) {
                            // Two bytes of a three-byte character are held. With no block left to
                            // complete them, the link's end shows them in the code page.
                            return Blocks{"<Bob> " + kPrivet + " ", cp.ToUtf8("\xE4\xB8")};
                        }},
            ReceiveCase{"FullReceiveCutAfterAscii", kSame({kFull + "\xD0", "\x9F end"}),
                        kSame({kFull, kPrivet.substr(0, 2) + " end"})},
            ReceiveCase{
                "CodePageLineEndingInALeadByteIsShownWhole", kSame({"<Ann> caf\xE9", "<Ann> \xE0"}),
                [](const WindowsCodePage& cp) {
                    // \xE9 and \xE0 could each begin a UTF-8 character, but nothing else in these
                    // short lines is UTF-8, so they are shown at once. The empty third entry
                    // checks that neither was also held.
                    return Blocks{cp.ToUtf8("<Ann> caf\xE9"), cp.ToUtf8("<Ann> \xE0"), ""};
                }},
            ReceiveCase{"NothingHeldAtTheLinkEnd", kSame({"<Ann> " + kUtf8}),
                        kSame({"<Ann> " + kUtf8, ""})}),
        ::testing::Values(1252, 1251, 1253)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "In" +
               std::to_string(std::get<1>(info.param));
    });

TEST(ReceiveRuleTest, EachCodePageReadsItsOwnLetters) {
    for (const int number : {1252, 1251, 1253}) {
        // ShownText takes a finished text, so the \xE9 that ends the 1252 sample is shown as a
        // letter and waits for nothing.
        const WindowsCodePage codePage(number);
        EXPECT_EQ(ShownText(codePage, NativeText(number).bytes), NativeText(number).shown)
            << number;
    }
}

}  // namespace
}  // namespace quippet
