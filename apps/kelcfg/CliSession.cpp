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
  TRouterInterface& router = Router();
  FLine.SetCharDelay(kFirstCharDelay);
  for (int i = 0; i < kVersionTries && RouterVersion.empty(); ++i)
    RouterVersion = router.ReadRouterVersion();
  if (RouterVersion.empty()) throw ECliFailure(kNoResponse);

  FConsole.Status("Retrieving communication processor status.");
  CommVersion = CommVersionOrUnknown(router.ReadCommVersion());
  if (CommunicationFailure(RouterVersion, CommVersion)) {
    FConsole.Warning(std::string("[") + kCommunicationFailureCaption + "] " +
                     kCommunicationFailure);
    FConsole.Warning("going on without the communications processor");
  }

  if (!FNoUpgrade) Upgrade = ForcedUpgradeStep(RouterVersion, CommVersion);
  if (Upgrade.Step != 0) {
    if (use == TUpgradeUse::Refuse) {
      throw ECliFailure(Upgrade.Message + "\nkelcfg: the router needs step " +
                        std::to_string(Upgrade.Step) + " of the forced firmware upgrade: load " +
                        State.ProgramFile(Upgrade.FileName) +
                        " with 'kelcfg firmware router', or give --no-upgrade to go on.");
    }
    FConsole.Warning(Upgrade.Message);
    if (Upgrade.SetsPart1) State.LegacyLayoutPart1 = Upgrade.Part1Value;
    if (Upgrade.SetsPart2) State.LegacyLayoutPart2 = Upgrade.Part2Value;
  }

  router.NewRouterExperience = IsVersion2Router(RouterVersion);
  if (router.NewRouterExperience) FLine.SetCharDelay(kVersion2CharDelay);
}

void TCliSession::ReadSystem(bool noSuck) {
  TSystemReadEvents events;
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  ReadConnectedSystem(Router(), Model, RouterVersion, noSuck, FPrompts, events);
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
