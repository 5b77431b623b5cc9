// The 25-line text of "QuippetC1.cfg": reading numbers, splitting lines and
// writing the file.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "records/settings_file.h"

namespace quippet {
namespace {

using namespace std::string_view_literals;

// Texts of a settings file are turned into a SettingsRecord by ParseSettings and back by
// FormatSettings, and ReadSettingsNumber is checked alone for the number lines. Sample and
// kSampleFile are the same settings in the two forms; most file tests change the text in one
// respect and compare the whole record, so a value that slips to a neighbouring line is noticed.
// Long number lines are read on a thread with a small stack, through OnSmallStack.
struct NumberCase {
    std::string_view line;
    std::int32_t value;
};

class SettingsNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SettingsNumberTest, ReadsAsDecimalRoundedHalfToEven) {
    // The line is printed between quotes so that leading and trailing blanks can be seen in a
    // failure.
    EXPECT_EQ(ReadSettingsNumber(GetParam().line), GetParam().value)
        << '"' << GetParam().line << '"';
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. An exponent is
// applied before rounding, so 125e-1 is 12.5 and reads 12. Blanks are accepted in front but not
// behind, and a tab in neither place. The last row needs its sv suffix: without it the text would
// end at the NUL and read as 7.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsNumberTest,
    ::testing::Values(
        // Plain integers, as the client writes them.
        NumberCase{"0", 0}, NumberCase{"400", 400}, NumberCase{"-16", -16},
        NumberCase{"11860990", 11860990}, NumberCase{"2147483647", kMax},
        NumberCase{"-2147483648", kMin},
        // Hand-edited forms that still read as numbers.
        NumberCase{" 7", 7}, NumberCase{"   -7", -7}, NumberCase{"+3", 3}, NumberCase{"007", 7},
        NumberCase{"12.5", 12}, NumberCase{"13.5", 14}, NumberCase{"-2.5", -2},
        NumberCase{"-3.5", -4}, NumberCase{"0.5", 0}, NumberCase{"1.5", 2}, NumberCase{"2.4999", 2},
        NumberCase{"2.5001", 3}, NumberCase{"5.", 5}, NumberCase{".5", 0}, NumberCase{".51", 1},
        NumberCase{"1e2", 100}, NumberCase{"1E2", 100}, NumberCase{"2.5e1", 25},
        NumberCase{"1e+2", 100}, NumberCase{"125e-1", 12}, NumberCase{"-1e-400", 0},
        // Beyond 32 bits: held at the limits.
        NumberCase{"99999999999", kMax}, NumberCase{"-99999999999", kMin},
        NumberCase{"1e400", kMax}, NumberCase{"-1e400", kMin},
        // Anything else reads 0.
        NumberCase{"", 0}, NumberCase{"7 ", 0}, NumberCase{"400 ", 0}, NumberCase{"abc", 0},
        NumberCase{"12abc", 0}, NumberCase{"\t7", 0}, NumberCase{"- 7", 0}, NumberCase{"+-7", 0},
        NumberCase{"--7", 0}, NumberCase{".", 0}, NumberCase{"e2", 0}, NumberCase{"1e", 0},
        NumberCase{"1e+", 0}, NumberCase{"1.2.3", 0}, NumberCase{"0x10", 0}, NumberCase{"1,5", 0},
        NumberCase{"7\n", 0}, NumberCase{"7\r", 0}, NumberCase{"7\0"sv, 0}));

// Runs `work` on a thread with a small stack, as a program's main thread
// may have: work whose stack grows with its input overflows it and dies.
void OnSmallStack(const std::function<void()>& work) {
    constexpr std::size_t kStackBytes = 256 * 1024;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so `work` has to travel through the void pointer.
    auto run = [](void* w) -> void* {
        (*static_cast<const std::function<void()>*>(w))();
        return nullptr;
    };
    // The cast only satisfies the type of the argument; the lambda puts the const back before it
    // calls.
    auto* argument = const_cast<std::function<void()>*>(&work);
    // A failed ASSERT leaves this function only, and the caller carries on without `work` having
    // run.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, argument), 0);
    // The join must come before returning, because `work` and what it captures by reference belong
    // to the caller.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

struct LongNumberCase {
    const char* name;
    std::string line;
    std::int32_t value;
};

void PrintTo(const LongNumberCase& c, std::ostream* os) { *os << c.name; }

class SettingsLongNumberTest : public ::testing::TestWithParam<LongNumberCase> {};

TEST_P(SettingsLongNumberTest, ReadsInASmallStack) {
    // No row expects -1, so a thread that did not run cannot pass for a right result.
    std::int32_t value = -1;
    OnSmallStack([&] { value = ReadSettingsNumber(GetParam().line); });
    EXPECT_EQ(value, GetParam().value);
}

const std::string kManyDigits(10'000, '9');
const std::string kManyZeros(10'000, '0');

// In LongMantissaScaledDown, a 1 with 10,000 zeros is 10 to the power 10,000; e-9991 brings it
// down to 10 to the power 9, which still fits in 32 bits. With e-1 the same digits stay far too
// large and are held at the maximum. One wrong character at the end makes even the longest number
// read 0, not the limit.
INSTANTIATE_TEST_SUITE_P(
    HandEdited, SettingsLongNumberTest,
    ::testing::Values(
        LongNumberCase{"TenThousandDigits", kManyDigits, kMax},
        LongNumberCase{"TenThousandDigitsNegative", "-" + kManyDigits, kMin},
        LongNumberCase{"TwentyThousandBlanksAndADigit", std::string(20'000, ' ') + "7", 7},
        LongNumberCase{"TwentyThousandBlanksOnly", std::string(20'000, ' '), 0},
        LongNumberCase{"LeadingZeros", kManyZeros + "42", 42},
        LongNumberCase{"LongFraction", "3." + kManyDigits, 4},
        LongNumberCase{"LongFractionBelowOne", "0." + kManyZeros + "9", 0},
        LongNumberCase{"LongMantissaScaledDown", "1" + kManyZeros + "e-9991", 1'000'000'000},
        LongNumberCase{"LongExponent", "1e" + kManyDigits, kMax},
        LongNumberCase{"LongNegativeExponent", "1e-" + kManyDigits, 0},
        LongNumberCase{"LongTrailingBlank", kManyDigits + " ", 0},
        LongNumberCase{"LongWithALetterAtTheEnd", kManyDigits + "x", 0},
        // Beyond a double either way: the digits before the point, not the
        // exponent's sign, tell huge from tiny.
        LongNumberCase{"HugeMantissaSmallNegativeExponent", "1" + kManyZeros + "e-1", kMax},
        LongNumberCase{"TinyMantissaSmallPositiveExponent", "0." + kManyZeros + "1e+1", 0},
        LongNumberCase{"ZerosBeforeATinyNumber", kManyZeros + "1e-400", 0}),
    [](const auto& info) { return info.param.name; });

SettingsRecord Sample() {
    SettingsRecord r;
    r.serverAddress = "10.0.0.5";
    r.userId = "Ann";
    r.port = "54537";
    r.mainTop = 80;
    r.mainLeft = -4;
    r.mainHeight = 500;
    r.mainWidth = 640;
    r.chatPaneHeight = 197;
    r.chatPaneWidth = 604;
    r.inputPaneTop = 302;
    r.inputPaneWidth = 604;
    r.awayListCheck = 1;
    r.fqdn = "chat.example";
    r.timeStamps = 1;
    r.usersAltFont = 0;
    r.chatFace = "Courier New";
    r.chatHeight = -16;
    r.chatWeight = 700;
    r.background = 11860990;
    r.textColour = 128;
    r.autoRecord = 1;
    r.sound = 0;
    r.popUp = 2;
    return r;
}

constexpr std::string_view kSampleFile =
    "10.0.0.5\r\nAnn\r\n54537\r\n80\r\n-4\r\n500\r\n640\r\n197\r\n604\r\n302\r\n604\r\n0\r\n0\r\n"
    "1\r\nchat.example\r\n1\r\n0\r\nCourier "
    "New\r\n-16\r\n700\r\n11860990\r\n128\r\n1\r\n0\r\n2\r\n";

TEST(SettingsFileTest, FormatWritesTwentyFiveLinesEachEndedByCrLf) {
    EXPECT_EQ(FormatSettings(Sample()), kSampleFile);
    EXPECT_EQ(
        FormatSettings(SettingsRecord{}),
        "\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n0\r\n0\r\n\r\n0\r\n"
        "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST(SettingsFileTest, ParseReadsWhatFormatWrote) {
    EXPECT_EQ(ParseSettings(kSampleFile), Sample());
    EXPECT_EQ(ParseSettings(FormatSettings(SettingsRecord{})), SettingsRecord{});
}

TEST(SettingsFileTest, LastLineMayLackItsLineEndAndTextAfterLine25IsIgnored) {
    std::string file(kSampleFile);
    file.resize(file.size() - 2);  // line 25 without CR LF
    EXPECT_EQ(ParseSettings(file), Sample());
    // Two extra lines are neither an error nor a reason to shift the values.
    EXPECT_EQ(ParseSettings(std::string(kSampleFile) + "9\r\nextra\r\n"), Sample());
}

TEST(SettingsFileTest, ReservedLinesAreIgnoredWhateverTheyHold) {
    std::string file(kSampleFile);
    const std::string reserved = "604\r\n0\r\n0\r\n1\r\n";
    file.replace(file.find(reserved), reserved.size(), "604\r\nanything at all\r\n-99\r\n1\r\n");
    EXPECT_EQ(ParseSettings(file), Sample());
}

TEST(SettingsFileTest, FileCutShortLeavesTextsEmptyAndNumbersZero) {
    SettingsRecord expected;
    expected.serverAddress = "10.0.0.5";
    expected.userId = "Ann";
    EXPECT_EQ(ParseSettings("10.0.0.5\r\nAnn\r\n"), expected);
    EXPECT_EQ(ParseSettings(""), SettingsRecord{});
}

TEST(SettingsFileTest, MissingLinesOfAFileCutShortKeepTheirValues) {
    const SettingsRecord held = Sample();
    // The second argument supplies the values for the lines that the text does not have; with an
    // empty text that is all of them.
    EXPECT_EQ(ParseSettings("", held), held);
    // A present line counts, empty or not; the first line the file lacks and
    // every one after it keep what they held.
    SettingsRecord expected = held;
    expected.serverAddress = "10.9.9.9";
    expected.userId = "";
    EXPECT_EQ(ParseSettings("10.9.9.9\r\n\r\n", held), expected);
    expected.port = "7";
    expected.mainTop = 12;
    EXPECT_EQ(ParseSettings("10.9.9.9\r\n\r\n7\r\n12", held), expected);
    // A whole file takes nothing from them.
    EXPECT_EQ(ParseSettings(FormatSettings(SettingsRecord{}), held), SettingsRecord{});
}

struct LongTextCase {
    const char* name;
    int line;
    // A pointer to a member lets each row name the field that its line fills.
    std::string SettingsRecord::*field;
    // How many characters of the text remain in the field.
    std::size_t keeps;
};

void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

class SettingsLongTextTest : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(SettingsLongTextTest, IsCutToWhatItsControlTakes) {
    std::string file(kSampleFile);
    std::size_t start = 0;
    for (int n = 1; n < GetParam().line; ++n) {
        start = file.find("\r\n", start) + 2;
    }
    // The "<" shows that the front is what is kept, and the ">" would show if the end of the text
    // got through.
    const std::string text = "<" + std::string(100 * 1024, 'x') + ">";
    // Only the text of the line is replaced. Its CR LF stays, so the lines after it keep their
    // numbers.
    file.replace(start, file.find("\r\n", start) - start, text);

    SettingsRecord expected = Sample();
    // Everything else must equal Sample: what is cut off is dropped and does not run on into the
    // next field.
    expected.*GetParam().field = text.substr(0, GetParam().keeps);
    EXPECT_EQ(ParseSettings(file), expected);
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, SettingsLongTextTest,
    ::testing::Values(LongTextCase{"ServerAddress", 1, &SettingsRecord::serverAddress, 255},
                      LongTextCase{"UserId", 2, &SettingsRecord::userId, 15},
                      LongTextCase{"Port", 3, &SettingsRecord::port, 255},
                      LongTextCase{"HostName", 15, &SettingsRecord::fqdn, 255},
                      LongTextCase{"ChatFace", 18, &SettingsRecord::chatFace, 31}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsFileTest, TextsAtTheirLimitsAreKeptWhole) {
    // These are the lengths kept in the table above, so a limit that is one too low would show
    // here.
    SettingsRecord r = Sample();
    r.serverAddress = std::string(255, 'a');
    r.userId = std::string(15, 'b');
    r.fqdn = std::string(255, 'c');
    r.chatFace = std::string(31, 'd');
    EXPECT_EQ(ParseSettings(FormatSettings(r)), r);
}

// A file saved by an editor of another system ends its lines with LF (or CR), and one
// edited there may mix them with the client's CR LF: each line ends at its own end,
// whichever it is, and all 25 values are read. The ends are given line by line ('w'
// CR LF, 'u' LF, 'm' CR), the pattern repeated.
struct LineEndCase {
    const char* name;
    std::string_view ends;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, ReadsEveryValue) {
    std::string file(kSampleFile);
    std::size_t line = 0;
    // The search goes on behind the replacement, since a 'w' puts back a CR LF that would
    // otherwise be found again. The sample has no empty line, which matters here: an 'm' followed
    // by an empty line with a 'u' would join into a single CR LF and lose a line.
    for (auto at = file.find("\r\n"); at != std::string::npos; ++line) {
        const char end = GetParam().ends[line % GetParam().ends.size()];
        const std::string_view replacement = end == 'w' ? "\r\n" : end == 'u' ? "\n" : "\r";
        file.replace(at, 2, replacement);
        at = file.find("\r\n", at + replacement.size());
    }
    EXPECT_EQ(ParseSettings(file), Sample());
    EXPECT_EQ(FormatSettings(ParseSettings(file)), kSampleFile) << "written back with CR LF";
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineEndTest,
    ::testing::Values(LineEndCase{"Unix", "u"}, LineEndCase{"OldMac", "m"},
                      LineEndCase{"LfWithOneCrLf", "uwuuuuuuuuuuuuuuuuuuuuuuu"},
                      LineEndCase{"CrLfWithOneLf", "wwwwuwwwwwwwwwwwwwwwwwwww"},
                      LineEndCase{"CrLfWithOneCr", "wwwwwwmwwwwwwwwwwwwwwwwww"},
                      LineEndCase{"EachInTurn", "wum"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFileTest, ALoneLfOrCrEndsItsLineAsCrLfDoes) {
    // An empty line between two ends is a line of its own; CR then LF is one end.
    const SettingsRecord r = ParseSettings("a\nb\r\nc\rd\n\r\n80\r\r\n7\n");
    EXPECT_EQ(r.serverAddress, "a");
    EXPECT_EQ(r.userId, "b");
    EXPECT_EQ(r.port, "c");
    EXPECT_EQ(r.mainTop, 0) << "d";
    EXPECT_EQ(r.mainLeft, 0) << "the empty line";
    EXPECT_EQ(r.mainHeight, 80);
    EXPECT_EQ(r.mainWidth, 0) << "the empty line";
    EXPECT_EQ(r.chatPaneHeight, 7);
}

TEST(SettingsFileTest, TextLinesAreKeptUnchanged) {
    // Blanks and tabs stay in text lines, at both ends.
    const SettingsRecord r = ParseSettings("  10.0.0.5 \r\n Ann\t\r\n");
    EXPECT_EQ(r.serverAddress, "  10.0.0.5 ");
    EXPECT_EQ(r.userId, " Ann\t");
}

}  // namespace
}  // namespace quippet
