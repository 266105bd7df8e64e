/* A plug-in written in plain C against the plug-in header alone: three servers that use what a
   plug-in sees in it, each answered through the records and slot types declared there.
   - APISuite "C Math": a 'Math' table of its own (identity, multiply, distance, set row).
   - PixelFilter "C Invert": checks the image suite of its HostBlock when opened and inverts the
     destination view it is sent, walking the Image's channel layout.
   - MonitorCalibrator "C Calibrator": answers every gamma with 1.8 and applies them. */
#include "pluginApi.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT
#endif

static int PLUGIN_CALL identity(double* m) {
  int i;
  if (!m) return 0;
  for (i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0 : 0.0;
  return 1;
}

static int PLUGIN_CALL multiply(double* out, const double* a, const double* b) {
  double r[9];
  int i, j;
  if (!out || !a || !b) return 0;
  for (i = 0; i < 3; ++i)
    for (j = 0; j < 3; ++j) r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  for (i = 0; i < 9; ++i) out[i] = r[i];
  return 1;
}

static double PLUGIN_CALL distance(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1, s = dx * dx + dy * dy, r = s > 1.0 ? s / 2.0 : 1.0;
  int k;
  /* Newton's square root: the C library is not needed for one function. */
  for (k = 0; k < 60 && s > 0.0; ++k) r = (r + s / r) / 2.0;
  return s > 0.0 ? r : 0.0;
}

static int PLUGIN_CALL setRow(double* m, uint32_t row, double a, double b, double c) {
  if (!m || row > 2) return 0;
  m[row * 3] = a;
  m[row * 3 + 1] = b;
  m[row * 3 + 2] = c;
  return 1;
}

static const MathSuiteVersion mathVersion = {mathSuiteVersionNumber, 0};
/* The slots this server does not serve stay null: nobody is to call them. */
static const MathSuite mathTable = {
    .versionRecord = &mathVersion,
    .mathIdentity = identity,
    .mathMultiply = multiply,
    .mathDistance = distance,
    .mathSetRow = setRow,
};

static uint32_t PLUGIN_CALL mathEntry(ServerInstance* instance, uint32_t message, void* param,
                                      uint32_t* instanceData) {
  APISuiteRequest* request = (APISuiteRequest*)param;
  (void)instance;
  (void)instanceData;
  if (message != apiSuiteMessageGetTable) return serverResultOk;
  if (!request || request->version != mathSuiteVersion) return serverResultBadParameters;
  request->table = (void*)&mathTable;
  request->size = (uint32_t)sizeof mathTable;
  return serverResultOk;
}

/* The image suite is usable when a 2 by 2 grey image made through it has the layout it promises. */
static int imageSuiteWorks(const ImageSuite* suite) {
  Image* image;
  int32_t width = 0, height = 0;
  int ok;
  if (!suite || !suite->versionRecord || suite->versionRecord->version != imageSuiteVersion) return 0;
  image = suite->imageCreate(2, 2, 2);
  if (!image) return 0;
  ok = suite->imageGetSize(image, &width, &height) && width == 2 && height == 2 && image->channelCount == 1 &&
       image->channels[0].pixelStep == 1 && image->channels[0].firstSample != 0;
  suite->imageFree(image);
  return ok;
}

static uint32_t PLUGIN_CALL invertEntry(ServerInstance* instance, uint32_t message, void* param,
                                        uint32_t* instanceData) {
  (void)instance;
  if (message == serverMessageOpen) {
    ServerOpenParams* open = (ServerOpenParams*)param;
    *instanceData = open && open->hostBlock && imageSuiteWorks(open->hostBlock->imageSuite);
    return *instanceData ? serverResultOk : serverResultBadGlobalData;
  }
  if (message == pixelFilterMessageRender) {
    PixelFilterRenderParams* render = (PixelFilterRenderParams*)param;
    Image* d = render ? render->destination : 0;
    int32_t k, x, y;
    if (!*instanceData) return serverResultBadGlobalData;
    if (!d) return serverResultBadParameters;
    for (k = 0; k < d->channelCount && k < imageMaxChannels; ++k) {
      const ImageChannel* c = &d->channels[k];
      int32_t stride = d->width * c->pixelStep + c->rowSkip;
      for (y = 0; y < d->height; ++y)
        for (x = 0; x < d->width; ++x) {
          uint8_t* sample = c->firstSample + y * stride + x * c->pixelStep;
          *sample = (uint8_t)(255 - *sample);
        }
    }
  }
  return serverResultOk;
}

static uint32_t PLUGIN_CALL calibratorEntry(ServerInstance* instance, uint32_t message, void* param,
                                            uint32_t* instanceData) {
  MonitorCalibratorParams* block = (MonitorCalibratorParams*)param;
  int i;
  (void)instance;
  (void)instanceData;
  if (message != monitorCalibratorMessageSetUp) return serverResultOk;
  if (!block || !block->gammas) return serverResultBadParameters;
  for (i = 0; i < 3; ++i) block->gammas[i] = 1.8f;
  block->result = 1;
  return serverResultOk;
}

PLUGIN_EXPORT uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

PLUGIN_EXPORT const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  static const char* const classes[] = {"APISuite", "PixelFilter", "MonitorCalibrator"};
  return index < 3 ? classes[index] : 0;
}

PLUGIN_EXPORT const char* PLUGIN_CALL GetServerName(uint32_t index) {
  static const char* const names[] = {"C Math", "C Invert", "C Calibrator"};
  return index < 3 ? names[index] : 0;
}

PLUGIN_EXPORT ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  static const ServerMessageEntry entries[] = {mathEntry, invertEntry, calibratorEntry};
  return index < 3 ? entries[index] : 0;
}
