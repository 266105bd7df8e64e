// The "ColorPicker" server "Default": the system colour dialog, titled with the caller's prompt.
// The record's source colour (in its source mode) is shown first; the accepted colour is written
// into the record's result components in its target mode.
#include <windows.h>
#include <commdlg.h>

#include "host/pluginApi.h"

namespace {

// The dialog's sixteen custom colours live as long as the library stays loaded.
COLORREF customColors[16];

uint32_t convert(const HostBlock* block, ColorRecord* record) {
  if (!block || !block->colorSuite || !block->colorSuite->colorConvert) return 0;
  return block->colorSuite->colorConvert(record);
}

UINT_PTR CALLBACK pickerHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const CHOOSECOLORA* choose = reinterpret_cast<const CHOOSECOLORA*>(lParam);
    const char* prompt = choose ? reinterpret_cast<const char*>(choose->lCustData) : nullptr;
    if (prompt && prompt[0]) SetWindowTextA(dialog, prompt);
  }
  return 0;
}

uint32_t pick(ColorPickRequest* request) {
  if (!request || !request->record) return serverResultBadParameters;
  ColorRecord* record = request->record;
  const HostBlock* block = request->hostBlock;
  const char* prompt = request->options ? *static_cast<const char* const*>(request->options) : nullptr;

  ColorRecord shown = {record->sourceMode, 8, 0, 0, {record->source[0], record->source[1], record->source[2], record->source[3]},
                       {0, 0, 0, 0}};
  if (!convert(block, &shown)) shown.result[0] = shown.result[1] = shown.result[2] = 0;

  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = block ? static_cast<HWND>(block->parentWindow) : nullptr;
  choose.rgbResult = RGB(shown.result[0] & 255, shown.result[1] & 255, shown.result[2] & 255);
  choose.lpCustColors = customColors;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK;
  choose.lCustData = reinterpret_cast<LPARAM>(prompt);
  choose.lpfnHook = pickerHook;
  if (!ChooseColorA(&choose)) return serverResultOk;

  ColorRecord chosen = {8, record->targetMode, 0, 0,
                        {GetRValue(choose.rgbResult), GetGValue(choose.rgbResult), GetBValue(choose.rgbResult), 0},
                        {record->result[0], record->result[1], record->result[2], record->result[3]}};
  // A target mode the converter does not serve cannot take the colour: nothing is accepted.
  if (!convert(block, &chosen)) return serverResultOk;
  for (int i = 0; i < 4; i++) record->result[i] = chosen.result[i];
  record->resultMode = record->resultMode2 = record->targetMode;
  request->accepted = 1;
  return serverResultOk;
}

uint32_t PLUGIN_CALL serverEntry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  if (message == colorPickerMessagePick) return pick(static_cast<ColorPickRequest*>(param));
  return serverResultOk;
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "ColorPicker" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) { return index == 0 ? "Default" : nullptr; }

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? serverEntry : nullptr;
}
}
