// The chat client's window: its state, its timers and every handler. The
// handlers are defined in window/, one file per subject as marked below; they
// present what the chat session below (session/) reports, use the records
// (records/) and reach the platform only through the front end's roles.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/timer.h"
#include "records/client_options.h"
#include "records/outside_addresses.h"
#include "session/chat_session.h"
#include "window/chat_controls.h"
#include "window/chat_state.h"
#include "window/command_table.h"
#include "window/front_end.h"
#include "window/input_history.h"
#include "window/scaled_forms.h"
#include "window/splitter.h"
#include "window/text_span.h"

namespace quippet {

class Client : public EventSink, private SessionEvents {
public:
    explicit Client(FrontEnd frontEnd);

    // --- startup.cpp, tray.cpp ------------------------------------------------
    // Builds everything, shows the window and runs the message loop; a second
    // copy ends in InstanceCheck.
    void StartUp();
    void InstanceCheck();
    void BuildAwayWindow();
    void BuildHotKeysWindow();
    void ToggleMultiInstance();
    void MinimiseToTray();
    void RestoreFromTray();
    void PopUpMainWindow();
    void ConfirmExit();
    void ExitProgram();  // ends the process through the front end

    // --- chat_pane.cpp, mentions.cpp, layout.cpp ----------------------------------
    void AppendChatLine(std::string_view line);
    // The same, with parts of the line drawn in colours of their own.
    void AppendChatLine(std::string_view line, const std::vector<ColouredTextSpan>& spans);
    // InputPane takes the focus unless the user works elsewhere.
    void FocusInputPaneIfFree();
    void LayoutMainWindow(int clientWidth, int clientHeight);

    // --- hot_keys.cpp, editing.cpp, splitter_drag.cpp -----------------------
    void ShowHotKeys();
    // F6 and Shift+F6 (focus_order.cpp).
    void FocusNextControl();
    void FocusPreviousControl();
    // F3 opens the Find dialog, and while it is open finds the next match;
    // Shift+F3 finds the one before (find.cpp).
    void FindNextOrOpenFind();
    void FindPrevious();
    void ClearChat();
    void InsertLineBreak();
    // PopupMenu at the pointer, for a right-button press only.
    void ShowPopupMenu(MouseEvent raisedBy);
    // PopupMenu at the caret of the pane being edited.
    void ShowPopupMenuAtCaret();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditDelete();
    void EditSelectAll();
    // Binds the record to the bar and makes the bar its thickness.
    void InitSplitter(Control bar, const SplitterSpec& record);
    // A button pressed on the bar starts a drag that follows the pointer.
    void DragSplitter(Control bar);
    void EndSplitterDrag();

    // --- connect.cpp, incoming.cpp, login.cpp, sending.cpp, away.cpp -----------
    // The link's state decides, as ConnectButton's caption shows it.
    void ConnectOrDisconnect();
    void Login();
    void StepPollDelay();
    void SendClick();
    void ListUsers();
    void RecoverLastLine();
    void ResendLastLine();
    void TogglePolling();
    void CycleAwayMessage();
    void SendAwayMessage();
    void AwayFlashClick();
    void ToggleAwayWindow();
    void HideAwayWindow();
    void ClearAwayHistory();
    void HideHotKeysWindow();

    // --- chat_log.cpp, settings.cpp, preferences.cpp, outside_actions.cpp ------
    void ToggleAutoRecord();
    void DisplayChatLog();
    void DumpLog();
    void ErrorNotice(std::string_view message);
    void LoadSettings();
    void ApplyAppearance(bool settingsLoaded);
    // The chat font, the text colour and ChatPane's background on one pane,
    // emptied, its caret at the end.
    void StylePane(Control pane);
    void SaveSettings();
    void SelectBgColor();
    void SelectFont();
    void ToggleUsersFont();
    void ToggleTimeStamp();
    void TogglePopUp();
    void ToggleSound();
    void ToggleOnTop();
    void RunUpgrade();

    // --- outside_commands.cpp, print_chat.cpp -----------------------------------
    void ShowCommandsPage();
    void ShowHelpPage();
    // A link clicked in ChatPane, as the positions of OnLinkClick.
    void OpenChatLink(long first, long end);
    void SearchSelection();
    void SaveScratch();
    void RunVoip1();
    void RunVoip2();
    void ResolveUserIp();
    void ShowAbout();
    void PrintChat();

    // --- EventSink (events.cpp, tray.cpp, splitter_drag.cpp, hot_keys.cpp,
    // connect.cpp) ------------------------------------------------------------
    void OnClick(Control c) override;
    bool OnKeyDown(Control c, Key key, Modifiers held) override;
    void OnKeyUp(Control c, Key key, Modifiers held) override;
    void OnClose(Control form) override;
    void OnSize(Control form, int clientWidth, int clientHeight) override;
    void OnDpiChanged(Control form, int dpi, const Rect& suggested) override;
    void OnMinimised() override;
    void OnTrayMessage(MouseEvent mouse) override;
    void OnMainWindowFocus() override;
    void OnMenuItem(MenuItem item) override;
    void OnSessionEnd() override;
    void OnMouse(Control c, MouseEvent mouse) override;
    void OnLinkClick(Control pane, long first, long end) override;
    void OnPointerMove(Control c) override;
    void OnPointerReleased(Control c) override;
    bool OnMenuCharacter(char character) override;
    void OnFindNext(const FindRequest& request) override;
    void OnFindDialogClosed() override;
    void OnTextChanged(Control c, const std::string& text) override;

private:
    // --- SessionEvents (connect.cpp, incoming.cpp, login.cpp) -------------------
    void OnAddressResolved(const std::string& address) override;
    void OnConnectStep(const ConnectStep& step) override;
    void OnLinkEnded(const LinkEnding& ending) override;
    void OnBlockArrived(const Arrival& arrival) override;
    void OnLoggedInAgain() override;
    void OnKeepAliveSent(bool sent) override;
    void OnLogonTimedOut() override;
    void OnNotice(const std::string& line) override;
    void OnStatus(const std::string& text) override;
    bool AskToTrust(const std::string& question) override;

    // The status clock, while the link is open.
    void ShowClock();
    // UsersPane filled again with the list due, if any; emptied, and no list
    // due any more.
    void ShowUsersList();
    void EmptyUsersPane();
    // A box of the connection settings as the program sets it.
    void SetConnectionBox(Control box, std::string_view text);
    // AutoRecord, for the settings file and the session's recording.
    void SetAutoRecord(Flag on);

    // Who put the line in InputPane that goes out.
    enum class LineFrom { User, Client };
    // SendClick for a line of either.
    void SendLine(LineFrom from);
    // Takes the line in InputPane and sends it; a line of the user's goes
    // into the history.
    void SendInputLine(LineFrom from);
    // Up (-1) or Down (1) in InputPane on its first or last line brings back
    // a line of the history; false when the pane is to move its caret.
    bool WalkHistory(int step);
    // The focus goes round the controls forward (1) or back (-1).
    void MoveFocus(int step);
    void ShowFindDialog();
    // Selects the next match of the text to find, down or up, and scrolls it
    // into view; past the end (or the top) the search goes on from the other.
    void FindInChat(bool down);
    // What follows a line sent from InputPane (or the login): a line in
    // ChatPane when it did not go out, and InputPane emptied for the next.
    void AfterSend(bool sent);
    // SendButton stays disabled for half a second after a send.
    void HoldSendButton();
    // Draws the user's own lines and the lines that name the user apart, and
    // asks for the user's attention to a mention while the client is not in
    // front.
    std::vector<ColouredTextSpan> MarkLines(const Arrival& arrival, std::size_t stampLength);

    // Runs the command the trigger is bound to, if any.
    void Run(const Trigger& trigger);
    // Gives the control the font at the DPI of its form, and again whenever
    // that DPI changes.
    void SetFont(Control c, const FontSpec& font);
    // Takes the geometry the settings file keeps from the windows as they are.
    void RecordGeometry();
    // The pane the editing commands act on: ChatPane when it has the focus.
    Control EditTarget();
    // The bar follows the pointer of the running drag.
    void FollowSplitterDrag();
    // The record of the bar between ChatPane and InputPane.
    SplitterSpec MainSplitterSpec();
    // How far the user has moved the split from where the layout rules put it,
    // taken from InputPane's place in a client area ch high.
    int SplitOffsetNow(int ch);
    // Sets the lower limit of the bar's range for a client area ch high and
    // moves the user's split into that range.
    void KeepSplitInRange(int ch);
    // Lays the split out again from InputPane's place, as the settings left it.
    void RestoreSplit();
    // Enables and disables the chat controls as the row asks.
    void SetChatControls(const ChatControlsRow& row);
    // SendButton as the link's changes ask, also during a send's hold.
    void EnableSendButton(bool enabled);
    // The half second after a send is over: SendButton reads "Send" and
    // takes the state asked for meanwhile.
    void EndSendHold();
    bool SendIsHeld() const;
    // UpgradeButton and the boxes of the address, port and ID.
    void EnableConnectionSettings(bool enabled);
    // Reads quippet.cfg when it is there.
    void LoadClientOptions();
    // Starts the voice program of that name in ProgramFolder.
    void RunVoip(std::string_view program);
    // Writes the IP lines and the call-sign link for a user of the users list.
    void WriteUserLinks(const UsersLine& user, std::string_view hostName);

    // Every place and size inside a form in 96-DPI figures.
    ScaledForms forms_;
    Controls& controls_;
    Panes& panes_;
    Pointer& pointer_;
    Menus& menus_;
    Tray& tray_;
    Dialogs& dialogs_;
    Shell& shell_;
    Files& files_;
    Scheduler& scheduler_;
    const CodePage& codePage_;
    ChatSession session_;
    Timer sendHold_;
    Timer clock_;
    bool sendButtonAfterHold_ = true;
    std::string programFolder_;
    ChatState state_;
    ClientOptions options_ = DefaultClientOptions();
    Flag inTray_ = 0;
    std::int32_t ctrlDownCount_ = 0;
    // The keys that went down with Alt held (AltGr types with Ctrl and Alt):
    // their release runs no Ctrl command.
    std::set<Key> typedWithAlt_;
    // The geometry LayoutMainWindow recorded for the settings file.
    struct RecordedGeometry {
        Rect mainWindow;  // outer, screen coordinates
        int chatPaneHeight = 0;
        int chatPaneWidth = 0;
        int inputPaneTop = 0;
        int inputPaneWidth = 0;
    } geometry_;
    // Each splitter bar's record.
    std::map<Control, SplitterSpec> splitterSpecs_;
    // The drag in progress: the bar, its range, where its edge and the
    // pointer were at the press, in figures.
    struct SplitterDrag {
        Control bar;
        SplitRange range;
        int barAtPress;
        int pressedAt;
    };
    std::optional<SplitterDrag> splitterDrag_;
    int splitOffset_ = 0;
    std::string savedFaceName_;
    InputHistory history_;
    FindRequest find_;
    bool findDialogOpen_ = false;
    // The font each control was given, in figures.
    std::map<Control, FontSpec> givenFonts_;
    // The characters of the log Ctrl+J put into ChatPane, while it is there,
    // and the pane's length after the last line that came beside it.
    std::size_t logShare_ = 0;
    std::size_t lengthWithLogShare_ = 0;
    // The newest users list, until a task of its own shows it.
    std::optional<std::string> usersListDue_;
};

}  // namespace quippet
