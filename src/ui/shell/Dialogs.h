// Every dialog of the program, created once with the main window as their parent (which deletes
// them with itself), in the order of the program's dialog table:
//   TForm1, TForm2, TfrmConnectChoices, TfrmControllerConfig, TfrmFlash, TfrmMonitor,
//   TfrmSelectPort, TfrmSourceList, TfrmFlashVOK, TfrmStatusMessageLog, TfrmLoadVOKData,
//   TfrmFlashVOKData, TfrmLoadRouterFirmware, TfrmAdvanced, TfrmLoadRouterData,
//   TfrmControllerAdvanced, TfrmIRTest, TfrmIRMain, TfrmIRDesign, TfrmNewIRCommand,
//   TfrmLoadRAXData, TfrmLoadRAXFirmware, TfrmIRScripts, TfrmIRLearnKey, TfrmVOKPreview,
//   TfrmIconErrors, TfrmLoadXilinxFirmware, TfrmReadRAXData, TfrmSelectScriptKey,
//   TfrmExecutingScript, TfrmRAXSelectDataSource, TfrmEnterScriptSerialCommand, TfrmFlashRAXVOK,
//   TfrmShowConfigSummary, TfrmCustomEQ, TfrmCustomEQList, TfrmIRModulation, TfrmPGX11, TfrmBLX3,
//   TfrmVolumeTable, TfrmVokState, TfrmFlashWarning, TfrmFirmwareWarning.
// A new dialog gets its member here and its creation in TDialogs' constructor at its place in
// that order. Dialogs the table does not list come after it: the backups list, the review before
// a write, About, the user manual, the hand-over pack and the Sites window.
#pragma once

class QWidget;

namespace kel {

class TAppState;
class TIRSystem;
class TUserPrompts;
class TForm2;
class TfrmAbout;
class TfrmAdvanced;
class TfrmBackups;
class TfrmHandoverPack;
class TfrmSites;
class TfrmReviewChanges;
class TfrmConnectChoices;
class TfrmControllerAdvanced;
class TfrmControllerConfig;
class TfrmCustomEQ;
class TfrmCustomEQList;
class TfrmFirmwareWarning;
class TfrmFlash;
class TfrmFlashVOK;
class TfrmFlashVOKData;
class TfrmFlashRAXVOK;
class TfrmFlashWarning;
class TfrmBLX3;
class TfrmIRDesign;
class TfrmIRLearnKey;
class TfrmIRMain;
class TfrmIRScripts;
class TfrmIRModulation;
class TfrmIRTest;
class TfrmIconErrors;
class TfrmEnterScriptSerialCommand;
class TfrmExecutingScript;
class TfrmLoadRAXData;
class TfrmLoadRAXFirmware;
class TfrmLoadRouterData;
class TfrmLoadRouterFirmware;
class TfrmLoadVOKData;
class TfrmLoadXilinxFirmware;
class TfrmManual;
class TfrmMonitor;
class TfrmNewIRCommand;
class TfrmPGX11;
class TfrmRAXSelectDataSource;
class TfrmReadRAXData;
class TfrmSelectPort;
class TfrmSelectScriptKey;
class TfrmShowConfigSummary;
class TfrmSourceList;
class TfrmStatusMessageLog;
class TfrmVOKPreview;
class TfrmVokState;
class TfrmVolumeTable;

class TDialogs {
 public:
  // `ir` holds the IR device slots the IR windows edit; it outlives the dialogs.
  TDialogs(QWidget& owner, TUserPrompts& prompts, TAppState& state, TIRSystem& ir);
  TDialogs(const TDialogs&) = delete;
  TDialogs& operator=(const TDialogs&) = delete;

  TForm2* const Form2;
  TfrmConnectChoices* const frmConnectChoices;
  TfrmControllerConfig* const frmControllerConfig;
  TfrmFlash* const frmFlash;
  TfrmMonitor* const frmMonitor;
  TfrmSelectPort* const frmSelectPort;
  TfrmSourceList* const frmSourceList;
  TfrmFlashVOK* const frmFlashVOK;
  TfrmStatusMessageLog* const frmStatusMessageLog;
  TfrmLoadVOKData* const frmLoadVOKData;
  TfrmFlashVOKData* const frmFlashVOKData;
  TfrmLoadRouterFirmware* const frmLoadRouterFirmware;
  TfrmAdvanced* const frmAdvanced;
  TfrmLoadRouterData* const frmLoadRouterData;
  TfrmControllerAdvanced* const frmControllerAdvanced;
  TfrmIRTest* const frmIRTest;
  TfrmIRMain* const frmIRMain;
  TfrmIRDesign* const frmIRDesign;
  TfrmNewIRCommand* const frmNewIRCommand;
  TfrmLoadRAXData* const frmLoadRAXData;
  TfrmLoadRAXFirmware* const frmLoadRAXFirmware;
  TfrmIRScripts* const frmIRScripts;
  TfrmIRLearnKey* const frmIRLearnKey;
  TfrmVOKPreview* const frmVOKPreview;
  TfrmIconErrors* const frmIconErrors;
  TfrmLoadXilinxFirmware* const frmLoadXilinxFirmware;
  TfrmReadRAXData* const frmReadRAXData;
  TfrmSelectScriptKey* const frmSelectScriptKey;
  TfrmExecutingScript* const frmExecutingScript;
  TfrmRAXSelectDataSource* const frmRAXSelectDataSource;
  TfrmEnterScriptSerialCommand* const frmEnterScriptSerialCommand;
  TfrmFlashRAXVOK* const frmFlashRAXVOK;
  TfrmShowConfigSummary* const frmShowConfigSummary;
  TfrmCustomEQ* const frmCustomEQ;
  TfrmCustomEQList* const frmCustomEQList;
  TfrmIRModulation* const frmIRModulation;
  TfrmPGX11* const frmPGX11;
  TfrmBLX3* const frmBLX3;
  TfrmVolumeTable* const frmVolumeTable;
  TfrmVokState* const frmVokState;
  TfrmFlashWarning* const frmFlashWarning;
  TfrmFirmwareWarning* const frmFirmwareWarning;
  TfrmBackups* const frmBackups;
  TfrmReviewChanges* const frmReviewChanges;
  TfrmAbout* const frmAbout;
  TfrmManual* const frmManual;
  TfrmHandoverPack* const frmHandoverPack;
  TfrmSites* const frmSites;
};

}  // namespace kel
