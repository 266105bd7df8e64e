/* The image suite handed to plug-in servers: its table (ImageSuite, with its slots and their
   rules) is part of the plug-in ABI in host/pluginApi.h; this is the program's side of it. */
#ifndef ARDENTIA_IMAGE_SUITE_H
#define ARDENTIA_IMAGE_SUITE_H

#include "host/pluginApi.h"

/* The calling convention of every slot (the C one, as all of the plug-in ABI). */
#define IMAGE_SUITE_CALL PLUGIN_CALL

#ifdef __cplusplus
extern "C" {
#endif

/* The program's one table, constant for its whole run. */
const ImageSuite* imageSuiteGetTable(void);

#if defined(__i386__) || defined(_M_IX86)
#ifdef __cplusplus
#define IMAGE_SUITE_ASSERT(c, m) static_assert(c, m)
#else
#define IMAGE_SUITE_ASSERT(c, m) _Static_assert(c, m)
#endif
IMAGE_SUITE_ASSERT(sizeof(ImageSuiteVersion) == 8, "image suite version record");
IMAGE_SUITE_ASSERT(sizeof(ImageSuiteRect) == 16, "rectangle");
IMAGE_SUITE_ASSERT(sizeof(ImageSuite) == 4 + 34 * 4, "image suite size");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageCreate) == 4, "image suite slot 0");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageFillColor) == 4 + 13 * 4, "image suite slot 13");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, rectIntersect) == 4 + 17 * 4, "image suite slot 17");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageContentBounds) == 4 + 26 * 4, "image suite slot 26");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageMatte) == 4 + 31 * 4, "image suite slot 31");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageRotate90Ccw) == 4 + 33 * 4, "image suite slot 33");
#endif

#ifdef __cplusplus
}
#endif

#endif
