/*
 * Tells whether the server took a login: Sent builds the announcement to wait for, and Read judges
 * each block against it until the outcome is settled, after which blocks are ignored until the
 * next Sent.
 */
#include "connection/login_answer.h"

#include "protocol/lines.h"
#include "protocol/phrases.h"

namespace quippet {

void LoginAnswer::Sent(std::string_view id) {
    announcement_ = protocol::JoinedText(id);
    answered_ = false;
    outcome_ = LoginOutcome::NotLoggedIn;
}

void LoginAnswer::Read(std::string_view block) {
    if (announcement_.empty() || outcome_ != LoginOutcome::NotLoggedIn) {
        return;
    }
    // Only the first block can refuse the login; a later one starting with "Refused: " is merely
    // searched for the announcement.
    if (!answered_ && (block.starts_with(protocol::kRefusalStart) ||
                       block.starts_with(protocol::kClosingStart))) {
        outcome_ = block.starts_with(protocol::kIdTakenRefusal) ? LoginOutcome::IdTaken
                                                                : LoginOutcome::Refused;
    } else if (block.find(announcement_) != std::string_view::npos) {
        outcome_ = LoginOutcome::LoggedIn;
    }
    answered_ = true;
}

}  // namespace quippet
