// RAXO.DLL through the host's binding: started from the program folder, shut down, refusing.
#include <gtest/gtest.h>

#include "host/raxoLibrary.h"
#include "host/serverRegistry.h"
#include "tests/plugins/pluginTestSupport.h"

TEST(Raxo, SessionStartsAndEnds) {
  HMODULE module = programLoad("RAXO.DLL");
  ASSERT_NE(module, nullptr);
  typedef void*(__cdecl * Startup)(void);
  typedef uint32_t(__cdecl * Shutdown)(void*);
  auto start = libraryEntry<Startup>(module, "raxoStartup");
  auto stop = libraryEntry<Shutdown>(module, "raxoShutdown");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(stop, nullptr);
  void* session = start();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(stop(session), 1u);
  EXPECT_EQ(stop(nullptr), 0u);
  FreeLibrary(module);

  // The binding loads only the copy beside the program module: none beside the test program.
  hostSetModule(GetModuleHandleA(nullptr));
  EXPECT_EQ(raxoStartup(), nullptr);
  EXPECT_EQ(raxoGetSession(), nullptr);
  EXPECT_EQ(raxoShutdown(nullptr), 0);
  EXPECT_EQ(GetModuleHandleA("RAXO.DLL"), nullptr);

  // With a module of the program folder as the program's, its RAXO.DLL starts and stops.
  HMODULE neighbour = programLoad("DIDIZI.dll");
  ASSERT_NE(neighbour, nullptr);
  hostSetModule(neighbour);
  void* bound = raxoStartup();
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(raxoGetSession(), bound);
  EXPECT_NE(raxoGetEntry("raxoShutdown"), nullptr);
  EXPECT_EQ(raxoGetEntry("raxoNothing"), nullptr);
  EXPECT_EQ(raxoShutdown(bound), 1);
  EXPECT_EQ(raxoGetSession(), nullptr);
  EXPECT_EQ(GetModuleHandleA("RAXO.DLL"), nullptr);
  EXPECT_EQ(raxoShutdown(bound), 0);
  hostSetModule(nullptr);
  FreeLibrary(neighbour);
}

TEST(Raxo, RefusingVariantFailsToStart) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string path(exe);
  path = path.substr(0, path.rfind('\\')) + "\\fixtures\\raxoRefusing\\RAXO.DLL";
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr);
  typedef void*(__cdecl * Startup)(void);
  EXPECT_EQ(libraryEntry<Startup>(module, "raxoStartup")(), nullptr);
  FreeLibrary(module);
}
