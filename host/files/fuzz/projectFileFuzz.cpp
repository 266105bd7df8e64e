// libFuzzer target: bytes as a project file and as a shelf file, through the readers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "host/files/projectFormat.h"
#include "host/files/shelfFile.h"
#include "image/object.h"

namespace {
int countItem(const ShelfItemHeader*, const void* data, uint32_t, void* user) {
  if (data) ++*static_cast<uint32_t*>(user);
  return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps parallel fuzzing processes from writing over each other's file; one
  // process reuses its path for every input.
  static const std::string path = "/tmp/projectFileFuzz." + std::to_string(getpid()) + ".bin";
  static bool hooksCleared = false;
  if (!hooksCleared) {
    // With empty hooks readType finds no buildOutline to call, so no outline is built while
    // fuzzing.
    ObjectTypeHooks none = {};
    objectSetTypeHooks(&none);
    hooksCleared = true;
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  ProjectFileContent content = {};
  uint32_t error = 0;
  if (projectFormatRead(path.c_str(), nullptr, &content, &error)) {
    // What was read must write back and read again.
    std::string again = path + ".again";
    if (projectFormatWrite(&content, again.c_str(), nullptr, &error)) {
      ProjectFileContent second = {};
      // A file the writer reports as good but the reader refuses stops the process, which the
      // fuzzer records as a crash.
      if (!projectFormatRead(again.c_str(), nullptr, &second, &error)) __builtin_trap();
      projectFormatFreeObjects(second.objects, nullptr);
    }
    remove(again.c_str());
    // No services were given, so no object holds a server instance to close.
    projectFormatFreeObjects(content.objects, nullptr);
  }
  uint32_t items = 0;
  int shelfError = 0;
  shelfFileRead(path.c_str(), countItem, &items, &shelfError);
  return 0;
}
