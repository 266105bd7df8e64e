/*
 * Writes help\index.htm for the requested page and has the shell open it, through a procedure that
 * can be replaced.
 */
#include "host/helpPage.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "host/hostBlock.h"
#include "host/webCommand.h"

namespace {

void shellOpen(const char* path, int show) { ShellExecuteA(nullptr, "open", path, nullptr, nullptr, show); }

HelpShellOpenProc shellOpenProc = shellOpen;

}  // namespace

void helpSetShellOpen(HelpShellOpenProc proc) { shellOpenProc = proc ? proc : shellOpen; }

int helpOpenIn(const char* programFolder, const char* page) {
  if (!page || !programFolder) return 0;
  // The folder must end in a separator, since the format adds none before help.
  char path[MAX_PATH + 32];
  if (std::snprintf(path, sizeof path, "%shelp\\index.htm", programFolder) >= int(sizeof path)) return 0;
  // Untranslated: every line ends in a single line feed.
  if (FILE* file = std::fopen(path, "wb")) {
    std::string text = helpFramesetText(page);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  // Reached even when the file could not be written, so an index already on disk is opened then.
  shellOpenProc(path, SW_SHOW);
  return 1;
}

int helpOpen(const char* page) {
  if (!page) return 0;
  char folder[MAX_PATH];
  if (!hostGetProgramDir(folder, sizeof folder)) folder[0] = 0;
  return helpOpenIn(folder, page);
}
