// RAXO.DLL, the image-file library: sessions, the loader and saver registry filled from the image
// modules in plugins\image of the program folder, and the file calls that read a picture into the
// caller's planes.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "raxo/raxoApi.h"
#include "raxo/raxoModule.h"
#include "raxo/raxoPlanes.h"

// C linkage keeps the C++ mangling off the exported names.
#define RAXO_EXPORT extern "C" __declspec(dllexport)

namespace {

// The marks are written when a session or file is set up and cleared just before its memory is
// released. Lookups go by address in sessions and openFiles, not by these values.
const uint32_t sessionSignature = 0x4F584152;  // "RAXO"
const uint32_t fileSignature = 0x454C4946;     // "FILE"

struct RaxoSession;

// One loaded module of a session. The table lies inside the module, so it is gone once FreeLibrary
// has unloaded it. The two flags let each kind of entry be registered once.
struct RaxoModuleRecord {
  HMODULE module;
  char path[MAX_PATH];
  const RaxoModuleTable* table;
  bool loadersTaken, saversTaken;
};

// A registered loader, whose address is the handle callers get. The names are copies, but entry
// points into the module's table, so the module must stay loaded as long as the record. next
// repeats the order of the session's vector and is right only after relink.
struct RaxoLoader {
  RaxoLoader* next;
  RaxoSession* session;
  uint32_t id;
  const RaxoLoaderEntry* entry;
  char name[raxoNameMax];
  char extensions[raxoNameMax];
};

// The counterpart for savers; it has no id, because raxoWriteFile takes the saver's handle itself.
struct RaxoSaver {
  RaxoSaver* next;
  RaxoSession* session;
  const RaxoSaverEntry* entry;
  char name[raxoNameMax];
  char extensions[raxoNameMax];
};

// Owns its loaders, savers and modules, which raxoShutdown frees. The order of loaders is also the
// order in which raxoGetFileType asks them.
struct RaxoSession {
  uint32_t signature;
  std::vector<RaxoLoader*> loaders;
  std::vector<RaxoSaver*> savers;
  std::vector<RaxoModuleRecord*> modules;
};

HMODULE ownModule = nullptr;
// Guards the sessions, the open files, the id counter and all records behind them. It stays held
// while module functions and progress callbacks run, so calls that need it from other threads wait
// for a whole read or write.
CRITICAL_SECTION lock;
std::vector<RaxoSession*> sessions;
std::set<RaxoFile*> openFiles;
// Starts at 1 because 0 is the answer for no type. Sessions share the counter, so an id leads to
// one loader without naming its session.
uint32_t nextTypeId = 1;

struct Guard {
  Guard() { EnterCriticalSection(&lock); }
  ~Guard() { LeaveCriticalSection(&lock); }
};

// Compares addresses and never reads through context, so a null or already closed handle is simply
// not found. The caller holds the lock, as for the other find functions.
RaxoSession* sessionFind(void* context) {
  for (RaxoSession* s : sessions)
    if (s == context) return s;
  return nullptr;
}

// Loader handles arrive without their session, so every session is searched.
RaxoLoader* loaderFind(const void* loader) {
  for (RaxoSession* s : sessions)
    for (RaxoLoader* l : s->loaders)
      if (l == loader) return l;
  return nullptr;
}

RaxoLoader* loaderFindId(uint32_t id) {
  for (RaxoSession* s : sessions)
    for (RaxoLoader* l : s->loaders)
      if (l->id == id) return l;
  return nullptr;
}

RaxoSaver* saverFind(const void* saver) {
  for (RaxoSession* s : sessions)
    for (RaxoSaver* v : s->savers)
      if (v == saver) return v;
  return nullptr;
}

// Searches by address only; the memory behind file is not touched before it is known to be an open
// file.
RaxoFile* fileFind(void* file) {
  auto it = openFiles.find(static_cast<RaxoFile*>(file));
  return it == openFiles.end() ? nullptr : *it;
}

// Copies at most size - 1 characters and always ends the text: size 4 turns "abcdef" into "abc".
// Null text gives an empty string; size must be at least 1.
void textCopy(char* out, size_t size, const char* text) {
  size_t n = 0;
  if (text)
    while (n + 1 < size && text[n]) ++n;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

// Folds only A to Z, so the result does not depend on the locale. Bytes are compared as unsigned,
// which puts those above 127 after the ASCII letters. The loop ends at the first difference or
// when both texts end.
int nameCompare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = (unsigned char)*a, y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y || !x) return x - y;
  }
}

// Names equal but for case are settled by strcmp, so "BMP" comes before "bmp". Identical names are
// not before each other, which a stable sort needs to keep their order.
bool nameBefore(const char* a, const char* b) {
  int c = nameCompare(a, b);
  return c != 0 ? c < 0 : std::strcmp(a, b) < 0;
}

// Rebuilds the next pointers from the vector, ending with null. It must follow each append or
// sort, or the enumeration would still walk the old order.
template <typename T>
void relink(std::vector<T*>& list) {
  for (size_t i = 0; i < list.size(); ++i) list[i]->next = i + 1 < list.size() ? list[i + 1] : nullptr;
}

// The image folder of the program: plugins\image beside RAXO.DLL itself.
bool imageFolderGet(char* out, size_t size) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(ownModule, path, sizeof path);
  // A result as large as the buffer means the path was cut off, so it is refused.
  if (length == 0 || length >= sizeof path) return false;
  char* slash = std::strrchr(path, '\\');
  if (!slash) return false;
  slash[1] = 0;
  // The appended folder takes 13 characters and a terminator; 16 leaves room for both.
  if (std::strlen(path) + 16 >= size) return false;
  std::strcpy(out, path);
  std::strcat(out, "plugins\\image");
  char full[MAX_PATH];
  // Brought into the same full form as the path in moduleAcquire, so that the two can be compared
  // as text.
  length = GetFullPathNameA(out, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return false;
  textCopy(out, size, full);
  return true;
}

// A module of the image folder, loaded once per session; 0 for anything that is not one.
RaxoModuleRecord* moduleAcquire(RaxoSession* session, const char* path) {
  if (!path || !path[0]) return nullptr;
  char full[MAX_PATH];
  char* leaf = nullptr;
  DWORD length = GetFullPathNameA(path, sizeof full, full, &leaf);
  // leaf is null when the path names no file, for example with a trailing backslash. Excluding
  // leaf == full keeps the subtraction below from going under 0.
  if (length == 0 || length >= sizeof full || !leaf || leaf == full) return nullptr;
  char folder[MAX_PATH];
  if (!imageFolderGet(folder, sizeof folder)) return nullptr;
  char parent[MAX_PATH];
  // Leaves out the backslash before the file name: in C:\P\plugins\image\a.dll the leaf starts at
  // 19, so 18 characters remain as the folder.
  size_t parentLength = size_t(leaf - full) - 1;
  std::memcpy(parent, full, parentLength);
  parent[parentLength] = 0;
  // The file must lie directly in the image folder, in any letter case; a subfolder gives a
  // different parent and is refused.
  if (lstrcmpiA(parent, folder) != 0) return nullptr;
  DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  // A module already known to the session returns its record, so registering loaders and savers
  // from one path loads it once and shares the flags.
  for (RaxoModuleRecord* m : session->modules)
    if (lstrcmpiA(m->path, full) == 0) return m;
  // Only files that begin as executables are handed to the loader.
  HANDLE handle = CreateFileA(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  char magic[2] = {0, 0};
  DWORD got = 0;
  BOOL ok = ReadFile(handle, magic, 2, &got, nullptr);
  CloseHandle(handle);
  if (!ok || got != 2 || magic[0] != 'M' || magic[1] != 'Z') return nullptr;
  // Keeps Windows from showing an error box for a broken module; the previous mode is put back
  // right after the load.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // With this flag the module's own DLLs are looked for beside it first. It needs an absolute
  // path, which full is.
  HMODULE module = LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(oldMode);
  if (!module) return nullptr;
  auto query = reinterpret_cast<RaxoModuleQueryProc>(reinterpret_cast<void*>(GetProcAddress(module, "raxoModuleQuery")));
  const RaxoModuleTable* table = query ? query(raxoModuleVersion) : nullptr;
  // The version must match exactly, the counts must stay within the limit, a count above 0 needs
  // its array, and at least one entry must exist. The registration loops index the arrays relying
  // on this.
  if (!table || table->version != raxoModuleVersion || table->loaderCount > raxoModuleMaxEntries ||
      table->saverCount > raxoModuleMaxEntries || (table->loaderCount && !table->loaders) ||
      (table->saverCount && !table->savers) || (table->loaderCount == 0 && table->saverCount == 0)) {
    FreeLibrary(module);
    return nullptr;
  }
  // Zeroed memory leaves both taken flags false.
  RaxoModuleRecord* record = static_cast<RaxoModuleRecord*>(std::calloc(1, sizeof(RaxoModuleRecord)));
  if (!record) {
    FreeLibrary(module);
    return nullptr;
  }
  record->module = module;
  record->table = table;
  textCopy(record->path, sizeof record->path, full);
  // From here the session owns the module; raxoShutdown gives back both the library reference and
  // the record.
  session->modules.push_back(record);
  return record;
}

uint32_t RAXO_CALL rowIntoPlanes(void* data, uint32_t row, const uint8_t* samples);

// Carried through the loader's read call to rowIntoPlanes. next is both the number of rows stored
// and the only row number accepted next; stopped, once set, stays set.
struct ReadState {
  RaxoFile* file;
  RaxoPlaneTarget target;
  uint32_t next;
  bool stopped;
};

// Receives the rows in strict order from 0. A repeated or skipped row, a failed store or a
// cancelled progress step stops the read. Later rows are then refused as well, even if the loader
// goes on after the 0.
uint32_t RAXO_CALL rowIntoPlanes(void* data, uint32_t row, const uint8_t* samples) {
  ReadState* state = static_cast<ReadState*>(data);
  if (state->stopped || row != state->next || !raxoPlanePutRow(&state->target, row, samples)) {
    state->stopped = true;
    return 0;
  }
  ++state->next;
  // The step comes after the row is counted, so it reports finished rows: after row 0 of 100 it
  // gets 1 and 100. A cancelled step still leaves that row stored.
  const RaxoProgress* progress = state->file->progress;
  if (progress && progress->step && !progress->step(state->file, state->next, state->target.height)) {
    state->stopped = true;
    return 0;
  }
  return 1;
}

struct WriteState {
  RaxoPlaneTarget target;
};

// Hands rows to a saver on request. Unlike rowIntoPlanes it keeps no position, so it imposes no
// order of its own.
uint32_t RAXO_CALL rowFromPlanes(void* data, uint32_t row, uint8_t* samples) {
  WriteState* state = static_cast<WriteState*>(data);
  return raxoPlaneGetRow(&state->target, row, samples) ? 1 : 0;
}

// Closes the picture through its loader and then drops the record, with the lock held by the
// caller. The loader record and its module must still exist, so this has to run before a session
// frees them.
void fileRelease(RaxoFile* file) {
  RaxoLoader* loader = static_cast<RaxoLoader*>(file->loader);
  if (loader && file->picture) loader->entry->close(file->picture);
  openFiles.erase(file);
  file->signature = 0;
  std::free(file);
}

}  // namespace

// The lock is created on process attach, before a caller can reach an export, and ownModule is
// what imageFolderGet builds its path from.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ownModule = instance;
    InitializeCriticalSection(&lock);
  } else if (reason == DLL_PROCESS_DETACH) {
    DeleteCriticalSection(&lock);
  }
  return TRUE;
}

// A new session, or 0 when it cannot be started.
RAXO_EXPORT void* __cdecl raxoStartup(void) {
#ifdef RAXO_REFUSE_START
  // A build with RAXO_REFUSE_START gives every caller the failure answer.
  return nullptr;
#else
  Guard guard;
  RaxoSession* session = new (std::nothrow) RaxoSession();
  if (!session) return nullptr;
  session->signature = sessionSignature;
  sessions.push_back(session);
  return session;
#endif
}

// Ends a session from raxoStartup, closing what is left open of it; 0 for anything else.
RAXO_EXPORT uint32_t __cdecl raxoShutdown(void* context) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  // Collected first because fileRelease erases from openFiles, which would invalidate the iterator
  // of a loop over it.
  std::vector<RaxoFile*> left;
  for (RaxoFile* f : openFiles)
    if (static_cast<RaxoLoader*>(f->loader)->session == session) left.push_back(f);
  // Files go before loaders and modules, since closing a picture calls code in the module through
  // the loader's entry.
  for (RaxoFile* f : left) fileRelease(f);
  for (RaxoLoader* l : session->loaders) std::free(l);
  for (RaxoSaver* s : session->savers) std::free(s);
  for (RaxoModuleRecord* m : session->modules) {
    FreeLibrary(m->module);
    std::free(m);
  }
  // Removed from the list before the delete, so no later lookup can find the freed session.
  sessions.erase(std::find(sessions.begin(), sessions.end(), session));
  session->signature = 0;
  delete session;
  return 1;
}

// The loaders of one folder entry that is a module of the image folder; their count.
RAXO_EXPORT uint32_t __cdecl raxoRegisterAllLoaders(void* context, const char* path, uint32_t) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  RaxoModuleRecord* module = moduleAcquire(session, path);
  // A second call for the same module adds nothing and returns 0, so no loader is listed twice in
  // a session.
  if (!module || module->loadersTaken) return 0;
  module->loadersTaken = true;
  uint32_t added = 0;
  for (uint32_t i = 0; i < module->table->loaderCount; ++i) {
    const RaxoLoaderEntry* entry = &module->table->loaders[i];
    // An entry without a name or one of the four functions is passed over, so later calls need no
    // null checks. Missing extensions are allowed and become an empty text.
    if (!entry->name || !entry->recognise || !entry->open || !entry->read || !entry->close) continue;
    RaxoLoader* loader = static_cast<RaxoLoader*>(std::calloc(1, sizeof(RaxoLoader)));
    // When memory runs out, the loaders added so far stay registered and are counted.
    if (!loader) break;
    loader->session = session;
    loader->entry = entry;
    loader->id = nextTypeId++;
    textCopy(loader->name, sizeof loader->name, entry->name);
    textCopy(loader->extensions, sizeof loader->extensions, entry->extensions);
    session->loaders.push_back(loader);
    ++added;
  }
  relink(session->loaders);
  return added;
}

// Takes the savers of a module by the same rules as raxoRegisterAllLoaders, with a flag of its
// own, so either call may come first. The count covers only entries accepted now.
RAXO_EXPORT uint32_t __cdecl raxoRegisterAllSavers(void* context, const char* path, uint32_t) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  RaxoModuleRecord* module = moduleAcquire(session, path);
  if (!module || module->saversTaken) return 0;
  module->saversTaken = true;
  uint32_t added = 0;
  for (uint32_t i = 0; i < module->table->saverCount; ++i) {
    const RaxoSaverEntry* entry = &module->table->savers[i];
    // Only a name and a save function are required.
    if (!entry->name || !entry->save) continue;
    RaxoSaver* saver = static_cast<RaxoSaver*>(std::calloc(1, sizeof(RaxoSaver)));
    if (!saver) break;
    saver->session = session;
    saver->entry = entry;
    textCopy(saver->name, sizeof saver->name, entry->name);
    textCopy(saver->extensions, sizeof saver->extensions, entry->extensions);
    session->savers.push_back(saver);
    ++added;
  }
  relink(session->savers);
  return added;
}

// By name without regard to case; equal names keep their order of registration.
RAXO_EXPORT uint32_t __cdecl raxoSortLoadersByName(void* context) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  // The new order also decides which loader raxoGetFileType asks first when several know the same
  // bytes.
  std::stable_sort(session->loaders.begin(), session->loaders.end(),
                   [](const RaxoLoader* a, const RaxoLoader* b) { return nameBefore(a->name, b->name); });
  relink(session->loaders);
  return 1;
}

RAXO_EXPORT uint32_t __cdecl raxoSortSaversByName(void* context) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  std::stable_sort(session->savers.begin(), session->savers.end(),
                   [](const RaxoSaver* a, const RaxoSaver* b) { return nameBefore(a->name, b->name); });
  relink(session->savers);
  return 1;
}

// Starts the enumeration that raxoGetNextLoader continues until null. Registering or sorting in
// between relinks the list, so a walk under way may then miss or repeat loaders.
RAXO_EXPORT void* __cdecl raxoGetFirstLoader(void* context) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  return session && !session->loaders.empty() ? session->loaders.front() : nullptr;
}

RAXO_EXPORT void* __cdecl raxoGetNextLoader(void* loader) {
  Guard guard;
  RaxoLoader* record = loaderFind(loader);
  return record ? record->next : nullptr;
}

// The text belongs to the loader record and stays valid until raxoShutdown of its session.
RAXO_EXPORT const char* __cdecl raxoGetLoaderName(void* loader) {
  Guard guard;
  RaxoLoader* record = loaderFind(loader);
  return record ? record->name : nullptr;
}

RAXO_EXPORT const char* __cdecl raxoGetLoaderExtensions(void* loader) {
  Guard guard;
  RaxoLoader* record = loaderFind(loader);
  return record ? record->extensions : nullptr;
}

// The type id a loader has for every file of its format.
RAXO_EXPORT uint32_t __cdecl raxoGetLoaderType(void* loader) {
  Guard guard;
  RaxoLoader* record = loaderFind(loader);
  return record ? record->id : 0;
}

// Savers are walked like loaders, with raxoGetNextSaver leading to null after the last.
RAXO_EXPORT void* __cdecl raxoGetFirstSaver(void* context) {
  Guard guard;
  RaxoSession* session = sessionFind(context);
  return session && !session->savers.empty() ? session->savers.front() : nullptr;
}

RAXO_EXPORT void* __cdecl raxoGetNextSaver(void* saver) {
  Guard guard;
  RaxoSaver* record = saverFind(saver);
  return record ? record->next : nullptr;
}

RAXO_EXPORT const char* __cdecl raxoGetSaverName(void* saver) {
  Guard guard;
  RaxoSaver* record = saverFind(saver);
  return record ? record->name : nullptr;
}

RAXO_EXPORT const char* __cdecl raxoGetSaverExtensions(void* saver) {
  Guard guard;
  RaxoSaver* record = saverFind(saver);
  return record ? record->extensions : nullptr;
}

// A bit mask: raxoWriteFile accepts a colour mode only if it shares a bit with it.
RAXO_EXPORT uint32_t __cdecl raxoGetSaverModes(void* saver) {
  Guard guard;
  RaxoSaver* record = saverFind(saver);
  return record ? record->entry->colorModes : 0;
}

// The type of the first loader, in loader order, that knows the file's first bytes; 0 for none.
RAXO_EXPORT uint32_t __cdecl raxoGetFileType(void* context, const char* path, uint32_t) {
  if (!path) return 0;
  uint8_t head[64];
  DWORD got = 0;
  // The file is read before the lock is taken, so a slow drive does not hold up other calls.
  // Sharing for writing allows a file that another program has open for writing.
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  BOOL ok = ReadFile(handle, head, sizeof head, &got, nullptr);
  CloseHandle(handle);
  if (!ok || got == 0) return 0;
  Guard guard;
  RaxoSession* session = sessionFind(context);
  if (!session) return 0;
  // got may be less than 64 for a short file and tells the loader how many bytes of head are
  // filled.
  for (RaxoLoader* l : session->loaders)
    if (l->entry->recognise(head, got)) return l->id;
  return 0;
}

// Opens a file with the loader of the type; the handle, or 0 when the loader refuses the file or
// the picture it describes is of no size or mode that can be read.
RAXO_EXPORT void* __cdecl raxoOpenFile(const char* path, uint32_t typeId, uint32_t) {
  if (!path || !typeId) return nullptr;
  Guard guard;
  RaxoLoader* loader = loaderFindId(typeId);
  if (!loader) return nullptr;
  RaxoFile* file = static_cast<RaxoFile*>(std::calloc(1, sizeof(RaxoFile)));
  if (!file) return nullptr;
  // Set before open so that the loader sees the size, and set again afterwards in case it wrote
  // over the structure.
  file->palette.structSize = sizeof(RaxoPalette);
  void* picture = loader->entry->open(path, &file->info, &file->palette);
  if (!picture) {
    std::free(file);
    return nullptr;
  }
  RaxoPictureInfo& info = file->info;
  // Checked before a handle is given out; on refusal the picture is closed here, because
  // fileRelease only serves files that were set up.
  if (!raxoPictureSizeOk(info.width, info.height, info.colorMode)) {
    loader->entry->close(picture);
    std::free(file);
    return nullptr;
  }
  file->signature = fileSignature;
  file->typeId = typeId;
  file->loader = loader;
  file->picture = picture;
  // The library fills these fields itself, over whatever the loader put there, so they agree with
  // the loader record and the colour mode.
  info.structSize = sizeof(RaxoPictureInfo);
  info.typeId = typeId;
  textCopy(info.formatName, sizeof info.formatName, loader->name);
  textCopy(info.path, sizeof info.path, path);
  info.channelCount = uint16_t(raxoModeChannels(info.colorMode));
  if (info.frameCount == 0) info.frameCount = 1;
  // Mode 4 is the palette mode; raxoReadPalette answers only for it.
  file->hasPalette = info.colorMode == 4;
  file->palette.structSize = sizeof(RaxoPalette);
  // Holds the counts within the fixed table, so a loader that states more cannot lead a reader
  // past its end.
  if (file->palette.count > raxoPaletteEntries) file->palette.count = raxoPaletteEntries;
  if (info.paletteCount > raxoPaletteEntries) info.paletteCount = raxoPaletteEntries;
  // Inserted last, so only a complete record can be found by the other calls.
  openFiles.insert(file);
  return file;
}

RAXO_EXPORT uint32_t __cdecl raxoCloseFile(void* file) {
  Guard guard;
  // A second close of the same handle finds nothing and returns 0.
  RaxoFile* record = fileFind(file);
  if (!record) return 0;
  fileRelease(record);
  return 1;
}

// Points into the file record, so it is valid until the file is closed or its session ends.
RAXO_EXPORT RaxoPictureInfo* __cdecl raxoGetPictureInfo(void* file) {
  Guard guard;
  RaxoFile* record = fileFind(file);
  return record ? &record->info : nullptr;
}

// The palette of a palette picture (256 entries, those past the file's count black), else 0.
RAXO_EXPORT RaxoPalette* __cdecl raxoReadPalette(void* file, uint32_t) {
  Guard guard;
  RaxoFile* record = fileFind(file);
  return record && record->hasPalette ? &record->palette : nullptr;
}

RAXO_EXPORT uint32_t __cdecl raxoSetBufferInfo(void* file, const RaxoBufferInfo* buffer) {
  Guard guard;
  RaxoFile* record = fileFind(file);
  if (!record || !buffer) return 0;
  // Copied, so the caller's structure need not outlive the call. It is held against the picture
  // only in raxoRead, and a later call replaces it.
  record->buffer = *buffer;
  record->bufferSet = 1;
  return 1;
}

// Reads every row of the picture into the planes described by raxoSetBufferInfo. When the file
// gives out early, the rows it did not give are set to 0 and the result is 0.
RAXO_EXPORT uint32_t __cdecl raxoRead(void* file, uint8_t* plane0, uint8_t* plane1, uint8_t* plane2,
                                      uint8_t* plane3) {
  Guard guard;
  RaxoFile* record = fileFind(file);
  // raxoSetBufferInfo must have come first.
  if (!record || !record->bufferSet) return 0;
  uint8_t* planes[4] = {plane0, plane1, plane2, plane3};
  ReadState state{};
  state.file = record;
  if (!raxoPlaneTargetSet(&state.target, &record->buffer, planes, record->info.width, record->info.height,
                          record->info.colorMode))
    return 0;
  const RaxoProgress* progress = record->progress;
  // A begin that returns 0 cancels before the loader is asked for a row; end is then not called.
  if (progress && progress->begin && !progress->begin(record, state.target.height)) return 0;
  RaxoLoader* loader = static_cast<RaxoLoader*>(record->loader);
  uint32_t done = loader->entry->read(record->picture, rowIntoPlanes, &state);
  // Called after a failed or cancelled read too, so what begin started can be finished.
  if (progress && progress->end) progress->end(record);
  // The loader's own success is not enough: with 60 of 100 rows delivered, next is 60 and rows 60
  // to 99 are cleared.
  if (!done || state.stopped || state.next != state.target.height) {
    raxoPlaneFillFrom(&state.target, state.next, 0);
    return 0;
  }
  return 1;
}

// Writes a picture from the described planes with a saver; 1 when the file was written.
RAXO_EXPORT uint32_t __cdecl raxoWriteFile(void* saver, const char* path, int32_t width, int32_t height,
                                           uint32_t colorMode, const RaxoPalette* palette,
                                           const RaxoBufferInfo* buffer, uint8_t* plane0, uint8_t* plane1,
                                           uint8_t* plane2, uint8_t* plane3) {
  if (!path || !buffer) return 0;
  Guard guard;
  RaxoSaver* record = saverFind(saver);
  if (!record) return 0;
  const RaxoSaverEntry* entry = record->entry;
  // Mode 0 shares no bit with any mask, so it is refused here as well.
  if (colorMode > 16 || !(entry->colorModes & colorMode)) return 0;
  if (colorMode == 4 && !palette) return 0;
  uint8_t* planes[4] = {plane0, plane1, plane2, plane3};
  WriteState state{};
  // Checks the caller's planes against size and mode before the saver is called.
  if (!raxoPlaneTargetSet(&state.target, buffer, planes, width, height, colorMode)) return 0;
  // Starts from zero, so fields not set below reach the saver as 0.
  RaxoPictureInfo info{};
  info.structSize = sizeof info;
  info.width = width;
  info.height = height;
  info.colorMode = colorMode;
  info.channelCount = uint16_t(raxoModeChannels(colorMode));
  // Mode 1 has one bit per sample, the other modes eight.
  info.bitsPerSample = colorMode == 1 ? 1 : 8;
  textCopy(info.path, sizeof info.path, path);
  // The saver pulls the rows through rowFromPlanes during this call, so the planes must stay valid
  // until it returns.
  return entry->save(path, &info, palette, rowFromPlanes, &state) ? 1 : 0;
}
