// The program itself, started in prepared program folders: it comes up to its message loop and
// shuts down when closed, and each missing piece ends it with its message. The test runs in the
// program folder of the build; every fixture is a copy of it with one piece taken away.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/shell/programFolderFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\shellFixtures"; }


// Every file below the folder whose name contains the text (case-insensitive).
void findFiles(const std::string& folder, const std::string& part, std::vector<std::string>& out) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = f.cFileName;
    if (name == "." || name == "..") continue;
    std::string p = folder + "\\" + name;
    if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      findFiles(p, part, out);
    } else {
      std::string lower = name, want = part;
      for (char& c : lower) c = (char)tolower((unsigned char)c);
      for (char& c : want) c = (char)tolower((unsigned char)c);
      if (lower.find(want) != std::string::npos) out.push_back(p);
    }
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

// A copy of the program folder under the fixture root.
std::string fixtureMake(const char* name) {
  std::string folder = fixtureRoot() + "\\" + name;
  CreateDirectoryA(fixtureRoot().c_str(), nullptr);
  removeTree(folder);
  copyTree(programFolder(), folder);
  return folder;
}

struct Found {
  DWORD pid;
  const char* className;  // or null for any visible top-level window
  const char* caption;    // or null for any
  HWND window;
};

BOOL CALLBACK findWindowOf(HWND window, LPARAM param) {
  Found* f = reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != f->pid || !IsWindowVisible(window)) return TRUE;
  char cls[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (f->className && strcmp(cls, f->className) != 0) return TRUE;
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  if (f->caption && strcmp(text, f->caption) != 0) return TRUE;
  f->window = window;
  return FALSE;
}

HWND windowOf(DWORD pid, const char* className, const char* caption = nullptr) {
  Found f = {pid, className, caption, nullptr};
  EnumWindows(findWindowOf, reinterpret_cast<LPARAM>(&f));
  return f.window;
}

BOOL CALLBACK collectText(HWND window, LPARAM param) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  if (text[0]) {
    std::string* all = reinterpret_cast<std::string*>(param);
    *all += text;
    *all += "\n";
  }
  return TRUE;
}

// The program started from its folder, with its standard output in a file beside it.
struct ProgramRun {
  PROCESS_INFORMATION process = {};
  std::string folder, outputPath;

  bool start(const std::string& programFolder, const char* program = "Ardentia.exe", const char* arguments = "") {
    folder = programFolder;
    outputPath = folder + "\\stdout.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string exe = folder + "\\" + program;
    std::string commandLine = "\"" + exe + "\"";
    if (arguments[0]) commandLine += std::string(" ") + arguments;
    // Started from another folder: the program must find its pieces in its own folder.
    std::string elsewhere = fixtureRoot();
    BOOL ok = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, elsewhere.c_str(), &si,
                             &process);
    CloseHandle(out);
    return ok != 0;
  }
  bool exited(DWORD waitMs) { return WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0; }
  DWORD exitCode() {
    DWORD code = 999;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
  // Waits for a visible window of the program of that class (any class for null), or its end.
  HWND waitForWindow(const char* className, DWORD timeoutMs, const char* caption = nullptr) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
      HWND w = windowOf(process.dwProcessId, className, caption);
      if (w) return w;
      if (exited(0)) return nullptr;
      Sleep(100);
    }
    return nullptr;
  }
  std::string output() {
    std::string s;
    FILE* f = fopen(outputPath.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
  }
  ~ProgramRun() {
    if (process.hProcess) {
      if (!exited(0)) TerminateProcess(process.hProcess, 99);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
};

// PNG pieces: CRC-32 of the chunks and Adler-32 of the stored (uncompressed) deflate stream.
uint32_t crc32Of(const uint8_t* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}
void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
}
void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putBig32(out, (uint32_t)data.size());
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32Of(&out[start], out.size() - start));
}

// The whole screen into a PNG file (rows of red, green, blue; deflate blocks stored).
bool screenshotWrite(const std::string& path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib) {
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint8_t> raw;
    raw.reserve((size_t)(w * 3 + 1) * h);
    const uint8_t* px = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
      raw.push_back(0);
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = px + ((size_t)y * w + x) * 4;
        raw.push_back(p[2]);
        raw.push_back(p[1]);
        raw.push_back(p[0]);
      }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
      a = (a + v) % 65521;
      b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size(); at += 65535) {
      size_t n = std::min<size_t>(65535, raw.size() - at);
      z.push_back(at + n == raw.size() ? 1 : 0);
      z.push_back((uint8_t)n);
      z.push_back((uint8_t)(n >> 8));
      z.push_back((uint8_t)~n);
      z.push_back((uint8_t)(~n >> 8));
      z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    }
    putBig32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
    putBig32(header, (uint32_t)w);
    putBig32(header, (uint32_t)h);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", z);
    pngChunk(png, "IEND", {});
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
      ok = fwrite(png.data(), 1, png.size(), f) == png.size();
      fclose(f);
    }
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

// A fatal message of the program: waits for its box, reads caption and texts, answers OK.
struct Box {
  std::string caption, texts;
};
bool boxAnswer(ProgramRun& run, const char* caption, Box& box) {
  HWND w = run.waitForWindow("#32770", 30000, caption);
  if (!w) return false;
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  box.caption = text;
  // A system box has its text in a child; the toolkit's box paints it (the shell's own tests
  // read that text through the toolkit's seam).
  EnumChildWindows(w, collectText, reinterpret_cast<LPARAM>(&box.texts));
  PostMessageA(w, WM_COMMAND, IDOK, 0);
  return true;
}


// The tool box of the running program, as the user sees it: each slot's pixels on the screen beside
// the pictures of the program's own DIDIZI.dll.
typedef HBITMAP(__stdcall* AgrLoadBitmap)(HMODULE, const char*);

std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int width, int height) {
  std::vector<uint32_t> px((size_t)width * height);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, height, px.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  for (uint32_t& p : px) p &= 0xFFFFFF;
  return px;
}

std::vector<uint32_t> screenPixels(int x, int y, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
  SelectObject(memory, old);
  std::vector<uint32_t> px = bitmapPixels(bitmap, width, height);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return px;
}

struct ToolPictures {
  HMODULE module = nullptr;
  AgrLoadBitmap load = nullptr;
  ToolPictures() {
    module = LoadLibraryExA((programFolder() + "\\DIDIZI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module) load = reinterpret_cast<AgrLoadBitmap>(reinterpret_cast<void*>(GetProcAddress(module, "agrLoadBitmap")));
  }
  ~ToolPictures() {
    if (module) FreeLibrary(module);
  }
  std::vector<uint32_t> pixels(const std::string& name) {
    if (!load) return {};
    HBITMAP b = load(module, name.c_str());
    if (!b) return {};
    std::vector<uint32_t> px = bitmapPixels(b, 36, 36);
    DeleteObject(b);
    return px;
  }
};

// The screen point of a slot's top-left corner.
POINT slotOrigin(HWND toolBox, int slot) {
  POINT p = {12 + 36 * slot, 0};
  ClientToScreen(toolBox, &p);
  return p;
}

// Whether the slot shows the picture "bmpTB" word "Raised" or "Sunken", waiting up to timeoutMs.
bool slotShows(ToolPictures& pictures, HWND toolBox, int slot, const char* word, bool sunken, DWORD timeoutMs = 5000) {
  std::vector<uint32_t> want = pictures.pixels(std::string("bmpTB") + word + (sunken ? "Sunken" : "Raised"));
  if (want.empty()) return false;
  for (DWORD waited = 0;; waited += 50) {
    POINT at = slotOrigin(toolBox, slot);
    // The row's edge and end pieces cover the outermost pixels of a slot: the inside tells.
    std::vector<uint32_t> got = screenPixels(at.x, at.y, 36, 36);
    bool same = true;
    for (int y = 1; y < 35 && same; ++y)
      for (int x = 1; x < 35 && same; ++x) same = got[(size_t)y * 36 + x] == want[(size_t)y * 36 + x];
    if (same) return true;
    if (waited >= timeoutMs) return false;
    Sleep(50);
  }
}

void keyPost(HWND frame, char key) {
  PostMessageA(frame, WM_KEYDOWN, (WPARAM)key, 1);
  PostMessageA(frame, WM_KEYUP, (WPARAM)key, 0xC0000001);
}

void pointerTo(POINT p) {
  SetCursorPos(p.x, p.y);
  Sleep(50);
}

// The tool box reads where the pointer is when it takes the button: the pointer stays a moment.
void click() {
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Sleep(300);
}

// How often the output holds that whole line.
int lineCount(const std::string& output, const std::string& line) {
  int count = 0;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string l = output.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l == line) ++count;
    at = end + 1;
  }
  return count;
}

// A start that fails: its box is answered, the program ends with 0 and has said which step failed.
void expectFailedStart(ProgramRun& run, const char* caption, const char* text, const char* line) {
  Box box;
  ASSERT_TRUE(boxAnswer(run, caption, box)) << line << "\n" << run.output();
  EXPECT_NE(box.texts.find(text), std::string::npos) << box.texts;
  ASSERT_TRUE(run.exited(30000)) << line;
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_EQ(windowOf(run.process.dwProcessId, "MainScreenClass"), nullptr);
  EXPECT_EQ(lineCount(run.output(), line), 1) << run.output();
}

}  // namespace

TEST(ProgramStartup, ComesUpAndShutsDownWhenClosed) {
  std::string folder = fixtureMake("complete");
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  HWND screen = run.waitForWindow("MainScreenClass", 60000);
  ASSERT_NE(screen, nullptr) << run.output();
  // The screen window shows before the rest is made: wait for the tool box row, made last, and
  // for the loop to answer.
  for (int i = 0; i < 300 && !FindWindowExA(screen, nullptr, "WGToolBarClass", nullptr); ++i) Sleep(100);
  ASSERT_NE(FindWindowExA(screen, nullptr, "WGToolBarClass", nullptr), nullptr);
  DWORD_PTR answer = 1;
  ASSERT_NE(SendMessageTimeoutA(screen, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, &answer), 0);

  char title[64] = {};
  GetWindowTextA(screen, title, sizeof title);
  EXPECT_STREQ(title, "Ardentia");
  // Maximised: its client area is the whole screen (the sizing border lies beyond the edges).
  RECT r;
  GetClientRect(screen, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  HWND frame = FindWindowExA(screen, nullptr, "MainWindowClass", nullptr);
  ASSERT_NE(frame, nullptr);
  HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
  ASSERT_NE(client, nullptr);
  // The MDI client fills the frame (one pixel wider); the frame leaves the tool box row free.
  RECT frameArea, clientArea;
  GetClientRect(frame, &frameArea);
  GetWindowRect(client, &clientArea);
  EXPECT_TRUE(IsWindowVisible(client));
  EXPECT_EQ(clientArea.right - clientArea.left, frameArea.right + 1);
  EXPECT_EQ(clientArea.bottom - clientArea.top, frameArea.bottom);
  EXPECT_EQ(frameArea.bottom, GetSystemMetrics(SM_CYSCREEN) - 37 - 30);  // and the status bar
  EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & (WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
            WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  EXPECT_EQ(GetWindowLongA(screen, GWL_STYLE) & WS_CAPTION, 0);


  Sleep(1500);
  // The pointer away from the tool box, whose hover would press a button of its own.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, 200);
  Sleep(100);
  EXPECT_TRUE(screenshotWrite(programFolder() + "\\..\\startupScreenshot.png"));
  // The tool box along the bottom shows Pan chosen: its slot sunken, the others raised.
  HWND toolBox = FindWindowExA(screen, nullptr, "WGToolBarClass", "Ardentia Tool Box");
  ASSERT_NE(toolBox, nullptr);
  RECT box;
  GetWindowRect(toolBox, &box);
  EXPECT_EQ(box.bottom - box.top, 37);
  EXPECT_EQ(box.bottom, GetSystemMetrics(SM_CYSCREEN) - 30);
  ToolPictures pictures;
  ASSERT_NE(pictures.load, nullptr);
  EXPECT_TRUE(slotShows(pictures, toolBox, 1, "SelectMove", true, 0));
  EXPECT_TRUE(slotShows(pictures, toolBox, 0, "SelectMagnifier", false, 0));
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintPencil", false, 0));

  // Nothing is shut down while the program runs.
  EXPECT_EQ(run.output().find("host shutdown"), std::string::npos);
  PostMessageA(screen, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.exited(30000));
  EXPECT_EQ(run.exitCode(), 0u);
  std::string out = run.output();
  size_t started = out.find("host started"), stopped = out.find("host shutdown");
  ASSERT_NE(started, std::string::npos) << out;
  ASSERT_NE(stopped, std::string::npos) << out;
  EXPECT_LT(started, stopped);
}

TEST(ProgramStartup, WithoutTheBitmapLibraryEndsWithItsMessage) {
  std::string folder = fixtureMake("noDidizi");
  ASSERT_TRUE(DeleteFileA((folder + "\\DIDIZI.dll").c_str()));
  // A DIDIZI.dll in the folder the program is started from must not be taken instead.
  CopyFileA((programFolder() + "\\DIDIZI.dll").c_str(), (fixtureRoot() + "\\DIDIZI.dll").c_str(), FALSE);
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  expectFailedStart(run, "Ardentia Fatal Error", "Unable to start: DIDIZI.dll", "start-up failed: DIDIZI.dll");
  // It ended before the host was started.
  EXPECT_EQ(run.output().find("host started"), std::string::npos) << run.output();
  DeleteFileA((fixtureRoot() + "\\DIDIZI.dll").c_str());
}

TEST(ProgramStartup, WithoutMathEndsWithItsMessage) {
  std::string folder = fixtureMake("noMath");
  std::vector<std::string> math;
  findFiles(folder + "\\plugins", "math", math);
  ASSERT_FALSE(math.empty()) << "no 'Math' server in the program folder";
  for (const std::string& p : math) ASSERT_TRUE(DeleteFileA(p.c_str())) << p;
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  Box box;
  ASSERT_TRUE(boxAnswer(run, "Ardentia error...", box)) << run.output();
  ASSERT_TRUE(run.exited(30000));
  EXPECT_EQ(run.exitCode(), 0u);
  EXPECT_EQ(windowOf(run.process.dwProcessId, "MainScreenClass"), nullptr);
  // What had been started is released on the way out.
  EXPECT_NE(run.output().find("host shutdown"), std::string::npos) << run.output();
  EXPECT_EQ(lineCount(run.output(), "start-up failed: the 'Math' server"), 1) << run.output();
}

TEST(ProgramStartup, WhenTheImageLibraryRefusesToStart) {
  std::string folder = fixtureMake("raxoRefuses");
  // The test build's RAXO.DLL whose start fails takes the place of the real one.
  ASSERT_TRUE(CopyFileA((programFolder() + "\\..\\tests\\fixtures\\raxoRefusing\\RAXO.DLL").c_str(),
                        (folder + "\\RAXO.DLL").c_str(), FALSE));
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  expectFailedStart(run, "Ardentia Fatal Error", "Unable to start: RAXO.DLL", "start-up failed: RAXO.DLL");
  // The host is started after the image-file library: it never ran.
  EXPECT_EQ(run.output().find("host started"), std::string::npos) << run.output();
}

TEST(ProgramStartup, WithoutTheImageLibraryEnds) {
  std::string folder = fixtureMake("noRaxo");
  ASSERT_TRUE(DeleteFileA((folder + "\\RAXO.DLL").c_str()));
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  expectFailedStart(run, "Ardentia Fatal Error", "Unable to start: RAXO.DLL", "start-up failed: RAXO.DLL");
}

// Every other step that can end start-up, made to fail in turn in a build of the program whose
// command line names the failing step.
TEST(ProgramStartup, EachFailingStepEndsWithItsBoxAndLine) {
  std::string folder = fixtureMake("failingSteps");
  ASSERT_TRUE(CopyFileA((programFolder() + "\\..\\tests\\startupSeamProgram.exe").c_str(),
                        (folder + "\\startupSeamProgram.exe").c_str(), FALSE));
  struct Case {
    const char* step;
    const char* text;
    const char* line;
    bool hostStarted;
  } cases[] = {
      {"1", "Too low resolution!", "start-up failed: the display", false},
      {"2", "Unable to start: the palette messages", "start-up failed: the palette messages", false},
      {"3", "Unable to start: DIDIZI.dll", "start-up failed: DIDIZI.dll", false},
      {"4", "Unable to start: the window classes", "start-up failed: the window classes", false},
      {"5", "Unable to start: RAXO.DLL", "start-up failed: RAXO.DLL", false},
      {"7", "Unable to start: the screen window", "start-up failed: the screen window", true},
      {"8", "Unable to start: the main frame", "start-up failed: the main frame", true},
      {"9", "Unable to start: the main menu", "start-up failed: the main menu", true},
      {"10", "Unable to start: the MDI client", "start-up failed: the MDI client", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProgramRun run;
    ASSERT_TRUE(run.start(folder, "startupSeamProgram.exe", c.step));
    expectFailedStart(run, "Ardentia Fatal Error", c.text, c.line);
    std::string out = run.output();
    EXPECT_EQ(out.find("host started") != std::string::npos, c.hostStarted) << out;
    // What had been started is released: the host shut down after it started.
    if (c.hostStarted) {
      EXPECT_NE(out.find("host shutdown"), std::string::npos) << out;
    }
  }
}


TEST(ProgramTools, ChosenByKeysClicksAndDrawers) {
  std::string folder = fixtureMake("tools");
  ProgramRun run;
  ASSERT_TRUE(run.start(folder));
  HWND screen = run.waitForWindow("MainScreenClass", 60000);
  ASSERT_NE(screen, nullptr) << run.output();
  HWND toolBox = nullptr;
  for (int i = 0; i < 300 && !(toolBox = FindWindowExA(screen, nullptr, "WGToolBarClass", nullptr)); ++i) Sleep(100);
  ASSERT_NE(toolBox, nullptr);
  HWND frame = FindWindowExA(screen, nullptr, "MainWindowClass", nullptr);
  ASSERT_NE(frame, nullptr);
  DWORD_PTR answer = 1;
  ASSERT_NE(SendMessageTimeoutA(screen, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, &answer), 0);
  POINT away = {GetSystemMetrics(SM_CXSCREEN) / 2, 200};
  pointerTo(away);
  ToolPictures pictures;
  ASSERT_NE(pictures.load, nullptr);
  ASSERT_TRUE(slotShows(pictures, toolBox, 1, "SelectMove", true));

  // D chooses the Pen, D again the Brush; Pan comes up again.
  keyPost(frame, 'D');
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintPencil", true));
  EXPECT_TRUE(slotShows(pictures, toolBox, 1, "SelectMove", false));
  keyPost(frame, 'D');
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintBrush", true));
  // O chooses Dodge; the Brush family keeps showing the Brush.
  keyPost(frame, 'O');
  EXPECT_TRUE(slotShows(pictures, toolBox, 14, "PaintDodge", true));
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintBrush", false));

  // A click on the Paint Can's button.
  POINT can = slotOrigin(toolBox, 8);
  pointerTo({can.x + 18, can.y + 18});
  click();
  pointerTo(away);
  EXPECT_TRUE(slotShows(pictures, toolBox, 8, "PaintFill", true));
  EXPECT_TRUE(slotShows(pictures, toolBox, 14, "PaintDodge", false));

  // A right press on the Brush family's button opens its drawer above it; the Airbrush row is
  // chosen where the button comes up.
  POINT brush = slotOrigin(toolBox, 7);
  pointerTo({brush.x + 18, brush.y + 18});
  mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
  HWND drawer = run.waitForWindow("ToolBoxDrawerClass", 5000, "Tool Box Drawer");
  ASSERT_NE(drawer, nullptr);
  RECT d, box;
  GetWindowRect(drawer, &d);
  GetWindowRect(toolBox, &box);
  EXPECT_EQ(d.left, brush.x);
  EXPECT_EQ(d.bottom, box.top);
  EXPECT_EQ(d.bottom - d.top, 3 * 36 + 2);
  pointerTo({d.left + 18, d.top + 1 + 2 * 36 + 18});
  pointerTo({d.left + 19, d.top + 1 + 2 * 36 + 19});
  mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
  Sleep(300);
  pointerTo(away);
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintAirBrush", true));
  for (int i = 0; i < 50 && IsWindow(drawer); ++i) Sleep(100);
  EXPECT_FALSE(IsWindow(drawer));
  // A left click on the family's button keeps the Airbrush; W moves on, and the slot keeps it.
  pointerTo({brush.x + 18, brush.y + 18});
  click();
  pointerTo(away);
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintAirBrush", true));
  EXPECT_TRUE(slotShows(pictures, toolBox, 8, "PaintFill", false));
  keyPost(frame, 'W');
  EXPECT_TRUE(slotShows(pictures, toolBox, 5, "SelectMagicWand", true));
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintAirBrush", false));
  // Pressing D with another tool current comes back to the Airbrush.
  keyPost(frame, 'D');
  EXPECT_TRUE(slotShows(pictures, toolBox, 7, "PaintAirBrush", true));

  PostMessageA(screen, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.exited(30000));
  EXPECT_EQ(run.exitCode(), 0u);
}
