// Status, identification and live control: versions, connected controllers, status blocks,
// module identification, the FPGA start and the live audio routing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "router/RouterImage.h"
#include "router/RouterService.h"

namespace kel {

class TRouterStatus : public TRouterService {
 public:
  explicit TRouterStatus(TRouterChannel& channel) : TRouterService(channel) {}

  // Both wait out a late reply first when a request before them failed (kLateReplyWindowMs): a
  // late "HQ 1.0.3" would pass for the communications processor's version, a late ">V 1.0.5" for
  // the router's.
  std::string ReadRouterVersion();  // the whole reply line, empty after a time-out
  std::string ReadCommVersion();    // the version after ">V", empty after a time-out
  // Asks the module in Bay (1 = A .. 4 = D) who it is; empty TypeCode and Version when it is
  // silent (Name is then left as it was). A reply short of type, name and version is asked again
  // and believed once two in a row agree; replies that never agree are reported
  // (kIncompleteModuleId) and taken as silence. A reply names no bay: an answer that follows
  // another bay's time-out may be that bay's late reply, so the window is waited out and the bay
  // asked again, and only that answer counts.
  static constexpr const char* kIncompleteModuleId = "Incomplete module identification reply.";
  void IdentifyModule(int bay, std::string& typeCode, std::string& version, std::string& name);
  // Connected controllers. A version 2 router reports all eight; an older one the four main
  // controllers, and each connected one is asked for its sub-zone.
  TVOKS ReadConnectStatus();
  // The controller's 23-byte live status block (version 2 routers); 23 zeros on an older router
  // (nothing sent) or without a reply. A reply that is not 46 upper-case hexadecimal digits is
  // asked again (kStatusBlockAttempts in all), then reported as incomplete and read as zeros.
  // Decode with DecodeVOKState.
  static constexpr int kStatusBlockAttempts = 3;
  static constexpr const char* kIncompleteStatusBlock = "Incomplete VOK status block reply.";
  void ReadControllerStatusBlock(TVOKID id, std::array<uint8_t, kStatusBlockSize>& block);
  // Firmware number of the sub-zone controller of zone N (0..3 = A..D); 0 or -1: none.
  int ReadSubZoneVersion(int n);
  // Version text of a controller (empty when unknown). Older router, main controller: Number :=
  // the hardware code after the version in the reply (-1 when missing); a sub-zone without a
  // controller gives Number 1. Otherwise Number is left alone.
  void ReadControllerVersion(TVOKID id, int& number, std::string& text);
  int ReadControllerMode(TVOKID id);      // bytes the controller expects; -1 without a reply
  int ReadControllerChecksum(TVOKID id);  // the checksum register; -1 without a reply
  // Starts the FPGA's programming from the stored configuration and waits up to 30 s for it.
  bool ConfigureFPGA();
  void SelectDAP(TDAPID dap);  // no reply; fires OnSelectDAP
  // Each DAP's mode (mute before page before normal), then the remembered DAP again.
  void SendDAPModes();

  // Live audio routing. Each setter stores its value and tells the router at once:
  // sources A..C travel in the X source word, D and the page source in the Y source word,
  // the page and mute sets through SendDAPModes.
  TSourceCode SourceA() const { return FSourceA; }
  TSourceCode SourceB() const { return FSourceB; }
  TSourceCode SourceC() const { return FSourceC; }
  TSourceCode SourceD() const { return FSourceD; }
  TPageCode PageSource() const { return FPageSource; }
  TDAPS PageMode() const { return FPageMode; }
  TDAPS MuteMode() const { return FMuteMode; }
  TDAPID SelectedDAP() const { return FSelectedDAP; }
  void SetSourceA(TSourceCode source);
  void SetSourceB(TSourceCode source);
  void SetSourceC(TSourceCode source);
  void SetSourceD(TSourceCode source);
  void SetPageSource(TPageCode page);
  void SetPageMode(TDAPS daps);
  void SetMuteMode(TDAPS daps);

  TSelectDAPEvent OnSelectDAP;

 private:
  // Identification: the bay whose last request timed out (0: none), when, and on which line.
  // Only another bay's answer waits the window out (IdentifyModule), so empty bays cost no more
  // than their time-outs.
  int FModuleIdTimedOutBay = 0;
  TTiming::Clock::time_point FModuleIdTimedOutAt{};
  uint64_t FModuleIdTimedOutLine = 0;

  // Live-control state (GUI thread). The defaults are what the setters would leave at
  // construction, where nothing can be sent yet.
  void SendSourceWord(char letter, uint16_t word);
  TSourceCode FSourceA = TSourceCode::Input1A;
  TSourceCode FSourceB = TSourceCode::Input1A;
  TSourceCode FSourceC = TSourceCode::Input1A;
  TSourceCode FSourceD = TSourceCode::Input1A;
  TPageCode FPageSource = TPageCode::ExternalPage;
  TDAPS FPageMode;
  TDAPS FMuteMode;
  TDAPID FSelectedDAP = TDAPID::DAPA;
};

}  // namespace kel
