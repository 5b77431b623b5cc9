// Printing the conversation: ChatPane's text, single or double spaced, on the
// printer chosen in the print dialog. ChatPane itself is never changed.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "records/print_layout.h"
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kJobName = "Text document";

// Every copy's pages, in one job.
void PrintPages(PrintTarget& printer, const std::vector<PrintedPage>& pages) {
    printer.StartJob(kJobName);
    // A count below 1 still prints once. Whole sets follow each other: two copies of three pages
    // come out as 1 2 3 1 2 3.
    for (int copy = 0; copy < std::max(printer.Copies(), 1); ++copy) {
        for (const PrintedPage& page : pages) {
            printer.StartPage();
            for (const PlacedLine& line : page) {
                printer.DrawLine(kPrintLeftMargin, line.top, line.text);
            }
            printer.EndPage();
        }
    }
    printer.EndJob();
}

}  // namespace

void Client::PrintChat() {
    const std::string text = controls_.Text(Control::ChatPane);
    if (text.empty()) {
        ErrorNotice("Job Cancelled - Nothing to Print");
        return;
    }
    // Each path from here on runs down to ResumePolling; a return added in between would leave the
    // polling paused. The return for an empty pane stands before the pause and so needs no resume.
    session_.PausePolling();
    controls_.SetText(Control::StatusBar, "Printing.....");

    // Holds the outcome reached so far: each step that succeeds replaces it, so a cancel at either
    // dialog falls through with the matching text.
    std::string_view status = "Print Job Canceled";
    const MessageBoxAnswer spacing = dialogs_.ShowMessageBox(
        Control::MainWindow,
        "CAUTION: If you have NO Printer - Click Cancel NOW\r\nOR To Print Double Spaced - "
        "click YES -or- click NO",
        "Print method", MessageBoxKind::YesNoCancel);
    if (spacing != MessageBoxAnswer::Cancel) {
        status = "No Printer Found or Canceled";
        if (const std::unique_ptr<PrintTarget> printer = dialogs_.ChoosePrinter()) {
            const PrinterPage page = printer->Page();
            const PrintLayout layout = LayOutPrint(state_.chatFont.height, page);
            const FontSpec printFont = PrintFontFor(state_.chatFont, layout);
            // The font must be selected before the text is wrapped, as PrintColumns works from
            // what SelectFont returns for it.
            const int columns = PrintColumns(page, printer->SelectFont(printFont));
            std::string printText = WrapForPrint(text, columns);
            if (spacing == MessageBoxAnswer::Yes) {
                // Doubled after wrapping, so the spacing works on printed rows: a line of 100
                // characters at 40 columns is already at least three rows here.
                printText = DoubleSpace(printText);
            }
            PrintPages(*printer, PlacePages(printText, layout));
            status = "Text Sent to Print Que";
        }
    }
    controls_.SetText(Control::StatusBar, status);
    session_.ResumePolling();
}

}  // namespace quippet
