#include "CliSession.h"

#include "model/CustomEQ.h"

namespace kel {

TCliSession::TCliSession(TCliLine& line, TCliConsole& console, const TCliGlobalOptions& options,
                         const std::string& dataFolder)
    : FLine(line), FConsole(console), FPrompts(console), FNoUpgrade(options.NoUpgrade) {
  State.ProgramFolder = dataFolder;
  Model.CreateDefaultModel();
}

void TCliSession::Connect(TUpgradeUse use) {
  TConnectHooks hooks;
  hooks.SetCharDelay = [this](int ms) { FLine.SetCharDelay(ms); };
  // Nobody is there to answer the question: kelcfg says so and goes on.
  hooks.ContinueWithoutComm = [this] {
    FConsole.Warning(std::string("[") + kCommunicationFailureCaption + "] " +
                     kCommunicationFailure);
    FConsole.Warning("going on without the communications processor");
    return true;
  };
  hooks.Upgrade = [this, use](const TConnection& connection) {
    const TUpgradeStep& step = connection.Upgrade;
    if (use == TUpgradeUse::Refuse) {
      throw ECliFailure(step.Message + "\nkelcfg: the router needs step " +
                        std::to_string(step.Step) + " of the forced firmware upgrade: load " +
                        State.ProgramFile(step.FileName) +
                        " with 'kelcfg firmware router', or give --no-upgrade to go on.");
    }
    FConsole.Warning(step.Message);
    ApplyUpgradeMarkers(step, State);
    return true;
  };
  TFlowEvents events;
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  const TConnection connection =
      ConnectToRouter(Router(), TConnectOptions{false, FNoUpgrade}, hooks, events);
  RouterVersion = connection.RouterVersion;
  CommVersion = connection.CommVersion;
  Upgrade = connection.Upgrade;
  // A dead line, not a silent router: say so rather than blame the router.
  if (Router().LineIsLost()) throw ECliFailure(Router().LostLineText());
  if (connection.Outcome == TConnectOutcome::NoResponse) throw ECliFailure(kNoResponse);
  if (connection.Outcome == TConnectOutcome::Garbled)
    throw ECliFailure(GarbledVersionMessage(connection.GarbledReply));
}

void TCliSession::ReadSystem(bool noSuck) {
  TFlowEvents events;
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  const TFlowResult read =
      ReadConnectedSystem(Router(), Model, RouterVersion, noSuck, FPrompts, events);
  if (!read.Ok && Router().LineIsLost()) throw ECliFailure(Router().LostLineText());
  if (!read.Ok) throw ECliFailure(read.Message);
}

void TCliSession::LoadCustomEQList() {
  try {
    kel::LoadCustomEQList(State.ProgramFile("CUSTOMEQ.TXT"), State.CustomEQList);
  } catch (const std::exception& e) {
    FConsole.Warning(std::string(e.what()) +
                     " Custom EQ choices of the router cannot be recognised.");
  }
}

}  // namespace kel
