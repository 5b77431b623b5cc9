// What the server answered to a login, read from the blocks that follow it.
// Only the first block after the login can refuse it (a refusal, or the
// server closing the connection, as for a banned address), and only from its
// first byte on: the server relays every user's line behind "<" or "[", so no text
// another user types can refuse a login, and nothing refuses one that the
// server has announced.
#pragma once

#include <string>
#include <string_view>

namespace quippet {

enum class LoginOutcome {
    NotLoggedIn,  // no login went out, or the server has not announced it
    LoggedIn,     // the server announced it: "<ID> just Logged In!"
    IdTaken,      // refused: another connection holds the ID
    Refused,      // refused for another reason
};

class LoginAnswer {
public:
    // A login went out under `id`; what came before it answers nothing.
    void Sent(std::string_view id);
    // One received block, in the order received.
    void Read(std::string_view block);
    LoginOutcome Outcome() const { return outcome_; }

private:
    std::string announcement_;  // empty: no login went out
    bool answered_ = false;     // a block has come since the login
    LoginOutcome outcome_ = LoginOutcome::NotLoggedIn;
};

}  // namespace quippet
