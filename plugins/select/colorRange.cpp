// The "Color Range" selector (class "ImageSelector"): asks for a tolerance, then selects inside the
// host's bounds every pixel whose channels all lie within the tolerance of the first colour and
// whose transparency is not 0.
#include <windows.h>

#include <stdint.h>

#include "host/pluginApi.h"

namespace {

// Bands of 128 rows bound the memory by the width of the selection, not its height: 300 rows are
// done as 128, 128 and 44.
enum { idTolerance = 100, bandRows = 128 };

// Set by the dialog on OK and read by within() for each sample, so a cancelled dialog leaves the
// earlier value for the next run.
uint32_t tolerance = 32;  // the last one asked for, while the library stays loaded

// Appends a string as the 16-bit characters a dialog template holds.
WORD* putText(WORD* at, const char* text) {
  while (*text) *at++ = WORD((unsigned char)*text++);
  *at++ = 0;
  // Points past the terminator, where the next part of the template goes. Each byte became one
  // character without sign extension, so no code page is applied.
  return at;
}

// Rounds up to a multiple of 4: an address ending in 2 becomes 4, one ending in 4 stays.
WORD* alignDword(WORD* at) { return reinterpret_cast<WORD*>((reinterpret_cast<ULONG_PTR>(at) + 3) & ~ULONG_PTR(3)); }

WORD* putItem(WORD* at, DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const char* text) {
  // The system expects each item on a 4-byte boundary, and the texts before it may end halfway to
  // one.
  at = alignDword(at);
  DLGITEMTEMPLATE* item = reinterpret_cast<DLGITEMTEMPLATE*>(at);
  item->style = style | WS_CHILD | WS_VISIBLE;
  item->dwExtendedStyle = 0;
  item->x = x;
  item->y = y;
  item->cx = cx;
  item->cy = cy;
  item->id = id;
  // The class, text and creation data follow the fixed part directly. The word 0xFFFF announces
  // that a predefined class number comes next instead of a class name.
  at = reinterpret_cast<WORD*>(item + 1);
  *at++ = 0xFFFF;
  *at++ = kind;  // 0x80 button, 0x81 edit, 0x82 static
  at = putText(at, text);
  *at++ = 0;  // no creation data
  return at;
}

INT_PTR CALLBACK toleranceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemInt(dialog, idTolerance, tolerance, FALSE);
      // TRUE lets the system set the focus itself, to the first control with a tab stop, here the
      // edit field.
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        BOOL read = FALSE;
        const UINT value = GetDlgItemInt(dialog, idTolerance, &read, FALSE);
        // read stays FALSE for an empty field or a number too large to convert. The dialog then
        // remains open with tolerance unchanged; 0 and 255 are both accepted.
        if (!read || value > 255) {
          MessageBoxA(dialog, "Please enter a tolerance between 0 and 255.", "Color Range", MB_OK);
          return TRUE;
        }
        tolerance = value;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

bool askTolerance(HMODULE module, HWND owner) {
  // The template is built in place; the zero fill supplies the fields not set below, such as the
  // position and extended style.
  alignas(4) WORD buffer[512] = {};
  DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(buffer);
  t->style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Must equal the number of putItem calls below, because the system reads that many items from
  // the buffer.
  t->cdit = 4;
  t->cx = 160;
  t->cy = 62;
  // The order is fixed by the template format: menu, class, title, then the point size and face
  // name, which are present only because of DS_SETFONT.
  WORD* at = reinterpret_cast<WORD*>(t + 1);
  *at++ = 0;  // no menu
  *at++ = 0;  // the dialog class
  at = putText(at, "Color Range");
  *at++ = 8;
  at = putText(at, "MS Shell Dlg");
  at = putItem(at, SS_LEFT, 8, 10, 50, 10, 0xFFFF, 0x82, "Tolerance");
  at = putItem(at, ES_NUMBER | WS_BORDER | WS_TABSTOP, 62, 8, 40, 12, idTolerance, 0x81, "");
  at = putItem(at, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 40, 50, 14, IDOK, 0x80, "OK");
  putItem(at, BS_PUSHBUTTON | WS_TABSTOP, 100, 40, 50, 14, IDCANCEL, 0x80, "Cancel");
  // Cancel and a dialog that could not be created both give something other than IDOK, so both
  // count as a refusal.
  return DialogBoxIndirectParamA(module, t, owner, toleranceProc, 0) == IDOK;
}

uint8_t* sampleOf(Image* image, int channel, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[channel];
  // A row takes width times pixelStep bytes plus rowSkip. With width 100, step 3 and skip 4 that
  // is 304, so pixel (2, 1) lies 310 bytes after the first sample. Nothing is checked against the
  // image's edges.
  return c.firstSample + y * (image->width * c.pixelStep + c.rowSkip) + x * c.pixelStep;
}

bool within(uint32_t sample, uint32_t target) {
  // The smaller is taken from the larger because an unsigned difference would wrap below 0. With
  // tolerance 32 and target 100, samples 68 to 132 pass, ends included.
  const uint32_t d = sample > target ? sample - target : target - sample;
  return d <= tolerance;
}

// Writes the selection band by band: 255 where the pixel matches, 0 elsewhere inside the bounds.
uint32_t selectRange(ColorRangeParams* p) {
  HostBlock* block = p->hostBlock;
  const ImageSourceSuite* sources = block ? block->imageSourceSuite : nullptr;
  const ImageSuite* images = block ? block->imageSuite : nullptr;
  if (!sources || !images || !p->sourceImage || !p->selectionDestination) return 0;
  int32_t width = 0, height = 0;
  sources->getSize(p->selectionDestination, &width, &height);
  // The bounds are left, top, right, bottom, the last two exclusive, and are clipped to the
  // destination: -10 to 50 on a width of 40 becomes 0 to 40.
  int32_t left = p->selectionBounds[0] > 0 ? p->selectionBounds[0] : 0;
  int32_t top = p->selectionBounds[1] > 0 ? p->selectionBounds[1] : 0;
  int32_t right = p->selectionBounds[2] < width ? p->selectionBounds[2] : width;
  int32_t bottom = p->selectionBounds[3] < height ? p->selectionBounds[3] : height;
  // Nothing to select is a success, with no write made.
  if (right <= left || bottom <= top) return 1;
  uint32_t mode = 0;
  sources->getMode(p->sourceImage, &mode);
  const int32_t w = right - left;
  Image* pixels = images->imageCreate(w, bandRows, int32_t(mode));
  Image* alpha = p->sourceTransparency ? images->imageCreate(w, bandRows, 2) : nullptr;
  Image* out = images->imageCreate(w, bandRows, 2);
  // A missing transparency source is fine, but one that was given needs its band image; otherwise
  // the loop is skipped and 0 returned.
  uint32_t done = pixels && out && (!p->sourceTransparency || alpha) ? 1 : 0;
  for (int32_t y = top; done && y < bottom; y += bandRows) {
    const int32_t rows = bottom - y < bandRows ? bottom - y : bandRows;
    images->imageBlit(pixels, pixels, 0, 0, w, rows, 0, 0, 2);
    sources->readRect(pixels, 0, 0, w, rows, p->sourceImage, left, y);
    if (alpha) {
      images->imageBlit(alpha, alpha, 0, 0, w, rows, 0, 0, 2);
      sources->readRect(alpha, 0, 0, w, rows, p->sourceTransparency, left, y);
    }
    // At most four channels are compared with firstColor.
    const int channels = pixels->channelCount < 4 ? pixels->channelCount : 4;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t x = 0; x < w; ++x) {
        // Transparency is tested first, and the channel loop stops at the first channel out of
        // range.
        bool in = !alpha || *sampleOf(alpha, 0, x, r) != 0;
        for (int k = 0; in && k < channels; ++k) in = within(*sampleOf(pixels, k, x, r), p->firstColor[k]);
        *sampleOf(out, 0, x, r) = in ? 255 : 0;
      }
    // Non-matching pixels are written as 0 too, and just the rows of this band are sent, so
    // leftovers below a short last band stay behind.
    sources->write(p->selectionDestination, left, y, w, rows, out, 0, 0);
    if (p->update) p->update(p->context, p->selectionDestination, left, y, w, rows);
  }
  if (pixels) images->imageFree(pixels);
  if (alpha) images->imageFree(alpha);
  if (out) images->imageFree(out);
  return done;
}

uint32_t PLUGIN_CALL serverEntry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  switch (message) {
    case serverMessageOpen:
    case serverMessageClose:
      if (!param || !static_cast<ServerOpenParams*>(param)->hostBlock) return serverResultBadParameters;
      return serverResultOk;
    case selectorMessageRun: {
      ColorRangeParams* p = static_cast<ColorRangeParams*>(param);
      if (!p || !p->hostBlock) return serverResultBadParameters;
      p->result = 0;
      // A refusal is no error: the message succeeds while result stays 0.
      if (!askTolerance(static_cast<HMODULE>(p->hostBlock->module), static_cast<HWND>(p->hostBlock->parentWindow)))
        return serverResultOk;
      p->result = selectRange(p) ? runAnswerGoOn : 0;
      return serverResultOk;
    }
    default:
      return serverResultOk;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "ImageSelector" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index == 0 ? "Color Range" : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? serverEntry : nullptr;
}
}
