/*
 * Learns and tests IR keys through the module in a bay and turns the router's answers into display
 * texts. Calls that return an error number treat 0 as success and put any other number in the
 * text, while the code upload is judged by the text it returns.
 */
#include "flows/IRLearning.h"

#include "base/TextCase.h"

namespace kel {

std::string LearnFailedText(int error) {
  return "Could not read IR key, try again.(" + std::to_string(error) + ")";
}

std::string LearnedKeySendFailedText(int error) {
  return "Error transmitting key. Error code: (" + std::to_string(error) + ")";
}

std::string KeySendFailedText(int error) {
  return "The key could not be transmitted. Error code (" + std::to_string(error) + ")";
}

TLearnResult LearnKeyIntoModule(TRouterInterface& router, int maxLearnedKeyID, int bay) {
  TLearnResult result;
  // The next free number: a highest ID of 41 gives 42. It is sent as 16 bits, so it must not
  // exceed 65535. NewID is filled in even when learning fails, so check Learned before using it.
  result.NewID = maxLearnedKeyID + 1;
  const int error = router.Bays().StartLearnKey(static_cast<uint16_t>(result.NewID), bay);
  if (error != 0) {
    result.Status = kLearnError;
    result.Memo = LearnFailedText(error);
    return result;
  }
  result.Learned = true;
  result.Status = kLearnSaved;
  return result;
}

TLearnResult LearnKeyCode(TRouterInterface& router, int bay) {
  TLearnResult result;
  const std::string code = router.Bays().ReadLearnedKeyUpload(bay);
  // An upload has no error number: an empty answer or one containing "error" in any letter case is
  // the failure. Otherwise the text is the code itself.
  if (code.empty() || AsciiUpperText(code).find("ERROR") != std::string::npos) {
    result.Status = kLearnError;
    result.Memo = kLearnUploadFailed;
    return result;
  }
  result.Status = kLearnDecoded;
  result.Memo = code;
  return result;
}

std::string TestLearnedKey(TRouterInterface& router, int id, int bay) {
  const int error = router.Bays().SendIRKey(static_cast<uint16_t>(id), bay);
  return error == 0 ? kLearnedKeySent : LearnedKeySendFailedText(error);
}

std::string TestKey(TRouterInterface& router, const TIRCodeLibrary& library,
                    const TKeyListItem& item, const std::string& typeCode,
                    const std::string& deviceCode, int bay) {
  int error = 0;
  if (item.Learned)
    error = router.Bays().SendIRKey(static_cast<uint16_t>(item.Learned->ID), bay);
  else if (item.KeyIndex >= 0 && item.KeyIndex < library.KeyCodeCount())
    error = router.Bays().SendIRCode(typeCode, deviceCode, bay,
                                     library.KeyCodes[item.KeyIndex].KeyCode);
  else
    return {};
  return error == 0 ? std::string() : KeySendFailedText(error);
}

}  // namespace kel
