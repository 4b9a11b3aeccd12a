// Version queries and identification.
#include "router/RouterInterface.h"

namespace kel {

std::string TRouterInterface::ReadRouterVersion() {
  BeginCommand(pcRouterVersion);
  SendCommand("~V\r");
  WaitForReply(pcRouterVersion, -1);
  return ReplyText();
}

std::string TRouterInterface::ReadCommVersion() {
  BeginCommand(pcCommVersion);
  SendCommand("~FV\r");
  WaitForReply(pcCommVersion, -1);
  return ReplyText();
}

}  // namespace kel
