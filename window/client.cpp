#include "window/client.h"

namespace quippet {

Client::Client(FrontEnd frontEnd)
    : widgets_(frontEnd.widgets),
      shell_(frontEnd.shell),
      files_(frontEnd.files),
      scheduler_(frontEnd.scheduler),
      session_(scheduler_, frontEnd.network, files_, *this) {
    sendHold_.interval = 500;
    sendHold_.handler = [this] { EndSendHold(); };
    clock_.interval = 1000;
    clock_.handler = [this] { ShowClock(); };
    widgets_.SetEventSink(this);
}

}  // namespace quippet
