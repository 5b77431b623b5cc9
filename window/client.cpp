#include "window/client.h"

namespace quippet {

Client::Client(FrontEnd frontEnd)
    : forms_(frontEnd.forms),
      controls_(frontEnd.controls),
      panes_(frontEnd.panes),
      pointer_(frontEnd.pointer),
      menus_(frontEnd.menus),
      tray_(frontEnd.tray),
      dialogs_(frontEnd.dialogs),
      shell_(frontEnd.shell),
      files_(frontEnd.files),
      scheduler_(frontEnd.scheduler),
      codePage_(frontEnd.codePage),
      session_(scheduler_, frontEnd.network, frontEnd.tls, files_, codePage_, *this) {
    sendHold_.interval = 500;
    sendHold_.handler = [this] { EndSendHold(); };
    clock_.interval = 1000;
    clock_.handler = [this] { ShowClock(); };
    forms_.SetEventSink(this);
}

}  // namespace quippet
