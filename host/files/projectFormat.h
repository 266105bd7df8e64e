// The byte layout of project files (.kvr): a 'KVRP' chunk container with 'head' and 'olst', then
// one record and body per object, bottom of the stack first, then 'TERM'. This layer reads and
// writes an object list and the canvas words; the project and its window are the caller's.
#pragma once
#include <cstdint>

#include "host/pluginApi.h"

struct ObjectList;
struct Object;

enum {
  projectRecordSize = 292,
  projectPlaneHeaderSize = 40,
  projectFilterRecordSize = 520,
  projectParamRecordSize = 528,
  projectTypeRecordSize = 344,
  projectTextMaximum = 65535,
  projectSideMaximum = 32767,     // canvas and object sides read from a file
  projectParamMaximum = 4096,     // parameters taken from a server or a file per object
  projectValueMaximum = 65536     // value bytes skipped for a parameter of an unknown tag
};

enum ProjectFileError {
  projectFileOk = 0,
  projectFileNotProject = 1,  // not a container of type 'KVRP': no message
  projectFileCannotOpen = 2,  // "Unable to open file!"
  projectFileBadHead = 3,     // "Project file error!"
  projectFileDamaged = 4,     // a record, count, size or length that does not fit: "Project file error!"
  projectFileNoMemory = 5,    // "Not enough memory!"
  projectFileCannotCreate = 6,
  projectFileWriteFailed = 7
};

// What the layout needs of the plug-in host for pixel-filter objects; unset entries mean no server.
struct ProjectFileServices {
  void* user;
  void* (*findServer)(void* user, const char* className, const char* serverName);
  ServerInstance* (*createInstance)(void* user, void* server);
  // Message 2 and the end of the instance.
  int (*closeInstance)(void* user, ServerInstance* instance);
  uint32_t (*sendMessage)(void* user, ServerInstance* instance, uint32_t message, void* param);
  // The class and server names of the instance's server, 256 bytes each.
  int (*getServerNames)(void* user, ServerInstance* instance, char* className, char* serverName);
  // A zero-filled HostBlock with the suites, the instance's module and the parent window.
  int (*initHostBlock)(void* user, ServerInstance* instance, HostBlock* block);
  void (*message)(void* user, const char* text, const char* caption);
};

struct ProjectFileContent {
  int32_t width, height;
  uint32_t colorMode;
  ObjectList* objects;  // read: a new list the caller owns; write: the list written
};

// Colour planes per project colour mode; 0 for a mode without a plane layout.
uint32_t projectPlaneCount(uint32_t colorMode);
// 16.16 fixed point of the text matrix.
int32_t projectFixedFromDouble(double value);
double projectDoubleFromFixed(int32_t value);
// The byte size of a parameter value by its type tag; 0 for an unknown tag.
uint32_t projectParamValueSize(uint32_t typeTag);

// Writes the content to a temporary file beside path and puts it in place of path only when every
// byte went out; 1 on success, else 0 with *error set and the file at path untouched.
int projectFormatWrite(const ProjectFileContent* content, const char* path, const ProjectFileServices* services,
                       uint32_t* error);
// Reads a project file; 1 with content filled (the caller owns content->objects), else 0 with
// *error set and nothing left allocated. Pixel-filter objects with a server hold an open instance.
int projectFormatRead(const char* path, const ProjectFileServices* services, ProjectFileContent* content,
                      uint32_t* error);
// True when the path opens as a container of type 'KVRP'.
int projectFormatIsProjectFile(const char* path);
// Frees a list read by projectFormatRead, ending the pixel-filter instances it holds.
void projectFormatFreeObjects(ObjectList* list, const ProjectFileServices* services);
