// What the kernels read at each sample: the current brush (the Pen always paints with a fully hard
// stamp), the two current colours and the ALT key.
#include "palettes/currentBrush.h"
#include "image/image.h"
#include "palettes/currentColors.h"
#include "tools/paintTool.h"

int strokeReadInput(const PaintStroke* stroke, StrokeInput* input) {
  if (!stroke || !input) return 0;
  *input = StrokeInput();
  const int pen = stroke->eventKind != strokeEventEraserEnd && stroke->boundTool == 108;
  if (pen && brushGetUseHardness() == 1) brushSetUseHardness(0);
  if (!pen && brushGetUseHardness() == 0) brushSetUseHardness(1);
  input->stamp = brushGetStamp();
  input->diameter = int32_t(brushGetDiameter());
  input->aspect = uint16_t(brushGetAspect());
  input->spacing = uint16_t(brushGetSpacing());
  colorGetFirst(input->first, colorModeRgb);
  colorGetSecond(input->second, colorModeRgb);
  input->alt = toolAltHeld();
  return input->stamp ? 1 : 0;
}
