/* The plug-in ABI: what a server DLL exports, the messages it is sent, the HostBlock and the suites
   it calls back through, and the records that travel with the messages. Plug-ins are built apart
   from the program, so every size and offset below is fixed for the 32-bit build and checked there.
   Plain C, and whole: a plug-in includes this header alone, from C or C++, with nothing but its
   compiler's own headers. All words are 32-bit little-endian, pointers 32-bit, and every function
   here uses the C calling convention (the caller pops). */
#ifndef ARDENTIA_PLUGIN_API_H
#define ARDENTIA_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define PLUGIN_CALL __cdecl
#else
#define PLUGIN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Entry points and messages ---- */

/* The host's protocol build; servers of a library reporting less are never sent a message. */
enum { hostProtocolBuild = 1600 };

typedef struct ServerInstance ServerInstance; /* opaque to the server: a handle */

/* The message entry of one server. instanceData points to one word kept per instance. */
typedef uint32_t(PLUGIN_CALL* ServerMessageEntry)(ServerInstance* instance, uint32_t message, void* param,
                                                  uint32_t* instanceData);

/* The four exports of a plug-in library, looked up by these names. */
typedef uint32_t(PLUGIN_CALL* GetTVSPVersionProc)(void);
typedef const char*(PLUGIN_CALL* GetServerClassProc)(uint32_t index); /* null past the last server */
typedef const char*(PLUGIN_CALL* GetServerNameProc)(uint32_t index);  /* '/' nests menus, "//" is a '/' */
typedef ServerMessageEntry(PLUGIN_CALL* GetServerAccessProc)(uint32_t index);

/* Host-defined messages. */
enum {
  serverMessageOpen = 1,          /* ServerOpenParams; sets the open flag */
  serverMessageClose = 2,         /* ServerOpenParams; clears it */
  serverMessageValidate = 3,      /* ServerValidateParams; once, at registration, never opened */
  serverMessageBeginParams = 8,   /* null block */
  serverMessageEndParams = 9,     /* null block */
  serverMessageParamCount = 10,   /* ParamCountRequest */
  serverMessageParamInfo = 11,    /* ParamInfoRequest */
  serverMessageParamGet = 12,     /* ParamGetRequest */
  serverMessageParamSet = 13,     /* ParamSetRequest */
  serverMessageFirstGated = 8     /* from here on a closed instance answers serverResultNotOpen */
};
/* Class messages are numbered from 0x80000001 in the order a feature uses them. */
#define serverClassMessage(n) (0x80000000u + (uint32_t)(n))

/* The class messages of each server class, in the order the host sends them. */
#define colorPickerMessagePick serverClassMessage(1)       /* ColorPickRequest */
#define apiSuiteMessageGetTable serverClassMessage(2)      /* APISuiteRequest */
#define exporterMessageSetUp serverClassMessage(1)         /* ExportParams; answer 1 goes on */
#define exporterMessageRun serverClassMessage(2)
#define exporterMessageFinish serverClassMessage(3)
#define importerMessageSetUp serverClassMessage(1)         /* ImportParams; result 1 goes on */
#define importerMessageCount serverClassMessage(2)         /* ImportCountParams */
#define importerMessagePrepare serverClassMessage(3)       /* ImportParams */
#define importerMessageNextPicture serverClassMessage(4)   /* ImportPictureInfo */
#define importerMessageReadPicture serverClassMessage(5)   /* ImportReadParams */
#define importerMessageFinish serverClassMessage(6)        /* ServerOpenParams */
#define filterMessageSetUp serverClassMessage(1)           /* FilterParams */
#define filterMessageApply serverClassMessage(2)           /* result 1 keeps the changes */
#define filterMessageFinish serverClassMessage(3)
#define selectorMessageSetUp serverClassMessage(1)         /* ColorRangeParams */
#define selectorMessageRun serverClassMessage(2)           /* result 1 keeps the selection */
#define selectorMessageFinish serverClassMessage(3)
#define pixelFilterMessageEdit serverClassMessage(1)       /* PixelFilterEditParams */
#define pixelFilterMessageRender serverClassMessage(2)     /* PixelFilterRenderParams */
#define monitorCalibratorMessageSetUp serverClassMessage(1) /* MonitorCalibratorParams */

/* Flags and answers in the class blocks. */
enum {
  runAnswerGoOn = 1,                  /* ExportParams.answer, ImportParams.result and the other results */
  filterFlagWholeImage = 0x1,         /* FilterParams.flags: written without regard to the selection */
  importPictureFlagNoMore = 0x1,      /* ImportPictureInfo.flags: no more pictures */
  importerResultSkipPicture = 5,      /* answer to importerMessageReadPicture: this picture is skipped */
  importerClassFlagDisableWindows = 0x80 /* importer class data word at byte 4: disable the main windows */
};

/* Result codes. */
enum {
  serverResultOk = 0,
  serverResultPassOn = 1,        /* no meaning to the host; handed to the caller */
  serverResultBadParameters = 2,
  serverResultBadGlobalData = 3,
  serverResultInvalidServer = 4, /* no instance, build below 1600, or no message entry */
  serverResultNotOpen = 5        /* message 8 or above to a closed instance; the server was not called */
};

/* Type tags of typed parameters: four characters, the first in the most significant byte. */
enum {
  paramTypeUByte = 0x75627974,  /* 'ubyt' 1 byte */
  paramTypeSByte = 0x73627974,  /* 'sbyt' 1 byte */
  paramTypeUWord = 0x75777264,  /* 'uwrd' 2 bytes */
  paramTypeSWord = 0x73777264,  /* 'swrd' 2 bytes */
  paramTypeULong = 0x756c6e67,  /* 'ulng' 4 bytes */
  paramTypeSLong = 0x736c6e67,  /* 'slng' 4 bytes */
  paramTypeFloat = 0x666c6f74,  /* 'flot' 4 bytes */
  paramTypeDouble = 0x646f7562  /* 'doub' 8 bytes */
};

/* ---- Images ----
   An Image is one block: this header, one descriptor per channel and, for an image made by
   imageCreate, the samples. One byte per sample in every mode (a monochrome image records 1 bit
   per sample but still stores a byte per pixel). Colour modes: 1 monochrome, 2 grey, 4 palette,
   8 RGB, 16 CMYK, 64 CIE Lab. Rows of one- and three-channel images are rounded up to a multiple of
   four bytes; three-channel samples are interleaved blue, green, red (CIE Lab the same way); CMYK
   samples are interleaved with no gap between rows. The sample of channel k at (x, y) is
   channels[k].firstSample[y * (width * pixelStep + rowSkip) + x * pixelStep]. A view shares the
   samples of a rectangle of another image: only its header and descriptors are its own. */
enum { imageMaxChannels = 4 };

typedef struct ImageChannel {
  uint8_t* palette;      /* channel 0 of a palette image: red, green, blue per entry; not owned */
  const char* name;
  uint32_t paletteSize;  /* entry count in the low 9 bits */
  int32_t pixelStep;     /* bytes from one pixel's sample to the next one's */
  int32_t rowSkip;       /* row stride = width * pixelStep + rowSkip */
  uint8_t* firstSample;
} ImageChannel;

typedef struct Image {
  int32_t x, y;          /* position */
  int32_t width, height;
  int32_t channelCount;
  int32_t bitsPerSample;
  int32_t colorMode;
  ImageChannel channels[imageMaxChannels];
} Image;

/* ---- HostBlock and suites ---- */

struct ImageSource; /* the image handle of a run, reached only through the ImageSourceSuite */
typedef struct ImageSource ImageSource;

/* Word 0 of every suite points to its header; the slots follow (slot n at byte 4 + 4n). The Color and
   Memory suites define only the version; their reserved word is 0 like the others'. */
typedef struct SuiteHeader {
  uint32_t version;
  uint32_t reserved;
} SuiteHeader;

enum {
  hostSuiteVersion = 1,
  imageSuiteVersion = 2,
  colorSuiteVersion = 1,
  memorySuiteVersion = 1,
  imageSourceSuiteVersion = 1,
  mathSuiteVersion = 4
};

typedef struct HostSuite {
  const SuiteHeader* header;
  /* 0: the program folder with its trailing backslash, cut to size and terminated; 0 for no buffer */
  uint32_t(PLUGIN_CALL* getProgramDir)(char* buffer, uint32_t size);
  uint32_t(PLUGIN_CALL* getProgramDir2)(char* buffer, uint32_t size); /* 1: the same */
  /* 2: info[0] == 1 fills info[1..7] with 15, 1, 1, -1, -1, 1, 0 and answers 1; otherwise 0 */
  uint32_t(PLUGIN_CALL* getInfo)(uint32_t* info);
} HostSuite;

/* Colour modes of a ColorRecord: 2 grey, 8 RGB, 16 CMYK, 32 HSV (hue 0-359, saturation and value
   0-100), 64 CIE Lab (bytes; only as a target, from RGB). */
typedef struct ColorRecord {
  uint32_t sourceMode;
  uint32_t targetMode;
  uint32_t resultMode;     /* written by colorConvert */
  uint32_t resultMode2;    /* written by colorConvert, second copy */
  uint32_t source[4];
  uint32_t result[4];
} ColorRecord;

typedef struct ColorSuite {
  const SuiteHeader* header;
  /* 0: caller points to any block whose second word is the parent window; options to a block whose
     first word is the prompt text, or null. 1 when the user accepted a colour. */
  uint32_t(PLUGIN_CALL* colorPick)(void* caller, ColorRecord* record, void* options);
  uint32_t(PLUGIN_CALL* colorConvert)(ColorRecord* record); /* 1: 1 converted, 0 pair not converted */
} ColorSuite;

typedef struct MemorySuite {
  const SuiteHeader* header;
  int32_t(PLUGIN_CALL* memGetFree)(void);                       /* 0: -1, no limit known */
  uint32_t(PLUGIN_CALL* memAlloc)(uint32_t size, void** out);   /* 1: the program's heap */
  uint32_t(PLUGIN_CALL* memFree)(void* block);                  /* 2: 0 for null */
  uint32_t(PLUGIN_CALL* memReserved3)(void);                    /* 3: does nothing, 1 */
  uint32_t(PLUGIN_CALL* memReserved4)(void);                    /* 4: does nothing, 1 */
} MemorySuite;

/* Image source kinds. */
enum { imageSourceReadable = 0, imageSourceWritable = 1, imageSourceOwnsRgb = 3 };

typedef struct ImageSourceSuite {
  const SuiteHeader* header;
  uint32_t(PLUGIN_CALL* getType)(ImageSource* source, uint32_t* kind);
  uint32_t(PLUGIN_CALL* readRect)(struct Image* destination, int32_t x, int32_t y, int32_t width,
                                  int32_t height, ImageSource* source, int32_t sourceX, int32_t sourceY);
  uint32_t(PLUGIN_CALL* write)(ImageSource* source, int32_t x, int32_t y, int32_t width, int32_t height,
                               struct Image* from, int32_t fromX, int32_t fromY);
  uint32_t(PLUGIN_CALL* getBounds)(ImageSource* source, int32_t* left, int32_t* top, int32_t* right,
                                   int32_t* bottom);
  uint32_t(PLUGIN_CALL* getSize)(ImageSource* source, int32_t* width, int32_t* height);
  uint32_t(PLUGIN_CALL* getMode)(ImageSource* source, uint32_t* mode);
  ImageSource*(PLUGIN_CALL* createRgb)(int32_t width, int32_t height);
  /* target points to a block whose first word is a device context */
  uint32_t(PLUGIN_CALL* draw)(ImageSource* source, void* target, int32_t x, int32_t y);
  uint32_t(PLUGIN_CALL* readStretched)(struct Image* destination, int32_t x, int32_t y, int32_t width,
                                       int32_t height, ImageSource* source, int32_t sourceX, int32_t sourceY,
                                       int32_t sourceWidth, int32_t sourceHeight);
  uint32_t(PLUGIN_CALL* free)(ImageSource* source);
  uint32_t(PLUGIN_CALL* getName)(ImageSource* source, char* buffer, uint32_t size);
  uint32_t(PLUGIN_CALL* getPixel)(ImageSource* source, int32_t x, int32_t y, uint8_t* samples,
                                  uint32_t imageCoordinates);
} ImageSourceSuite;

/* ---- The image suite ----
   Word 0 points to the version record {2, 0}, the 34 function slots follow (slot n at byte 4 + 4n).
   Every slot checks its arguments before it calls the engine and answers 0 (or null) for a missing
   pointer or an argument that would reach outside an image. Where other declarations of these
   functions differ, this table holds for plug-ins:
   - slots 17 and 18 take the result rectangle first: (result, a, b);
   - slot 13 takes the colour as bytes (one per component of its colour mode: 2 grey 1 byte,
     8 RGB 3 bytes, 16 CMYK 4 bytes), not as 32-bit components;
   - slot 31 answers 0 also after it has done its work. */
/* A rectangle: right and bottom exclusive where it stands for pixels. Points are (x, y) pairs of
   int32_t, one after the other in an array. */
typedef struct ImageSuiteRect {
  int32_t left, top, right, bottom;
} ImageSuiteRect;

typedef struct ImageSuiteVersion {
  uint32_t version;  /* 2 */
  uint32_t reserved; /* 0 */
} ImageSuiteVersion;

enum { imageSuiteVersionNumber = 2, imageSuiteSlotCount = 34 };

typedef struct ImageSuite {
  const ImageSuiteVersion* versionRecord;
  /* 0 */ struct Image*(PLUGIN_CALL* imageCreate)(int32_t width, int32_t height, int32_t colorMode);
  /* 1 */ int32_t(PLUGIN_CALL* imageFree)(struct Image* image);
  /* 2: a new header sharing the samples; released through slot 1 without touching them */
  /* 2 */ struct Image*(PLUGIN_CALL* imageCloneHeader)(const struct Image* image);
  /* 3: operation 0 copy (bits 16-23 the palette method), 1 exchange, 2 clear, 3 set, 4 invert */
  /* 3 */ int32_t(PLUGIN_CALL* imageBlit)(struct Image* source, struct Image* destination, int32_t dx,
                                           int32_t dy, int32_t width, int32_t height, int32_t sx,
                                           int32_t sy, uint32_t operation);
  /* 4 */ struct Image*(PLUGIN_CALL* imageDuplicate)(const struct Image* image);
  /* 5: flags 0x100 bilinear, 0x200 smoothstep */
  /* 5 */ int32_t(PLUGIN_CALL* imageStretch)(const struct Image* source, struct Image* destination,
                                              int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                              int32_t sy, int32_t sw, int32_t sh, uint32_t flags);
  /* 6 */ int32_t(PLUGIN_CALL* imageFlipHorizontal)(const struct Image* source, struct Image* destination);
  /* 7 */ int32_t(PLUGIN_CALL* imageFlipVertical)(const struct Image* source, struct Image* destination);
  /* 8 */ int32_t(PLUGIN_CALL* imageRotate180)(const struct Image* source, struct Image* destination);
  /* 9 */ int32_t(PLUGIN_CALL* imageSetView)(struct Image* view, const struct Image* source, int32_t x,
                                              int32_t y, int32_t width, int32_t height);
  /* 10 */ int32_t(PLUGIN_CALL* imageSetPosition)(struct Image* image, int32_t x, int32_t y);
  /* 11 */ int32_t(PLUGIN_CALL* imageGetPosition)(const struct Image* image, int32_t* x, int32_t* y);
  /* 12 */ int32_t(PLUGIN_CALL* imageGetSize)(const struct Image* image, int32_t* width, int32_t* height);
  /* 13 */ int32_t(PLUGIN_CALL* imageFillColor)(struct Image* image, const uint8_t* color, int32_t colorMode);
  /* 14 */ int32_t(PLUGIN_CALL* rectSet)(ImageSuiteRect* rect, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom);
  /* 15 */ int32_t(PLUGIN_CALL* rectWidth)(const ImageSuiteRect* rect);
  /* 16 */ int32_t(PLUGIN_CALL* rectHeight)(const ImageSuiteRect* rect);
  /* 17: result may be null; 0 when right < left or bottom < top (result then not written) */
  /* 17 */ int32_t(PLUGIN_CALL* rectIntersect)(ImageSuiteRect* result, const ImageSuiteRect* a,
                                               const ImageSuiteRect* b);
  /* 18 */ int32_t(PLUGIN_CALL* rectUnion)(ImageSuiteRect* result, const ImageSuiteRect* a,
                                           const ImageSuiteRect* b);
  /* 19 */ int32_t(PLUGIN_CALL* rectCopy)(ImageSuiteRect* destination, const ImageSuiteRect* source);
  /* 20 */ int32_t(PLUGIN_CALL* rectIsEmpty)(const ImageSuiteRect* rect);
  /* 21 */ int32_t(PLUGIN_CALL* rectCenterOnOrigin)(ImageSuiteRect* rect);
  /* 22 */ int32_t(PLUGIN_CALL* rectOffset)(ImageSuiteRect* rect, int32_t dx, int32_t dy);
  /* 23 */ int32_t(PLUGIN_CALL* rectEqual)(const ImageSuiteRect* a, const ImageSuiteRect* b);
  /* 24 */ int32_t(PLUGIN_CALL* rectSameSize)(const ImageSuiteRect* a, const ImageSuiteRect* b);
  /* 25 */ int32_t(PLUGIN_CALL* rectInflate)(ImageSuiteRect* rect, int32_t dx, int32_t dy);
  /* 26: 1 when some sample of the channel differs from value; result bounds them (exclusive) */
  /* 26 */ int32_t(PLUGIN_CALL* imageContentBounds)(const struct Image* image, ImageSuiteRect* result,
                                                    int32_t channel, int32_t value);
  /* 27: inclusive bounds, from the first point; a count below 1 is refused */
  /* 27 */ int32_t(PLUGIN_CALL* pointsBounds)(ImageSuiteRect* result, const int32_t* points, int32_t count);
  /* 28 */ int32_t(PLUGIN_CALL* pointInRect)(const int32_t* point, const ImageSuiteRect* rect);
  /* 29 */ int32_t(PLUGIN_CALL* pointsOffset)(int32_t* points, int32_t count, int32_t dx, int32_t dy);
  /* 30 */ int32_t(PLUGIN_CALL* imageCompositeBlend)(const struct Image* source, struct Image* destination,
                                                     int32_t dx, int32_t dy, int32_t width, int32_t height,
                                                     int32_t sx, int32_t sy, int32_t blendId);
  /* 31: background: one 32-bit component per channel of the source */
  /* 31 */ int32_t(PLUGIN_CALL* imageMatte)(struct Image* destination, const struct Image* source,
                                            const struct Image* alpha, const uint32_t* background);
  /* 32: the destination has the source's width and height exchanged */
  /* 32 */ int32_t(PLUGIN_CALL* imageRotate90Cw)(const struct Image* source, struct Image* destination);
  /* 33 */ int32_t(PLUGIN_CALL* imageRotate90Ccw)(const struct Image* source, struct Image* destination);
} ImageSuite;

/* Progress callbacks of a run; context is the word the run hands the server in its class block. */
typedef uint32_t(PLUGIN_CALL* HostProgressBegin)(void* context, uint32_t total);
typedef uint32_t(PLUGIN_CALL* HostProgressStep)(void* context, uint32_t current);
typedef uint32_t(PLUGIN_CALL* HostProgressEnd)(void* context);

typedef struct HostBlock {
  void* module;                 /* the server's library (HMODULE), set by the caller */
  void* parentWindow;           /* HWND for the server's dialogs, set by the caller */
  HostProgressBegin progressBegin;
  HostProgressStep progressStep;
  HostProgressEnd progressEnd;
  const HostSuite* hostSuite;
  uint32_t reserved24;
  uint32_t reserved28;
  const ImageSuite* imageSuite;
  const ColorSuite* colorSuite;
  const MemorySuite* memorySuite;
  const ImageSourceSuite* imageSourceSuite;
  uint32_t reserved48;
} HostBlock;

/* ---- Message blocks ---- */

typedef struct ServerOpenParams {   /* messages 1 and 2; a class may extend the block */
  HostBlock* hostBlock;
} ServerOpenParams;

typedef struct ServerValidateParams { /* message 3 */
  uint32_t reserved;                  /* the host puts 0 */
  void* classData;                    /* the class data block below, or null */
} ServerValidateParams;

typedef struct ParamCountRequest {  /* message 10 */
  HostBlock* hostBlock;
  uint32_t count;                   /* out */
} ParamCountRequest;

typedef struct ParamInfoRequest {   /* message 11 */
  HostBlock* hostBlock;
  uint32_t index;                   /* in: 0 to count - 1 */
  uint32_t parameterId;             /* out */
  uint32_t unused12;                /* out, not read by the host */
  uint32_t unused16;                /* out, not read by the host */
  uint32_t typeTag;                 /* out */
} ParamInfoRequest;

typedef struct ParamGetRequest {    /* message 12 */
  HostBlock* hostBlock;
  uint32_t reserved;
  uint32_t parameterId;             /* in */
  char* name;                       /* out, 256 bytes */
  char* label;                      /* out, 256 bytes */
  void* value;                      /* out, sized by the type tag */
} ParamGetRequest;

typedef struct ParamSetRequest {    /* message 13 */
  HostBlock* hostBlock;
  uint32_t reserved;
  uint32_t parameterId;             /* in */
  void* value;                      /* in */
} ParamSetRequest;

typedef struct APISuiteRequest {    /* APISuite class message 0x80000002 */
  uint32_t version;                 /* in: the suite version asked for */
  void* table;                      /* out: the suite table */
  uint32_t size;                    /* out: its size in bytes */
} APISuiteRequest;

typedef struct ColorPickRequest {   /* ColorPicker class message 0x80000001 */
  HostBlock* hostBlock;
  ColorRecord* record;
  void* options;                    /* first word: the prompt text, or null */
  uint32_t accepted;                /* out: 1 when the user accepted a colour */
} ColorPickRequest;

typedef struct PixelFilterRenderParams { /* PixelFilter class message 0x80000002 (the compositor's) */
  uint32_t notSet;
  struct Image* destination;        /* destination view */
  struct Image* object;             /* the object's view */
} PixelFilterRenderParams;

/* ---- Class blocks of the runs (zero-filled by the host before it fills them) ---- */

/* Resolutions travel as unsigned 16.16 fixed point. */
typedef uint32_t PluginFixed;

/* Called by a filter or selector while it writes, for the rectangle it changed in source. */
typedef uint32_t(PLUGIN_CALL* PluginUpdateRegion)(void* context, ImageSource* source, int32_t x, int32_t y,
                                                  int32_t width, int32_t height);

typedef struct ExportParams {       /* ImageExporter 0x80000001 to 0x80000003 */
  HostBlock* hostBlock;
  uint32_t answer;                  /* server: 1 goes on and exports */
  ImageSource* color;               /* the composited canvas, kind 0 */
  ImageSource* opacity;             /* every sample 255, kind 0 */
  PluginFixed resolutionX;
  PluginFixed resolutionY;
  void* context;                    /* handed to the progress callbacks */
  uint32_t reserved[3];
} ExportParams;

typedef struct FilterParams {       /* ImageFilter 0x80000001 to 0x80000003 */
  HostBlock* hostBlock;
  uint32_t result;                  /* server: 1 keeps the changes */
  ImageSource* sourceImage;         /* kind 0 */
  ImageSource* sourceTransparency;  /* kind 0, or null */
  ImageSource* destinationImage;    /* kind 1 */
  ImageSource* destinationTransparency; /* kind 1, or null */
  ImageSource* selection;           /* kind 0 "Selection", or null */
  uint32_t reserved28;
  uint32_t flags;                   /* server: bit 0 writes the image without regard to the selection */
  int32_t selectionBounds[4];       /* left, top, right, bottom; 0 without a selection */
  uint32_t secondColor[4];          /* in the target colour mode */
  uint32_t firstColor[4];
  PluginFixed resolutionX;          /* always 0x00480002 */
  PluginFixed resolutionY;
  void* context;
  PluginUpdateRegion update;
} FilterParams;

typedef struct ImportParams {       /* ImageImporter messages 1, 2, 0x80000001 and 0x80000003 */
  HostBlock* hostBlock;
  uint32_t result;                  /* 0x80000001: server 1 goes on; otherwise not used */
} ImportParams;

typedef struct ImportCountParams {  /* ImageImporter 0x80000002 */
  HostBlock* hostBlock;
  uint32_t pictureCount;            /* server: 0 as many as it reports */
  uint32_t unused;
} ImportCountParams;

typedef struct ImportPictureInfo {  /* ImageImporter 0x80000004 */
  HostBlock* hostBlock;
  uint32_t flags;                   /* cleared by the host; server bit 0: no more pictures */
  uint32_t unused8;
  uint32_t colorMode;               /* 1, 2, 4, 8, 16 or 64 */
  uint32_t unused16[2];
  uint32_t width;
  uint32_t height;
  uint32_t unused32[2];
} ImportPictureInfo;

typedef struct ImportReadParams {   /* ImageImporter 0x80000005; result 5 skips the picture */
  HostBlock* hostBlock;
  ImageSource* pixels;
  ImageSource* transparency;
} ImportReadParams;

typedef struct ColorRangeParams {   /* ImageSelector 0x80000001 to 0x80000003 */
  HostBlock* hostBlock;
  uint32_t result;                  /* server: 1 keeps the new selection */
  uint32_t reserved8[2];
  int32_t selectionBounds[4];
  uint32_t secondColor[4];
  uint32_t firstColor[4];
  PluginFixed resolutionX;          /* always 0x00480002 */
  PluginFixed resolutionY;
  void* context;
  PluginUpdateRegion update;
  ImageSource* sourceImage;         /* kind 0 */
  ImageSource* sourceTransparency;  /* kind 0, or null */
  uint32_t reserved88;
  ImageSource* selectionSource;      /* kind 0 "Selection" */
  ImageSource* selectionDestination; /* kind 1 "Selection" */
  uint32_t reserved100[8];
} ColorRangeParams;

typedef struct PixelFilterEditParams { /* PixelFilter 0x80000001 */
  HostBlock* hostBlock;
  void* context;                       /* {project, object} */
  uint32_t(PLUGIN_CALL* redraw)(void* context); /* re-renders the object's area */
} PixelFilterEditParams;

typedef struct MonitorCalibratorParams { /* MonitorCalibrator 0x80000001 */
  HostBlock* hostBlock;
  float* gammas;                    /* red, green, blue: the current gammas, which the server may change */
  uint32_t reserved1;               /* 0 */
  uint32_t reserved2;               /* 0 */
  uint32_t result;                  /* server: 1 applies its gammas */
} MonitorCalibratorParams;

/* Class data the host allocates for a server and the server fills on message 3. */
enum {
  imageSaverClassDataSize = 792,
  imageSaverExtensionsOffset = 536, /* "*.ext;ext2..." NUL-terminated */
  imageImporterClassDataSize = 24,
  imageImporterFlagsOffset = 4,     /* bit 0x80: disable the background window while importing */
  imageExporterClassDataSize = 24
};

/* ---- The 'Math' suite (APISuite server "Math", version 4) ----
   Matrices are nine doubles row by row applied to column vectors (x in the first row); a point
   (x, y) maps to ((m0 x + m1 y + m2) / w, (m3 x + m4 y + m5) / w), w = m6 x + m7 y + m8.
   Composing an operation Op into M means M <- Op * M: the new operation acts after those already in
   M. mathConcat(M, G) likewise means M <- G * M; from the identity, mathRotate(M, a) gives the rows
   (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1), clockwise on the screen where y grows
   downwards. mathPerspectiveFromQuads is the one exception to the column form: its result is read
   with a point taken as the row (x, y, 1) times the matrix. Every slot checks its pointer arguments
   and returns 0 without writing for a null one; slots nobody calls answer 0. Word 0 points to the
   version record {4, 0}; slot n is at byte 4n. The table is at least 0xF0 bytes. */
enum { mathSuiteVersionNumber = 4 };

typedef struct MathSuiteVersion {
  uint32_t version; /* 4 */
  uint32_t reserved; /* 0 */
} MathSuiteVersion;

typedef int(PLUGIN_CALL* MathUnusedSlot)(void);

typedef struct MathSuite {
  const MathSuiteVersion* versionRecord;  /* 0x00 */
  int(PLUGIN_CALL* mathCopy)(double* destination, const double* source);  /* 0x04 slot 1 */
  MathUnusedSlot unused2;  /* 0x08 */
  int(PLUGIN_CALL* mathIdentity)(double* m);  /* 0x0C slot 3 */
  int(PLUGIN_CALL* mathMultiply)(double* out, const double* a, const double* b);  /* 0x10 out = a b */
  int(PLUGIN_CALL* mathRotate)(double* m, double radians);  /* 0x14 slot 5 */
  int(PLUGIN_CALL* mathScale)(double* m, double sx, double sy);  /* 0x18 */
  /* Shear by two angles: x' = x + tan(ax) y, y' = tan(ay) x + y. */
  int(PLUGIN_CALL* mathShear)(double* m, double ax, double ay);  /* 0x1C */
  MathUnusedSlot unused8;  /* 0x20 */
  /* Inverse of m into out (out may be m); 0, with out untouched, when m has none. */
  int(PLUGIN_CALL* mathInvert)(double* out, const double* m);  /* 0x24 slot 9 */
  MathUnusedSlot unused10;  /* 0x28 */
  int(PLUGIN_CALL* mathConcat)(double* m, const double* given);  /* 0x2C m <- given m */
  int(PLUGIN_CALL* mathFlipHorizontal)(double* m);  /* 0x30 x -> -x */
  int(PLUGIN_CALL* mathFlipVertical)(double* m);  /* 0x34 y -> -y */
  int(PLUGIN_CALL* mathRotate90Cw)(double* m);  /* 0x38 (x, y) -> (-y, x) */
  int(PLUGIN_CALL* mathRotate90Ccw)(double* m);  /* 0x3C (x, y) -> (y, -x) */
  int(PLUGIN_CALL* mathRotate180)(double* m);  /* 0x40 (x, y) -> (-x, -y) */
  /* Corners are four points of three doubles (x, y, 1) each. The result takes each destination
   * corner to its source corner, in the row form above; 0 when the corners are degenerate. */
  int(PLUGIN_CALL* mathPerspectiveFromQuads)(double* out, const double* sourceCorners,
                                  const double* destinationCorners); /* 0x44 */
  /* points: count (x, y) pairs of doubles; point: one (x, y). Even-odd rule; nonzero inside. */
  int(PLUGIN_CALL* mathPointInPolygon)(const double* points, uint32_t count, const double* point); /* 0x48 */
  double(PLUGIN_CALL* mathDistance)(double x1, double y1, double x2, double y2);  /* 0x4C slot 19 */
  MathUnusedSlot unused20, unused21, unused22, unused23, unused24, unused25, unused26;
  /* Sets row 0, 1 or 2 of m to (a, b, c); 0 for another row. */
  int(PLUGIN_CALL* mathSetRow)(double* m, uint32_t row, double a, double b, double c);  /* 0x6C slot 27 */
  MathUnusedSlot unused28, unused29, unused30, unused31, unused32, unused33, unused34;
  /* out = m in, without division; out may be in. */
  int(PLUGIN_CALL* mathTransformVector)(const double* m, double* out, const double* in);  /* 0x8C slot 35 */
  MathUnusedSlot unused36, unused37, unused38, unused39, unused40;
  int(PLUGIN_CALL* mathSetVector)(double* v, double a, double b, double c);  /* 0xA4 slot 41 */
  MathUnusedSlot unused42, unused43;
  int(PLUGIN_CALL* mathCopyVector)(double* destination, const double* source);  /* 0xB0 slot 44 */
  /* corners: count (x, y) pairs of doubles; count must be 4. Nonzero for a convex quadrilateral
   * with four distinct corners, no three in a line and finite coordinates; 0 refuses it. */
  int(PLUGIN_CALL* mathQuadIsValid)(const double* corners, uint32_t count);  /* 0xB4 */
  MathUnusedSlot unused46, unused47, unused48, unused49, unused50, unused51, unused52, unused53,
      unused54, unused55, unused56, unused57, unused58;
  /* The rotation, uniform scale and translation taking s0 to d0 and s1 to d1 (points of two
   * doubles); 0 when s0 and s1 coincide. */
  int(PLUGIN_CALL* mathFromTwoPointPairs)(double* out, const double* s0, const double* s1, const double* d0,
                               const double* d1);  /* 0xEC */
} MathSuite;
enum { mathSuiteMinimumSize = 0xF0 };

/* ---- Layout checks of the 32-bit build ---- */
#if defined(__i386__) || defined(_M_IX86)
#ifdef __cplusplus
#define PLUGIN_API_ASSERT(c, m) static_assert(c, m)
#else
#define PLUGIN_API_ASSERT(c, m) _Static_assert(c, m)
#endif
PLUGIN_API_ASSERT(sizeof(HostBlock) == 52, "HostBlock size");
PLUGIN_API_ASSERT(offsetof(HostBlock, module) == 0, "HostBlock module");
PLUGIN_API_ASSERT(offsetof(HostBlock, parentWindow) == 4, "HostBlock parent window");
PLUGIN_API_ASSERT(offsetof(HostBlock, progressBegin) == 8, "HostBlock progress begin");
PLUGIN_API_ASSERT(offsetof(HostBlock, progressStep) == 12, "HostBlock progress step");
PLUGIN_API_ASSERT(offsetof(HostBlock, progressEnd) == 16, "HostBlock progress end");
PLUGIN_API_ASSERT(offsetof(HostBlock, hostSuite) == 20, "HostBlock host suite");
PLUGIN_API_ASSERT(offsetof(HostBlock, reserved24) == 24, "HostBlock word 24");
PLUGIN_API_ASSERT(offsetof(HostBlock, reserved28) == 28, "HostBlock word 28");
PLUGIN_API_ASSERT(offsetof(HostBlock, imageSuite) == 32, "HostBlock image suite");
PLUGIN_API_ASSERT(offsetof(HostBlock, colorSuite) == 36, "HostBlock colour suite");
PLUGIN_API_ASSERT(offsetof(HostBlock, memorySuite) == 40, "HostBlock memory suite");
PLUGIN_API_ASSERT(offsetof(HostBlock, imageSourceSuite) == 44, "HostBlock image-source suite");
PLUGIN_API_ASSERT(offsetof(HostBlock, reserved48) == 48, "HostBlock word 48");

PLUGIN_API_ASSERT(sizeof(SuiteHeader) == 8, "SuiteHeader size");
PLUGIN_API_ASSERT(sizeof(HostSuite) == 4 + 3 * 4, "HostSuite size");
PLUGIN_API_ASSERT(offsetof(HostSuite, getInfo) == 4 + 2 * 4, "HostSuite slot 2");
PLUGIN_API_ASSERT(sizeof(ColorSuite) == 4 + 2 * 4, "ColorSuite size");
PLUGIN_API_ASSERT(offsetof(ColorSuite, colorConvert) == 4 + 1 * 4, "ColorSuite slot 1");
PLUGIN_API_ASSERT(sizeof(MemorySuite) == 4 + 5 * 4, "MemorySuite size");
PLUGIN_API_ASSERT(offsetof(MemorySuite, memFree) == 4 + 2 * 4, "MemorySuite slot 2");
PLUGIN_API_ASSERT(sizeof(ImageSourceSuite) == 4 + 12 * 4, "ImageSourceSuite size");
PLUGIN_API_ASSERT(offsetof(ImageSourceSuite, readStretched) == 4 + 8 * 4, "ImageSourceSuite slot 8");
PLUGIN_API_ASSERT(offsetof(ImageSourceSuite, getPixel) == 4 + 11 * 4, "ImageSourceSuite slot 11");
PLUGIN_API_ASSERT(sizeof(MathSuite) >= mathSuiteMinimumSize, "MathSuite size");
PLUGIN_API_ASSERT(offsetof(MathSuite, mathSetRow) == 0x6C, "MathSuite slot 27");
PLUGIN_API_ASSERT(offsetof(MathSuite, mathFromTwoPointPairs) == 0xEC, "MathSuite last slot");
PLUGIN_API_ASSERT(sizeof(ImageSuite) == 4 + 34 * 4, "ImageSuite size");

PLUGIN_API_ASSERT(sizeof(ColorRecord) == 48, "ColorRecord size");
PLUGIN_API_ASSERT(offsetof(ColorRecord, targetMode) == 4, "ColorRecord target mode");
PLUGIN_API_ASSERT(offsetof(ColorRecord, resultMode) == 8, "ColorRecord result mode");
PLUGIN_API_ASSERT(offsetof(ColorRecord, resultMode2) == 12, "ColorRecord result mode copy");
PLUGIN_API_ASSERT(offsetof(ColorRecord, source) == 16, "ColorRecord source components");
PLUGIN_API_ASSERT(offsetof(ColorRecord, result) == 32, "ColorRecord result components");

PLUGIN_API_ASSERT(sizeof(ServerOpenParams) == 4, "ServerOpenParams size");
PLUGIN_API_ASSERT(sizeof(ServerValidateParams) == 8, "ServerValidateParams size");
PLUGIN_API_ASSERT(offsetof(ServerValidateParams, classData) == 4, "ServerValidateParams class data");
PLUGIN_API_ASSERT(sizeof(ParamCountRequest) == 8, "ParamCountRequest size");
PLUGIN_API_ASSERT(offsetof(ParamCountRequest, count) == 4, "ParamCountRequest count");
PLUGIN_API_ASSERT(sizeof(ParamInfoRequest) == 24, "ParamInfoRequest size");
PLUGIN_API_ASSERT(offsetof(ParamInfoRequest, index) == 4, "ParamInfoRequest index");
PLUGIN_API_ASSERT(offsetof(ParamInfoRequest, parameterId) == 8, "ParamInfoRequest id");
PLUGIN_API_ASSERT(offsetof(ParamInfoRequest, typeTag) == 20, "ParamInfoRequest type tag");
PLUGIN_API_ASSERT(sizeof(ParamGetRequest) == 24, "ParamGetRequest size");
PLUGIN_API_ASSERT(offsetof(ParamGetRequest, parameterId) == 8, "ParamGetRequest id");
PLUGIN_API_ASSERT(offsetof(ParamGetRequest, name) == 12, "ParamGetRequest name");
PLUGIN_API_ASSERT(offsetof(ParamGetRequest, label) == 16, "ParamGetRequest label");
PLUGIN_API_ASSERT(offsetof(ParamGetRequest, value) == 20, "ParamGetRequest value");
PLUGIN_API_ASSERT(sizeof(ParamSetRequest) == 16, "ParamSetRequest size");
PLUGIN_API_ASSERT(offsetof(ParamSetRequest, parameterId) == 8, "ParamSetRequest id");
PLUGIN_API_ASSERT(offsetof(ParamSetRequest, value) == 12, "ParamSetRequest value");
PLUGIN_API_ASSERT(sizeof(APISuiteRequest) == 12, "APISuiteRequest size");
PLUGIN_API_ASSERT(offsetof(APISuiteRequest, table) == 4, "APISuiteRequest table");
PLUGIN_API_ASSERT(offsetof(APISuiteRequest, size) == 8, "APISuiteRequest size field");
PLUGIN_API_ASSERT(sizeof(ColorPickRequest) == 16, "ColorPickRequest size");
PLUGIN_API_ASSERT(offsetof(ColorPickRequest, record) == 4, "ColorPickRequest record");
PLUGIN_API_ASSERT(offsetof(ColorPickRequest, options) == 8, "ColorPickRequest options");
PLUGIN_API_ASSERT(offsetof(ColorPickRequest, accepted) == 12, "ColorPickRequest accepted");
PLUGIN_API_ASSERT(sizeof(PixelFilterRenderParams) == 12, "PixelFilterRenderParams size");
PLUGIN_API_ASSERT(sizeof(ExportParams) == 40, "ExportParams size");
PLUGIN_API_ASSERT(offsetof(ExportParams, answer) == 4, "ExportParams answer");
PLUGIN_API_ASSERT(offsetof(ExportParams, opacity) == 12, "ExportParams opacity");
PLUGIN_API_ASSERT(offsetof(ExportParams, resolutionX) == 16, "ExportParams resolution");
PLUGIN_API_ASSERT(offsetof(ExportParams, context) == 24, "ExportParams context");
PLUGIN_API_ASSERT(sizeof(FilterParams) == 100, "FilterParams size");
PLUGIN_API_ASSERT(offsetof(FilterParams, destinationImage) == 16, "FilterParams destination");
PLUGIN_API_ASSERT(offsetof(FilterParams, selection) == 24, "FilterParams selection");
PLUGIN_API_ASSERT(offsetof(FilterParams, flags) == 32, "FilterParams flags");
PLUGIN_API_ASSERT(offsetof(FilterParams, selectionBounds) == 36, "FilterParams bounds");
PLUGIN_API_ASSERT(offsetof(FilterParams, secondColor) == 52, "FilterParams second colour");
PLUGIN_API_ASSERT(offsetof(FilterParams, firstColor) == 68, "FilterParams first colour");
PLUGIN_API_ASSERT(offsetof(FilterParams, resolutionX) == 84, "FilterParams resolution");
PLUGIN_API_ASSERT(offsetof(FilterParams, context) == 92, "FilterParams context");
PLUGIN_API_ASSERT(offsetof(FilterParams, update) == 96, "FilterParams update");
PLUGIN_API_ASSERT(sizeof(ImportParams) == 8, "ImportParams size");
PLUGIN_API_ASSERT(sizeof(ImportCountParams) == 12, "ImportCountParams size");
PLUGIN_API_ASSERT(sizeof(ImportPictureInfo) == 40, "ImportPictureInfo size");
PLUGIN_API_ASSERT(offsetof(ImportPictureInfo, colorMode) == 12, "ImportPictureInfo mode");
PLUGIN_API_ASSERT(offsetof(ImportPictureInfo, width) == 24, "ImportPictureInfo width");
PLUGIN_API_ASSERT(offsetof(ImportPictureInfo, height) == 28, "ImportPictureInfo height");
PLUGIN_API_ASSERT(sizeof(ImportReadParams) == 12, "ImportReadParams size");
PLUGIN_API_ASSERT(sizeof(ColorRangeParams) == 132, "ColorRangeParams size");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, selectionBounds) == 16, "ColorRangeParams bounds");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, firstColor) == 48, "ColorRangeParams first colour");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, resolutionX) == 64, "ColorRangeParams resolution");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, update) == 76, "ColorRangeParams update");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, sourceImage) == 80, "ColorRangeParams source");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, selectionSource) == 92, "ColorRangeParams selection source");
PLUGIN_API_ASSERT(offsetof(ColorRangeParams, selectionDestination) == 96, "ColorRangeParams selection");
PLUGIN_API_ASSERT(sizeof(PixelFilterEditParams) == 12, "PixelFilterEditParams size");
PLUGIN_API_ASSERT(sizeof(MonitorCalibratorParams) == 20, "MonitorCalibratorParams size");
PLUGIN_API_ASSERT(offsetof(MonitorCalibratorParams, gammas) == 4, "MonitorCalibratorParams gammas");
PLUGIN_API_ASSERT(offsetof(MonitorCalibratorParams, result) == 16, "MonitorCalibratorParams result");

PLUGIN_API_ASSERT(sizeof(ImageChannel) == 24, "ImageChannel size");
PLUGIN_API_ASSERT(offsetof(ImageChannel, paletteSize) == 8, "ImageChannel palette size");
PLUGIN_API_ASSERT(offsetof(ImageChannel, pixelStep) == 12, "ImageChannel pixel step");
PLUGIN_API_ASSERT(offsetof(ImageChannel, rowSkip) == 16, "ImageChannel row skip");
PLUGIN_API_ASSERT(offsetof(ImageChannel, firstSample) == 20, "ImageChannel first sample");
PLUGIN_API_ASSERT(sizeof(Image) == 28 + 4 * 24, "Image size");
PLUGIN_API_ASSERT(offsetof(Image, channelCount) == 16, "Image channel count");
PLUGIN_API_ASSERT(offsetof(Image, colorMode) == 24, "Image colour mode");
PLUGIN_API_ASSERT(offsetof(Image, channels) == 28, "Image channels");
PLUGIN_API_ASSERT(sizeof(ImageSuiteRect) == 16, "ImageSuiteRect size");
PLUGIN_API_ASSERT(offsetof(ImageSuite, imageFillColor) == 4 + 13 * 4, "ImageSuite slot 13");
PLUGIN_API_ASSERT(offsetof(ImageSuite, imageMatte) == 4 + 31 * 4, "ImageSuite slot 31");
PLUGIN_API_ASSERT(sizeof(MathSuiteVersion) == 8, "MathSuiteVersion size");
PLUGIN_API_ASSERT(sizeof(MathSuite) == 0xF0, "MathSuite is 60 words");
#endif

#ifdef __cplusplus
}
#endif

#endif
