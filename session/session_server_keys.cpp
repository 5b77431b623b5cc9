// The check of a TLS server's key: against the pin quippet.cfg configures and
// the ones the user trusted before, or by the user at the server's first
// connection; and the lines that tell the user what became of it.
#include <optional>
#include <string>
#include <vector>

#include "records/client_options.h"
#include "records/server_pins.h"
#include "session/chat_session.h"

namespace quippet {

namespace {

// Settles whether a connection may go on with the key its server showed. Accept gathers the
// configured pin and the remembered ones for that server, and CheckServerKey compares the key with
// them. A key that fails its pins is refused with the text of NotPinnedText; an unknown one is put
// to the user through TrustQuestion. A yes leads to Remember, whose appended line a later Accept
// reads back as a pin.
std::string TrustQuestion(const std::string& server, const std::string& pin) {
    return "The server " + server + " is new to quippet. Its key is\r\n\r\n" + pin +
           "\r\n\r\nIs that the key its operator gave you? Yes trusts it from now on (" +
           std::string(kServerPinsFile) + " keeps it); No closes the connection.";
}

// Names every pin the key failed, and what to change if the server's key
// changed on purpose.
std::string NotPinnedText(const std::string& server, const std::string& pin,
                          const std::string& configuredPin,
                          const std::vector<const RememberedPin*>& remembered) {
    std::string text = "The key of the server " + server +
                       " is not the pinned one - the connection is closed, nothing was sent!" +
                       "\r\nIts key:    " + pin;
    std::string mend;
    for (const RememberedPin* line : remembered) {
        const std::string where =
            "line " + std::to_string(line->line) + " of " + std::string(kServerPinsFile);
        text += "\r\nPinned key: " + line->pin + " (" + where + ")";
        mend += (mend.empty() ? "remove " : " and ") + where;
    }
    const std::string setting =
        std::string(kServerKeyPinName) + " in " + std::string(kClientOptionsFile);
    // Without a configured pin the sentence counts on at least one remembered line, since this
    // ending starts with "and".
    if (configuredPin.empty()) {
        mend += " and connect again";
    } else {
        text += "\r\nPinned key: " + configuredPin + " (" + setting + ")";
        mend += (mend.empty() ? "set " : " and set ") + setting +
                " to its new key, then start quippet again";
    }
    return text + "\r\nIf its key changed on purpose, " + mend + ".";
}

}  // namespace

bool ChatSession::Accept(const std::string& address, std::uint16_t port, const ServerKey& key) {
    // Cleared first, so that no refusal below leaves the key of an earlier connection standing.
    acceptedKey_.reset();
    const std::string server = ServerName(address, port);
    // Stays empty when there is no file, which Remember tells apart from a file that exists but
    // holds nothing.
    std::optional<std::string> pinsText;
    if (files_.FileExists(pinsPath_)) {
        pinsText = files_.ReadFile(pinsPath_);
        if (!pinsText) {
            // A key unchecked is a key refused.
            events_.OnNotice("Error! " + std::string(kServerPinsFile) +
                             " could not be read - the key of the server " + server +
                             " cannot be checked, the connection is closed");
            return false;
        }
    }
    const RememberedPins file = ParseRememberedPins(pinsText.value_or(""));
    // Errors in the file are only reported; the check goes on with the pins PinsOf finds.
    for (const std::string& line : SettingsErrorLines(kServerPinsFile, file.errors)) {
        events_.OnNotice(line);
    }
    const std::vector<const RememberedPin*> remembered = PinsOf(file, server);
    std::vector<std::string> pins;
    // An empty configuredPin_ means that none is set, so it must not count as a pin.
    if (!configuredPin_.empty()) {
        pins.push_back(configuredPin_);
    }
    for (const RememberedPin* line : remembered) {
        pins.push_back(line->pin);
    }

    switch (CheckServerKey(key.pin, pins)) {
        case KeyCheck::Pinned:
            break;
        case KeyCheck::NotPinned:
            events_.OnNotice(NotPinnedText(server, key.pin, configuredPin_, remembered));
            return false;
        case KeyCheck::Unknown:
            if (!events_.AskToTrust(TrustQuestion(server, key.pin))) {
                events_.OnNotice("The key of the server " + server +
                                 " was not trusted - the connection is closed, nothing was sent");
                return false;
            }
            // A failed write does not undo the user's yes: Remember only reports it and the key is
            // still accepted.
            Remember(server, key.pin, pinsText);
            break;
    }
    acceptedKey_ = key;
    return true;
}

void ChatSession::Remember(const std::string& server, const std::string& pin,
                           const std::optional<std::string>& pinsText) {
    std::string lines;
    // A new file starts with the header. A text ending in "abc" without a line break first gets
    // one, or the new pin would join that line; an existing empty file needs neither.
    if (!pinsText) {
        lines = RememberedPinsHeader();
    } else if (!pinsText->empty() && !pinsText->ends_with('\n')) {
        lines = "\r\n";  // the user's last line, left without its end
    }
    lines += RememberedPinLine(server, pin);
    if (!files_.AppendFile(pinsPath_, lines)) {
        events_.OnNotice("Error! " + std::string(kServerPinsFile) +
                         " cannot be written - the key of the server " + server +
                         " is trusted for this connection only");
    }
}

}  // namespace quippet
