// The client's own settings file "quippet.cfg" beside the programs, in
// "Name = value" lines: the web addresses the outside actions open or write,
// the bound of the chat panes, the reconnect after a drop, how a line that
// names the user stands out, whether every text goes out as UTF-8, and the
// TLS link with the server's pinned key. A setting the file leaves out keeps
// its built-in default.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_value_lines.h"
#include "platform/colour.h"
#include "records/text_bound.h"

namespace quippet {

inline constexpr std::string_view kClientOptionsFile = "quippet.cfg";

// Dark blue, which reads well on the panes' pale yellow.
inline constexpr Colour kDefaultMentionColour = Rgb(0, 0, 160);
// A muted grey-blue, apart from the others' dark red and from the mentions.
inline constexpr Colour kDefaultOwnLineColour = Rgb(80, 96, 128);

struct ClientOptions {
    // Scheme and host, without a trailing slash.
    std::string helpServerAddress;
    std::string searchServiceAddress;
    std::string ipTracerAddress;
    std::string callSignLookupAddress;
    // The most characters ChatPane, the away history and the text held while
    // polling is suspended each keep.
    std::size_t chatPaneLimit = kDefaultTextBound;
    // Connect and log in again by itself after the server dropped the link.
    bool autoReconnect = true;
    // A line of another user that names the user is drawn in this colour;
    // while the client is not in front it asks for attention.
    Colour mentionColour = kDefaultMentionColour;
    bool flashOnMention = true;
    // The user's own lines, as the server sends them back, are drawn in this
    // colour.
    Colour ownLineColour = kDefaultOwnLineColour;
    // Every text goes out as UTF-8, also one that fits the code page.
    bool sendUtf8 = false;
    // The connection to IpBox and PortBox is a TLS one.
    bool useTls = false;
    // The pin of the key the server must show, as its operator handed it out
    // ("sha256//..."); empty when none is configured.
    std::string serverKeyPin;
};

inline constexpr std::string_view kChatPaneLimitName = "ChatPaneLimit";
// More than one block with its time stamp; less than the pane's own limit.
inline constexpr std::size_t kSmallestChatPaneLimit = 10'000;
inline constexpr std::size_t kLargestChatPaneLimit = 100'000'000;
inline constexpr std::string_view kAutoReconnectName = "AutoReconnect";
inline constexpr std::string_view kMentionColourName = "MentionColour";
inline constexpr std::string_view kOwnLineColourName = "OwnLineColour";
inline constexpr std::string_view kFlashOnMentionName = "FlashOnMention";
inline constexpr std::string_view kSendUtf8Name = "SendUtf8";
inline constexpr std::string_view kUseTlsName = "UseTls";
inline constexpr std::string_view kServerKeyPinName = "ServerKeyPin";

// One setting of the file: its name, where its value goes, its default.
struct ClientOption {
    std::string_view name;
    std::string ClientOptions::*value;
    std::string_view builtIn;
};

std::span<const ClientOption> ClientOptionTable();

// Every setting at its built-in default.
ClientOptions DefaultClientOptions();

struct ClientOptionsRead {
    ClientOptions options;
    std::vector<SettingsError> errors;  // the lines ignored, in the file's order
};

// Reads the file's text over the defaults. An address must be an http or
// https address without blanks, quotes or control characters; ChatPaneLimit a
// whole number of characters from kSmallestChatPaneLimit to
// kLargestChatPaneLimit; AutoReconnect, FlashOnMention, SendUtf8 and UseTls
// 0 (off) or 1 (on); MentionColour and OwnLineColour "#RRGGBB"; ServerKeyPin a
// key pin. A line that is none of these is ignored and reported: the others
// still count.
ClientOptionsRead ParseClientOptions(std::string_view text);

// The most lines ignored that ChatPane names one by one; one more line counts
// the rest.
inline constexpr std::size_t kReportedOptionErrors = 5;

// What ChatPane says of the lines of the client's file `fileName` (quippet.cfg,
// the remembered keys) that were ignored: "Error! quippet.cfg line N: why -
// the line is ignored", each.
std::vector<std::string> SettingsErrorLines(std::string_view fileName,
                                            const std::vector<SettingsError>& errors);

}  // namespace quippet
