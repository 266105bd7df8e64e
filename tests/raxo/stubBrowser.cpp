// Stands in for a web browser: writes the arguments it was started with, one a line in UTF-8,
// to args.txt beside itself (args.tmp first, renamed when whole).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (!args || length == 0 || length >= MAX_PATH) return 1;
  std::wstring folder(self);
  folder = folder.substr(0, folder.rfind(L'\\') + 1);
  std::wstring temporary = folder + L"args.tmp", final = folder + L"args.txt";
  FILE* file = _wfopen(temporary.c_str(), L"wb");
  if (!file) return 1;
  std::fprintf(file, "%d\n", count);
  for (int i = 1; i < count; ++i) {
    char text[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, text, sizeof text, nullptr, nullptr);
    std::fprintf(file, "%s\n", n > 0 ? text : "");
  }
  std::fclose(file);
  MoveFileExW(temporary.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING);
  LocalFree(args);
  return 0;
}
