/* The plug-in ABI: what a server DLL exports, the messages it is sent, the HostBlock and the suites
   it calls back through, and the records that travel with the messages. Plug-ins are built apart
   from the program, so every size and offset below is fixed for the 32-bit build and checked there.
   Plain C: a plug-in may include this header from C or C++. All words are 32-bit little-endian,
   pointers 32-bit, and every function here uses the C calling convention (the caller pops). */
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

/* ---- HostBlock and suites ---- */

struct Image;       /* the image engine's Image; its 32-bit layout is fixed in image/image.h */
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

/* The image suite (word 0 the header {2, 0}, then 34 slots of the image engine). */
#include "image/imageSuite.h"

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
  const struct ImageSuite* imageSuite;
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
   M. mathConcat(M, G) likewise means M <- G * M. The table is at least 0xF0 bytes. */
#include "math/mathSuite.h"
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
#endif

#ifdef __cplusplus
}
#endif

#endif
