/*
 * Converts one colour between the modes of a record, first by source mode and then by target.
 * Simple grey arithmetic is done here; the other pairs go through the helpers of
 * image/colorModel.h on values cut to bytes. The result gathers in a local array and is stored
 * together with both mode fields at the end, so an unsupported pair or a failed helper can return
 * 0 at any earlier point.
 */
#include "host/colorConvert.h"

#include "image/colorModel.h"

namespace {

enum { modeGrey = 2, modeRgb = 8, modeCmyk = 16, modeHsv = 32, modeLab = 64 };

uint8_t byteOf(uint32_t word) { return (uint8_t)(word & 0xFF); }

void hsvFromSource(const uint32_t* s, HsbColor* hsv) {
  hsv->hue = (uint16_t)(s[0] & 0xFFFF);
  hsv->saturation = byteOf(s[1]);
  hsv->brightness = byteOf(s[2]);
}

void putHsv(uint32_t* r, const HsbColor& hsv) {
  r[0] = hsv.hue;
  r[1] = hsv.saturation;
  r[2] = hsv.brightness;
}

void putBytes(uint32_t* r, const uint8_t* bytes, int count) {
  for (int i = 0; i < count; i++) r[i] = bytes[i];
}

}  // namespace

extern "C" uint32_t PLUGIN_CALL colorConvert(ColorRecord* record) {
  if (!record) return 0;
  const uint32_t from = record->sourceMode, to = record->targetMode;
  const uint32_t* s = record->source;
  // Starts from the old result, so words that a conversion does not set keep their value: RGB to
  // Lab leaves the fourth as it was.
  uint32_t r[4] = {record->result[0], record->result[1], record->result[2], record->result[3]};
  // Equal modes copy all four words uncut, before the mode is checked, so even a mode unknown to
  // the switch succeeds here.
  if (from == to) {
    for (int i = 0; i < 4; i++) record->result[i] = s[i];
    record->resultMode = record->resultMode2 = from;
    return 1;
  }
  uint8_t rgb[3] = {byteOf(s[0]), byteOf(s[1]), byteOf(s[2])};
  uint8_t bytes[4];
  HsbColor hsv;
  switch (from) {
    case modeGrey: {
      uint8_t grey = byteOf(s[0]);
      if (to == modeRgb) {
        r[0] = r[1] = r[2] = grey;
      } else if (to == modeCmyk) {
        r[0] = r[1] = r[2] = 0;
        r[3] = 255u - grey;
      } else if (to == modeHsv) {
        r[0] = r[1] = 0;
        r[2] = grey;
      } else {
        return 0;
      }
      break;
    }
    case modeRgb:
      if (to == modeGrey) {
        // Averages the full words, not their low bytes; the 64-bit sum cannot wrap.
        r[0] = (uint32_t)(((uint64_t)s[0] + s[1] + s[2]) / 3);
      } else if (to == modeCmyk) {
        if (!rgbToCmyk(rgb, bytes)) return 0;
        putBytes(r, bytes, 4);
      } else if (to == modeHsv) {
        if (!rgbBytesToHsb(rgb, &hsv)) return 0;
        putHsv(r, hsv);
      } else if (to == modeLab) {
        // The Lab tables exist only once start-up has obtained the 'Math' suite.
        if (!labFromRgbTable(rgb, bytes)) return 0;
        putBytes(r, bytes, 3);
      } else {
        return 0;
      }
      break;
    case modeCmyk: {
      uint8_t cmyk[4] = {byteOf(s[0]), byteOf(s[1]), byteOf(s[2]), byteOf(s[3])};
      if (to == modeGrey) {
        // The ink average plus black is taken from 255: 30, 60, 90 and 40 give 255 - (60 + 40) =
        // 155. Heavy ink goes below zero and is clamped to 0.
        int64_t grey = 255 - (((int64_t)s[0] + s[1] + s[2]) / 3 + (int64_t)s[3]);
        r[0] = (uint32_t)(grey < 0 ? 0 : grey > 255 ? 255 : grey);
      } else if (to == modeRgb) {
        if (!cmykToRgb(cmyk, bytes)) return 0;
        putBytes(r, bytes, 3);
      } else if (to == modeHsv) {
        if (!cmykToRgb(cmyk, bytes) || !rgbBytesToHsb(bytes, &hsv)) return 0;
        putHsv(r, hsv);
      } else {
        return 0;
      }
      break;
    }
    case modeHsv:
      hsvFromSource(s, &hsv);
      if (to == modeGrey) {
        r[0] = byteOf(s[2]);
        r[1] = r[2] = 0;
      } else if (to == modeRgb) {
        if (!hsbToRgbBytes(&hsv, bytes)) return 0;
        putBytes(r, bytes, 3);
      } else if (to == modeCmyk) {
        // Goes by way of RGB, reusing rgb as scratch since the source bytes in it are not needed
        // for this mode.
        if (!hsbToRgbBytes(&hsv, rgb) || !rgbToCmyk(rgb, bytes)) return 0;
        putBytes(r, bytes, 4);
      } else {
        return 0;
      }
      break;
    default:
      return 0;
  }
  for (int i = 0; i < 4; i++) record->result[i] = r[i];
  record->resultMode = record->resultMode2 = to;
  return 1;
}
