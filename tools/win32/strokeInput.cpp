// What the kernels read at each sample: the current brush (the Pen always paints with a fully hard
// stamp), the two current colours and the ALT key.
#include "shell/commandStandIns.h"
#include "shell/paletteServices.h"
#include "tools/paintTool.h"

int strokeReadInput(const PaintStroke* stroke, StrokeInput* input) {
  if (!stroke || !input) return 0;
  *input = StrokeInput();
  input->stamp = brushGetStamp();
  input->diameter = brushGetDiameter();
  input->aspect = brushGetAspect();
  input->spacing = brushGetSpacing();
  if (!colorGetCurrent(input->first, input->second)) return 0;
  input->alt = toolAltHeld();
  return input->stamp ? 1 : 0;
}
