// What every rich-edit pane of a front end does, as one table of cases that
// both front ends run against their own pane: the append with its drop of the
// oldest whole lines, the user's caret, selection and view kept through it,
// the insert that Ctrl+J makes and Undo takes back, text of every script
// with positions in UTF-16 code units, and the selection and the caret's
// lines that find and the input history read. A front end's test
// provides a PaneHost and instantiates PaneContractTest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/controls.h"
#include "platform/panes.h"

namespace quippet::contract {

// A pane of a front end, with what a user does to it and sees of it.
class PaneHost {
public:
    virtual ~PaneHost() = default;
    virtual Panes& panes() = 0;
    virtual Controls& controls() = 0;
    // The pane under test, big enough for about ten lines of its font.
    virtual Control pane() = 0;
    // The user scrolls the view so that this line is the first in view,
    // leaving the caret where it is.
    virtual void UserScrollsTo(long line) = 0;
    virtual long FirstVisibleLine() = 0;
    virtual bool ShowsEnd() = 0;
    virtual std::pair<long, long> Selection() = 0;
};

struct PaneKind {
    const char* name;
    std::function<std::unique_ptr<PaneHost>()> make;
};

inline void PrintTo(const PaneKind& kind, std::ostream* os) { *os << kind.name; }

class PaneContractTest : public ::testing::TestWithParam<PaneKind> {
protected:
    PaneContractTest() : host(GetParam().make()), pane(host->pane()) {}

    // `count` numbered lines, the caret after the last.
    void Fill(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "line " + std::to_string(i) + "\r\n";
        }
        host->controls().SetText(pane, text);
        host->panes().CaretToEnd(pane);
    }
    std::string Text() { return host->controls().Text(pane); }
    std::size_t Append(std::string_view text, std::size_t bound = 1000000) {
        return host->panes().AppendText(pane, text, {}, bound);
    }
    long Length() { return static_cast<long>(host->panes().TextLength(pane)); }

    std::unique_ptr<PaneHost> host;
    Control pane;
};

TEST_P(PaneContractTest, AnAppendDropsTheOldestWholeLinesPastTheBound) {
    host->controls().SetText(pane, "aaa\r\nbbb\r\n");
    host->panes().CaretToEnd(pane);
    const ColouredSpan span{0, 3, 0x0000FF};
    EXPECT_EQ(host->panes().AppendText(pane, "ccc\r\n", {&span, 1}, 8), 4u)
        << "a line break counts one";
    EXPECT_EQ(Text(), "bbb\r\nccc\r\n");
    EXPECT_EQ(host->panes().TextLength(pane), 8u);
}

TEST_P(PaneContractTest, ACaretAtTheEndStaysThereAndTheViewFollows) {
    Fill(40);
    Append("new\r\n");
    EXPECT_EQ(host->Selection(), std::make_pair(Length(), Length()));
    EXPECT_TRUE(host->ShowsEnd());
}

TEST_P(PaneContractTest, ASelectionElsewhereStaysOnItsTextThroughADrop) {
    Fill(40);
    const std::string text = Text();
    // The pane counts each of the 20 line breaks before it as one.
    const long at = static_cast<long>(text.find("line 20")) - 20;
    host->panes().Select(pane, at, at + 7);
    const std::string selected = host->panes().SelectedText(pane);
    Append("new\r\n", static_cast<std::size_t>(Length()));
    EXPECT_EQ(host->panes().SelectedText(pane), selected);
}

// The user reads back, with the caret at the end (the wheel and the scroll bar
// move no caret) or elsewhere: the lines in view stay in view.
TEST_P(PaneContractTest, AViewScrolledBackStaysOnItsLinesWhatever) {
    for (const bool caretAtEnd : {true, false}) {
        SCOPED_TRACE(caretAtEnd ? "caret at the end" : "caret in line 2");
        Fill(40);
        if (!caretAtEnd) {
            host->panes().Select(pane, 15, 15);
        }
        host->UserScrollsTo(15);
        ASSERT_EQ(host->FirstVisibleLine(), 15);
        Append("new\r\n");
        EXPECT_EQ(host->FirstVisibleLine(), 15);
        EXPECT_FALSE(host->ShowsEnd());
        if (caretAtEnd) {
            EXPECT_EQ(host->Selection(), std::make_pair(Length(), Length()));
        } else {
            EXPECT_EQ(host->Selection(), std::make_pair(15L, 15L));
        }
    }
}

TEST_P(PaneContractTest, AViewScrolledBackKeepsItsTextWhenOldLinesAreDropped) {
    Fill(40);
    host->UserScrollsTo(15);
    // Two lines of eight characters ("line 0\r" ... "line 9\r" count 7 each).
    Append("new\r\n", static_cast<std::size_t>(Length()) + 4 - 14);
    EXPECT_EQ(host->FirstVisibleLine(), 13);
    EXPECT_TRUE(Text().starts_with("line 2\r\n"));
}

TEST_P(PaneContractTest, AnInsertAtTheSelectionIsTakenBackByUndo) {
    Fill(3);
    const std::string before = Text();
    host->panes().InsertAtSelection(pane, "the log\r\n");
    EXPECT_EQ(Text(), before + "the log\r\n");
    host->panes().Edit(pane, PaneEdit::Undo);
    EXPECT_EQ(Text(), before);
}

// Positions count UTF-16 code units, as the core converts them: one for each
// character, two for one past U+FFFF, one for a line break.
TEST_P(PaneContractTest, EveryScriptKeepsItsCharactersAndPositionsCountUtf16Units) {
    const std::string line = "Γειά Привет 日本 😀 café\r\n";
    host->controls().SetText(pane, "");
    host->panes().CaretToEnd(pane);
    const ColouredSpan emoji{15, 17, 0x0000FF};
    EXPECT_EQ(host->panes().AppendText(pane, line, {&emoji, 1}, 1000), 0u);
    EXPECT_EQ(Text(), line);
    EXPECT_EQ(Length(), 23);
    host->panes().Select(pane, 18, 22);
    EXPECT_EQ(host->panes().SelectedText(pane), "café");
    host->panes().Select(pane, 15, 17);
    EXPECT_EQ(host->panes().SelectedText(pane), "😀");
    EXPECT_EQ(host->panes().LineAtSelection(pane), "Γειά Привет 日本 😀 café");
    host->panes().CaretToEnd(pane);
    EXPECT_EQ(Append("ok\r\n", 3), 23u) << "the whole first line, in units";
    EXPECT_EQ(Text(), "ok\r\n");
}

// Lines short enough that no pane wraps them.
TEST_P(PaneContractTest, TheSelectionAndItsLinesAreAsSelected) {
    host->controls().SetText(pane, "one\r\ntwo\r\nthree");
    const struct {
        long start;
        long end;
        bool onFirst;
        bool onLast;
    } cases[] = {
        {5, 6, false, false}, {1, 1, true, false}, {12, 12, false, true}, {1, 12, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        host->panes().Select(pane, c.start, c.end);
        EXPECT_EQ(host->panes().Selection(pane), (PaneRange{c.start, c.end}));
        const CaretLines lines = host->panes().CaretLinesOf(pane);
        EXPECT_EQ(lines.onFirst, c.onFirst);
        EXPECT_EQ(lines.onLast, c.onLast);
    }
}

}  // namespace quippet::contract
