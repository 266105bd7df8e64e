// Build-time generator of the program's resources. Run on the build machine:
//   resgen <source folder> <output folder>
// It reads the menu, accelerator, string and cursor tables of the source folder and writes
// ardentia.rc (for windres), the cursor, icon and bitmap files it names, and menuLayout.h /
// menuLayout.cpp, which give the code the same menu positions, accelerators and hints, so that
// what the code reaches by position is what the resource holds, and the name of every command id.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string sourceDir, outputDir;

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  std::exit(1);
}

// Lines of a table file without comments and blank lines, with their line numbers.
struct Line {
  int number;
  std::string text;
};

std::vector<Line> readLines(const std::string& name) {
  std::ifstream in(sourceDir + "/" + name);
  if (!in) fail(name, 0, "cannot read");
  std::vector<Line> lines;
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    ++n;
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos || s[a] == '#') continue;
    size_t b = s.find_last_not_of(" \t\r");
    lines.push_back({n, s.substr(a, b - a + 1)});
  }
  return lines;
}

// Reads a quoted C string (escapes kept as written) starting at pos; returns the text between
// the quotes with every UTF-8 degree sign turned into the octal escape of its ANSI byte.
std::string quoted(const std::string& file, const Line& l, size_t pos) {
  size_t a = l.text.find('"', pos);
  size_t b = l.text.rfind('"');
  if (a == std::string::npos || b == a) fail(file, l.number, "quoted text expected");
  std::string raw = l.text.substr(a + 1, b - a - 1), out;
  for (size_t i = 0; i < raw.size(); ++i) {
    unsigned char c = (unsigned char)raw[i];
    if (c == 0xC2 && i + 1 < raw.size() && (unsigned char)raw[i + 1] == 0xB0) {
      // An octal digit right after the escape would join it.
      if (i + 2 < raw.size() && raw[i + 2] >= '0' && raw[i + 2] <= '7') fail(file, l.number, "digit after a degree sign");
      out += "\\260";
      ++i;
    } else if (c >= 0x80) {
      fail(file, l.number, "only ASCII and the degree sign are allowed in texts");
    } else {
      out += (char)c;
    }
  }
  return out;
}

void writeFile(const std::string& name, const std::string& data) {
  std::string path = outputDir + "/" + name;
  // Leave an unchanged file alone so that what depends on it is not rebuilt.
  std::ifstream old(path, std::ios::binary);
  if (old) {
    std::stringstream ss;
    ss << old.rdbuf();
    if (ss.str() == data) return;
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) fail(name, 0, "cannot write");
  out << data;
}

// ---- command names --------------------------------------------------------------------------

// Every command id with its name: given once per id by the menu items, the keys and the
// "command" lines of the tables; an id keeps one name and a name one id.
std::map<int, std::string> commandNames;
std::map<std::string, int> commandIds;

void commandNameAdd(const std::string& file, const Line& l, int id, const std::string& name) {
  if (name.empty() || !std::isupper((unsigned char)name[0])) fail(file, l.number, "command name expected");
  for (char c : name)
    if (!std::isalnum((unsigned char)c)) fail(file, l.number, "command name of letters and digits expected: " + name);
  auto byId = commandNames.find(id);
  if (byId != commandNames.end() && byId->second != name)
    fail(file, l.number, "command " + std::to_string(id) + " named " + byId->second + " before, now " + name);
  auto byName = commandIds.find(name);
  if (byName != commandIds.end() && byName->second != id)
    fail(file, l.number, "command name " + name + " given to " + std::to_string(byName->second) + " before");
  commandNames[id] = name;
  commandIds[name] = id;
}

// ---- menus ----------------------------------------------------------------------------------

enum { kindItem = 0, kindSeparator = 1, kindPopup = 2 };

struct MenuEntry {
  int menu;          // resource id
  int depth;         // 0 for the menu bar's own items
  int position;      // among its siblings
  int id;            // command id (items), 0 otherwise
  int kind;
  std::string text;  // escaped C text
  std::string name;  // popup name
  int parent;        // index of the parent popup entry, -1 at depth 0
};

std::vector<MenuEntry> menuEntries;
std::vector<int> menuIds;

void readMenus() {
  const char* file = "menus.txt";
  std::vector<Line> lines = readLines(file);
  std::set<std::string> names;
  int menu = 0;
  std::vector<int> stack;          // open popups (entry indexes)
  std::vector<int> nextPosition;   // per open level
  for (const Line& l : lines) {
    std::istringstream in(l.text);
    std::string word;
    in >> word;
    if (word == "menu") {
      if (menu) fail(file, l.number, "menu inside a menu");
      in >> menu;
      if (menu <= 0) fail(file, l.number, "menu id expected");
      menuIds.push_back(menu);
      nextPosition.assign(1, 0);
      continue;
    }
    if (word == "command" && !menu) {
      int id = 0;
      std::string name;
      if (!(in >> id >> name) || id <= 0 || id > 65535) fail(file, l.number, "command <id> <Name> expected");
      commandNameAdd(file, l, id, name);
      continue;
    }
    if (!menu) fail(file, l.number, "outside a menu");
    if (word == "end") {
      if (stack.empty()) {
        menu = 0;
      } else {
        stack.pop_back();
        nextPosition.pop_back();
      }
      continue;
    }
    MenuEntry e{};
    e.menu = menu;
    e.depth = (int)stack.size();
    e.position = nextPosition.back()++;
    e.parent = stack.empty() ? -1 : stack.back();
    if (word == "separator") {
      e.kind = kindSeparator;
    } else if (word == "item") {
      e.kind = kindItem;
      std::string name;
      if (!(in >> e.id) || e.id <= 0 || e.id > 65535) fail(file, l.number, "command id expected");
      if (!(in >> name) || name[0] == '"') fail(file, l.number, "command name expected after the id");
      commandNameAdd(file, l, e.id, name);
      e.text = quoted(file, l, 0);
    } else if (word == "popup") {
      e.kind = kindPopup;
      in >> e.name;
      if (e.name.empty() || !std::isupper((unsigned char)e.name[0])) fail(file, l.number, "popup name expected");
      if (!names.insert(e.name).second) fail(file, l.number, "popup name used twice: " + e.name);
      e.text = quoted(file, l, 0);
    } else {
      fail(file, l.number, "unknown word " + word);
    }
    menuEntries.push_back(e);
    if (e.kind == kindPopup) {
      stack.push_back((int)menuEntries.size() - 1);
      nextPosition.push_back(0);
    }
  }
  if (menu) fail(file, (int)lines.size(), "menu not closed");
}

void writeMenuRc(std::string& rc) {
  for (int menu : menuIds) {
    rc += std::to_string(menu) + " MENU\nBEGIN\n";
    int depth = 0;
    for (size_t i = 0; i < menuEntries.size(); ++i) {
      const MenuEntry& e = menuEntries[i];
      if (e.menu != menu) continue;
      for (; depth > e.depth; --depth) rc += std::string(2 * depth, ' ') + "END\n";
      std::string indent(2 * (e.depth + 1), ' ');
      if (e.kind == kindSeparator) rc += indent + "MENUITEM SEPARATOR\n";
      if (e.kind == kindItem) rc += indent + "MENUITEM \"" + e.text + "\", " + std::to_string(e.id) + "\n";
      if (e.kind == kindPopup) {
        rc += indent + "POPUP \"" + e.text + "\"\n" + indent + "BEGIN\n";
        depth = e.depth + 1;
        // An empty popup still needs its BEGIN/END; the next entry closes it.
      }
    }
    for (; depth > 0; --depth) rc += std::string(2 * depth, ' ') + "END\n";
    rc += "END\n\n";
  }
}

// ---- accelerators ---------------------------------------------------------------------------

struct Accel {
  int id;
  int flags;  // FVIRTKEY 1, FSHIFT 4, FCONTROL 8, FALT 16
  int key;    // virtual-key code
  std::string text;
};

std::vector<Accel> accels;
int accelTableId = 0;

int keyCode(const std::string& k) {
  if (k.size() == 1 && (std::isupper((unsigned char)k[0]) || std::isdigit((unsigned char)k[0]))) return k[0];
  if (k.size() >= 2 && k[0] == 'F' && std::isdigit((unsigned char)k[1])) {
    int n = std::atoi(k.c_str() + 1);
    if (n >= 1 && n <= 12) return 0x70 + n - 1;
  }
  static const std::map<std::string, int> names = {
      {"Space", 0x20}, {"Tab", 0x09}, {"Enter", 0x0D}, {"Esc", 0x1B}, {"Ins", 0x2D}, {"Del", 0x2E},
      {"Up", 0x26},    {"Down", 0x28}, {"Left", 0x25}, {"Right", 0x27}, {"NumPlus", 0x6B}, {"NumMinus", 0x6D}};
  auto it = names.find(k);
  return it == names.end() ? -1 : it->second;
}

void readAccelerators() {
  const char* file = "accelerators.txt";
  std::vector<Line> lines = readLines(file);
  std::set<std::pair<int, int>> keys;
  bool open = false;
  for (const Line& l : lines) {
    std::istringstream in(l.text);
    std::string first, key, name;
    in >> first;
    if (first == "accelerators") {
      in >> accelTableId;
      open = true;
      continue;
    }
    if (first == "end") {
      open = false;
      continue;
    }
    if (!open) fail(file, l.number, "outside the table");
    in >> key >> name;
    Accel a{};
    a.id = std::atoi(first.c_str());
    a.text = key;
    a.flags = 1;
    if (a.id <= 0 || a.id > 65535 || key.empty() || name.empty()) fail(file, l.number, "<id> <key> <Name> expected");
    commandNameAdd(file, l, a.id, name);
    std::string rest = key;
    size_t plus;
    while ((plus = rest.find('+')) != std::string::npos) {
      std::string mod = rest.substr(0, plus);
      rest = rest.substr(plus + 1);
      if (mod == "Ctrl") a.flags |= 8;
      else if (mod == "Alt") a.flags |= 16;
      else if (mod == "Shift") a.flags |= 4;
      else fail(file, l.number, "unknown modifier " + mod);
    }
    a.key = keyCode(rest);
    if (a.key < 0) fail(file, l.number, "unknown key " + rest);
    if (!keys.insert({a.flags, a.key}).second) fail(file, l.number, "key used twice: " + key);
    accels.push_back(a);
  }
  if (!accelTableId) fail(file, 0, "no table");
}

void writeAccelRc(std::string& rc) {
  rc += std::to_string(accelTableId) + " ACCELERATORS\nBEGIN\n";
  for (const Accel& a : accels) {
    rc += "  " + std::to_string(a.key) + ", " + std::to_string(a.id) + ", VIRTKEY, NOINVERT";
    if (a.flags & 8) rc += ", CONTROL";
    if (a.flags & 4) rc += ", SHIFT";
    if (a.flags & 16) rc += ", ALT";
    rc += "\n";
  }
  rc += "END\n\n";
}

// ---- strings --------------------------------------------------------------------------------

std::vector<std::pair<int, std::string>> hints;

void readStrings() {
  const char* file = "strings.txt";
  std::set<int> ids;
  for (const Line& l : readLines(file)) {
    int id = std::atoi(l.text.c_str());
    if (id <= 0 || id > 65535) fail(file, l.number, "string id expected");
    if (!ids.insert(id).second) fail(file, l.number, "id used twice");
    hints.push_back({id, quoted(file, l, 0)});
  }
}

void writeStringRc(std::string& rc) {
  rc += "STRINGTABLE\nBEGIN\n";
  for (auto& h : hints) rc += "  " + std::to_string(h.first) + ", \"" + h.second + "\"\n";
  rc += "END\n\n";
}

// ---- pictures -------------------------------------------------------------------------------

// Little-endian writers.
void put16(std::string& s, unsigned v) {
  s += (char)(v & 255);
  s += (char)((v >> 8) & 255);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A 32 by 32 cursor canvas: 0 transparent, 1 black, 2 white, 3 inverted.
struct Canvas {
  int w, h;
  std::vector<int> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(w_ * h_, 0) {}
  void set(int x, int y, int v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = v;
  }
  int get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[y * w + x] : 0; }
};

void drawDisc(Canvas& c, double cx, double cy, double r, int v) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 0.25) c.set(x, y, v);
}

void drawRing(Canvas& c, double cx, double cy, double r, double width, int v) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      if (d <= r + 0.5 && d > r + 0.5 - width) c.set(x, y, v);
    }
}

void drawLine(Canvas& c, int x0, int y0, int x1, int y1, int width, int v) {
  int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    double t = n ? (double)i / n : 0;
    int x = (int)std::lround(x0 + (x1 - x0) * t), y = (int)std::lround(y0 + (y1 - y0) * t);
    if (width <= 1) {
      c.set(x, y, v);
    } else {
      int a = (width - 1) / 2, b = width / 2;
      for (int dy = -a; dy <= b; ++dy)
        for (int dx = -a; dx <= b; ++dx) c.set(x + dx, y + dy, v);
    }
  }
}

void drawPoly(Canvas& c, const std::vector<double>& p, int v) {
  size_t n = p.size() / 2;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Even-odd test at the pixel centre, plus the outline itself.
      double px = x + 0.5, py = y + 0.5;
      bool in = false;
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
      if (in) c.set(x, y, v);
    }
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    drawLine(c, (int)p[2 * j], (int)p[2 * j + 1], (int)p[2 * i], (int)p[2 * i + 1], 1, v);
}

void drawArrowHead(Canvas& c, int x0, int y0, int x1, int y1, int v) {
  double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return;
  dx /= len;
  dy /= len;
  double bx = x1 - dx * 6, by = y1 - dy * 6;
  drawPoly(c, {(double)x1, (double)y1, bx - dy * 4.5, by + dx * 4.5, bx + dy * 4.5, by - dx * 4.5}, v);
}

// The drawing words that cursor and icon pictures share; false for any other word.
bool drawShapeWord(Canvas& c, const std::string& word, const std::vector<double>& n, int colour,
                   const std::string& file, int line) {
  auto need = [&](size_t k) {
    if (n.size() < k) fail(file, line, word + ": too few numbers");
  };
  if (word == "line") {
    need(4);
    drawLine(c, (int)n[0], (int)n[1], (int)n[2], (int)n[3], n.size() > 4 ? (int)n[4] : 1, colour);
  } else if (word == "disc") {
    need(3);
    drawDisc(c, n[0], n[1], n[2], colour);
  } else if (word == "ring") {
    need(3);
    drawRing(c, n[0], n[1], n[2], n.size() > 3 ? n[3] : 1, colour);
  } else if (word == "rect" || word == "box") {
    need(4);
    for (int y = (int)n[1]; y <= (int)n[3]; ++y)
      for (int x = (int)n[0]; x <= (int)n[2]; ++x)
        if (word == "rect" || y == (int)n[1] || y == (int)n[3] || x == (int)n[0] || x == (int)n[2]) c.set(x, y, colour);
  } else if (word == "poly") {
    if (n.size() < 6 || n.size() % 2) fail(file, line, "poly needs three points or more");
    drawPoly(c, n, colour);
  } else {
    return false;
  }
  return true;
}

struct CursorPicture {
  int id, hotX, hotY;
  Canvas canvas{32, 32};
};

std::vector<CursorPicture> cursors;

void readCursors() {
  const char* file = "cursors.txt";
  CursorPicture* cur = nullptr;
  int colour = 1;
  bool outline = true;
  std::set<int> ids;
  auto finish = [&]() {
    if (!cur || !outline) return;
    // A white rim around the black shapes keeps the cursor visible on dark pictures.
    Canvas& c = cur->canvas;
    Canvas before = c;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if (before.get(x, y) != 0) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (before.get(x + dx, y + dy) == 1) c.set(x, y, 2);
      }
  };
  for (const Line& l : readLines(file)) {
    std::istringstream in(l.text);
    std::string word;
    in >> word;
    std::vector<double> n;
    double d;
    std::istringstream nums(l.text.substr(word.size()));
    while (nums >> d) n.push_back(d);
    auto need = [&](size_t k) {
      if (n.size() < k) fail(file, l.number, word + ": too few numbers");
    };
    if (word == "cursor") {
      need(3);
      if (cur) fail(file, l.number, "cursor not closed");
      cursors.push_back({});
      cur = &cursors.back();
      cur->id = (int)n[0];
      cur->hotX = (int)n[1];
      cur->hotY = (int)n[2];
      if (!ids.insert(cur->id).second) fail(file, l.number, "cursor id used twice");
      colour = 1;
      outline = true;
      continue;
    }
    if (!cur) fail(file, l.number, "outside a cursor");
    Canvas& c = cur->canvas;
    if (word == "end") {
      finish();
      cur = nullptr;
    } else if (word == "black") {
      colour = 1;
    } else if (word == "white") {
      colour = 2;
    } else if (word == "invert") {
      colour = 3;
    } else if (word == "nooutline") {
      outline = false;
    } else if (drawShapeWord(c, word, n, colour, file, l.number)) {
    } else if (word == "arrow" || word == "dblarrow") {
      need(4);
      drawLine(c, (int)n[0], (int)n[1], (int)n[2], (int)n[3], 2, colour);
      drawArrowHead(c, (int)n[0], (int)n[1], (int)n[2], (int)n[3], colour);
      if (word == "dblarrow") drawArrowHead(c, (int)n[2], (int)n[3], (int)n[0], (int)n[1], colour);
    } else {
      fail(file, l.number, "unknown word " + word);
    }
  }
  if (cur) fail(file, 0, "cursor not closed");
}

// A .cur file: one 32 by 32 monochrome image, colour plane and AND mask bottom-up.
std::string cursorFile(const CursorPicture& p) {
  const Canvas& c = p.canvas;
  std::string xorBits, andBits;
  for (int y = c.h - 1; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      unsigned char x = 0, a = 0;
      for (int bit = 0; bit < 8; ++bit) {
        int v = c.get(byte * 8 + bit, y);
        // AND 1 XOR 0 keeps the screen, AND 1 XOR 1 inverts it, AND 0 paints the XOR colour.
        bool andOn = (v == 0 || v == 3), xorOn = (v == 2 || v == 3);
        if (andOn) a |= (unsigned char)(0x80 >> bit);
        if (xorOn) x |= (unsigned char)(0x80 >> bit);
      }
      xorBits += (char)x;
      andBits += (char)a;
    }
  std::string image;
  put32(image, 40);
  put32(image, 32);
  put32(image, 64);
  put16(image, 1);
  put16(image, 1);
  put32(image, 0);
  put32(image, (uint32_t)(xorBits.size() + andBits.size()));
  put32(image, 0);
  put32(image, 0);
  put32(image, 2);
  put32(image, 0);
  put32(image, 0x00000000);
  put32(image, 0x00FFFFFF);
  image += xorBits + andBits;
  std::string f;
  put16(f, 0);
  put16(f, 2);
  put16(f, 1);
  f += (char)32;
  f += (char)32;
  f += (char)0;
  f += (char)0;
  put16(f, (unsigned)p.hotX);
  put16(f, (unsigned)p.hotY);
  put32(f, (uint32_t)image.size());
  put32(f, 22);
  return f + image;
}

// True-colour pictures drawn by code: the program icon and the splash picture.
struct Rgb {
  double r, g, b;
};

struct Picture {
  int w, h;
  std::vector<Rgb> px;
  std::vector<double> alpha;
  Picture(int w_, int h_) : w(w_), h(h_), px(w_ * h_, Rgb{0, 0, 0}), alpha(w_ * h_, 0) {}
  void blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    if (a > 1) a = 1;
    Rgb& p = px[y * w + x];
    p.r += (c.r - p.r) * a;
    p.g += (c.g - p.g) * a;
    p.b += (c.b - p.b) * a;
    alpha[y * w + x] += (1 - alpha[y * w + x]) * a;
  }
  // A soft-edged disc, the look of a paint dab.
  void dab(double cx, double cy, double r, Rgb c, double opacity, double softness) {
    for (int y = (int)(cy - r - 2); y <= (int)(cy + r + 2); ++y)
      for (int x = (int)(cx - r - 2); x <= (int)(cx + r + 2); ++x) {
        double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
        double edge = (r - d) / softness;
        if (edge > 0) blend(x, y, c, opacity * std::min(1.0, edge));
      }
  }
  void stroke(double x0, double y0, double x1, double y1, double r, Rgb c, double opacity) {
    double len = std::hypot(x1 - x0, y1 - y0);
    int steps = std::max(1, (int)(len / (r * 0.25 + 0.5)));
    for (int i = 0; i <= steps; ++i) {
      double t = (double)i / steps;
      dab(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, c, opacity / 3, 1.0);
    }
  }
};

// 5 by 7 letters for the title of the splash picture.
const char* letterRows(char ch) {
  switch (ch) {
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'D': return "####.#...##...##...##...##...#####.";
    case 'E': return "######....#....####.#....#....#####";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'T': return "#####..#....#....#....#....#....#..";
    case 'I': return ".###...#....#....#....#....#...###.";
    default: return "...................................";
  }
}

void drawTitle(Picture& p, const char* text, int x, int y, int scale, Rgb c) {
  for (const char* s = text; *s; ++s, x += 6 * scale) {
    const char* rows = letterRows(*s);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (rows[r * 5 + col] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) p.blend(x + col * scale + dx, y + r * scale + dy, c, 1);
  }
}

Picture splashPicture() {
  Picture p(640, 360);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      double t = (double)y / p.h, s = (double)x / p.w;
      p.blend(x, y, Rgb{0.08 + 0.10 * s, 0.07 + 0.05 * t, 0.20 + 0.18 * (1 - t)}, 1);
    }
  // Strokes of paint across the picture, kept clear of the progress line at the lower right.
  unsigned seed = 12345;
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65535.0;
  };
  const Rgb palette[] = {{0.95, 0.45, 0.15}, {0.95, 0.80, 0.20}, {0.30, 0.70, 0.95},
                         {0.85, 0.25, 0.45}, {0.35, 0.85, 0.55}, {0.65, 0.40, 0.90}};
  for (int i = 0; i < 14; ++i) {
    double x0 = 20 + rnd() * 300, y0 = 150 + rnd() * 190, x1 = x0 + 80 + rnd() * 240, y1 = y0 - 60 + rnd() * 120;
    if (x1 > 340 && y1 > 230) y1 = 230 - rnd() * 40;
    p.stroke(x0, y0, x1, y1, 6 + rnd() * 14, palette[i % 6], 0.55);
  }
  for (int i = 0; i < 30; ++i) p.dab(380 + rnd() * 240, 20 + rnd() * 180, 3 + rnd() * 10, palette[i % 6], 0.8, 2);
  drawTitle(p, "ARDENTIA", 40, 40, 8, Rgb{0.02, 0.02, 0.05});
  drawTitle(p, "ARDENTIA", 36, 36, 8, Rgb{0.97, 0.95, 0.90});
  for (int x = 36; x < 600; ++x) p.blend(x, 110, Rgb{0.97, 0.80, 0.30}, 1);
  return p;
}

Picture iconPicture() {
  Picture p(32, 32);
  // A painter's palette with dabs of colour and a brush across it.
  p.dab(16, 17, 14, Rgb{0.80, 0.62, 0.40}, 1, 1);
  p.dab(21, 23, 3.5, Rgb{0, 0, 0}, 1, 1);  // thumb hole, made transparent below
  p.dab(9, 12, 3, Rgb{0.90, 0.15, 0.15}, 1, 1);
  p.dab(15, 8, 3, Rgb{0.95, 0.85, 0.15}, 1, 1);
  p.dab(22, 10, 3, Rgb{0.15, 0.45, 0.95}, 1, 1);
  p.dab(8, 20, 3, Rgb{0.20, 0.75, 0.30}, 1, 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (std::hypot(x + 0.5 - 21, y + 0.5 - 23) < 3.5) p.alpha[y * 32 + x] = 0;
  p.stroke(27, 2, 13, 22, 1.2, Rgb{0.35, 0.20, 0.10}, 3);
  p.stroke(14, 21, 11, 26, 1.8, Rgb{0.10, 0.10, 0.10}, 3);
  return p;
}

uint8_t byteOf(double v) { return (uint8_t)std::lround(std::min(1.0, std::max(0.0, v)) * 255); }

std::string bitmapFile(const Picture& p) {
  int stride = (p.w * 3 + 3) & ~3;
  std::string bits;
  for (int y = p.h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < p.w; ++x) {
      const Rgb& c = p.px[y * p.w + x];
      row += (char)byteOf(c.b);
      row += (char)byteOf(c.g);
      row += (char)byteOf(c.r);
    }
    row.resize(stride, 0);
    bits += row;
  }
  std::string f = "BM";
  put32(f, (uint32_t)(14 + 40 + bits.size()));
  put32(f, 0);
  put32(f, 54);
  put32(f, 40);
  put32(f, (uint32_t)p.w);
  put32(f, (uint32_t)p.h);
  put16(f, 1);
  put16(f, 24);
  put32(f, 0);
  put32(f, (uint32_t)bits.size());
  put32(f, 2835);
  put32(f, 2835);
  put32(f, 0);
  put32(f, 0);
  return f + bits;
}

std::string iconFile(const Picture& p) {
  std::string colour, mask;
  for (int y = p.h - 1; y >= 0; --y) {
    for (int x = 0; x < p.w; ++x) {
      const Rgb& c = p.px[y * p.w + x];
      double a = p.alpha[y * p.w + x];
      colour += (char)byteOf(c.b * a);
      colour += (char)byteOf(c.g * a);
      colour += (char)byteOf(c.r * a);
      colour += (char)byteOf(a);
    }
    for (int byte = 0; byte < 4; ++byte) {
      unsigned char m = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (p.alpha[y * p.w + byte * 8 + bit] < 0.5) m |= (unsigned char)(0x80 >> bit);
      mask += (char)m;
    }
  }
  std::string image;
  put32(image, 40);
  put32(image, 32);
  put32(image, 64);
  put16(image, 1);
  put16(image, 32);
  put32(image, 0);
  put32(image, (uint32_t)(colour.size() + mask.size()));
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  image += colour + mask;
  std::string f;
  put16(f, 0);
  put16(f, 1);
  put16(f, 1);
  f += (char)32;
  f += (char)32;
  f += (char)0;
  f += (char)0;
  put16(f, 1);
  put16(f, 32);
  put32(f, (uint32_t)image.size());
  put32(f, 22);
  return f + image;
}

// Small icons drawn from the cursor shapes in colours: icons.txt, "icon <id>" ... "end". The
// colour words are black, white, grey, dark, red, green, blue and yellow.
struct IconPicture {
  int id;
  Canvas canvas{32, 32};
};

std::vector<IconPicture> icons;

const Rgb iconColours[] = {{0, 0, 0},          {0, 0, 0},       {1, 1, 1},      {0.55, 0.55, 0.55}, {0.25, 0.25, 0.25},
                           {0.85, 0.1, 0.1},   {0.1, 0.6, 0.15}, {0.15, 0.3, 0.85}, {0.95, 0.8, 0.1}};

void readIcons() {
  const char* file = "icons.txt";
  std::ifstream probe(sourceDir + "/" + file);
  if (!probe) return;
  IconPicture* cur = nullptr;
  int colour = 1;
  std::set<int> ids;
  for (const Line& l : readLines(file)) {
    std::istringstream in(l.text);
    std::string word;
    in >> word;
    std::vector<double> n;
    double d;
    std::istringstream nums(l.text.substr(word.size()));
    while (nums >> d) n.push_back(d);
    auto need = [&](size_t k) {
      if (n.size() < k) fail(file, l.number, word + ": too few numbers");
    };
    if (word == "icon") {
      need(1);
      if (cur) fail(file, l.number, "icon not closed");
      icons.push_back({});
      cur = &icons.back();
      cur->id = (int)n[0];
      if (!ids.insert(cur->id).second) fail(file, l.number, "icon id used twice");
      colour = 1;
      continue;
    }
    if (!cur) fail(file, l.number, "outside an icon");
    Canvas& c = cur->canvas;
    static const char* names[] = {"", "black", "white", "grey", "dark", "red", "green", "blue", "yellow"};
    bool named = false;
    for (int k = 1; k < 9; ++k)
      if (word == names[k]) {
        colour = k;
        named = true;
      }
    if (named) continue;
    if (word == "end") {
      cur = nullptr;
    } else if (drawShapeWord(c, word, n, colour, file, l.number)) {
    } else {
      fail(file, l.number, "unknown word " + word);
    }
  }
  if (cur) fail(file, 0, "icon not closed");
}

Picture iconPictureOf(const IconPicture& icon) {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int v = icon.canvas.get(x, y);
      if (v > 0 && v < 9) p.blend(x, y, iconColours[v], 1);
    }
  return p;
}

// ---- the code side --------------------------------------------------------------------------

std::string cString(const std::string& escaped) { return "\"" + escaped + "\""; }

void writeLayout() {
  std::string h =
      "// Generated by resgen from resources/*.txt: do not edit.\n"
      "#pragma once\n\n"
      "// Position of each named submenu within its parent menu.\n"
      "enum MenuPosition {\n";
  for (const MenuEntry& e : menuEntries)
    if (e.kind == kindPopup) h += "  menuPos" + e.name + " = " + std::to_string(e.position) + ",\n";
  h += "};\n\n";
  h += "enum { menuItemCommand = 0, menuItemSeparator = 1, menuItemPopup = 2 };\n\n"
       "// Every item of every menu resource, in resource order.\n"
       "struct MenuLayoutItem {\n"
       "  int menu;          // menu resource id\n"
       "  int parent;        // index of the popup holding the item in menuLayoutItems, -1 for the bar\n"
       "  int position;      // among its siblings\n"
       "  int kind;\n"
       "  int id;            // command id of a command item\n"
       "  const char* text;\n"
       "  const char* name;  // popup name, empty otherwise\n"
       "};\n"
       "extern const MenuLayoutItem menuLayoutItems[];\n"
       "extern const int menuLayoutItemCount;\n\n"
       "// Accelerator table entries: flags as in ACCEL (1 virtual key, 4 Shift, 8 Ctrl, 16 Alt).\n"
       "struct AcceleratorItem {\n"
       "  int id;\n"
       "  int flags;\n"
       "  int key;\n"
       "  const char* keyText;\n"
       "};\n"
       "extern const AcceleratorItem acceleratorItems[];\n"
       "extern const int acceleratorItemCount;\n"
       "enum { acceleratorTableId = " + std::to_string(accelTableId) + " };\n\n"
       "// Status-bar hints keyed by command id.\n"
       "struct HintItem {\n"
       "  int id;\n"
       "  const char* text;\n"
       "};\n"
       "extern const HintItem hintItems[];\n"
       "extern const int hintItemCount;\n\n"
       "// Cursor resources with their hot spots.\n"
       "struct CursorItem {\n"
       "  int id;\n"
       "  int hotX;\n"
       "  int hotY;\n"
       "};\n"
       "extern const CursorItem cursorItems[];\n"
       "extern const int cursorItemCount;\n\n"
       "// Every command id by name: menu items, keys and the starts of the dynamic ranges.\n"
       "enum CommandId {\n";
  for (const auto& n : commandNames) h += "  command" + n.second + " = " + std::to_string(n.first) + ",\n";
  h += "};\n";
  std::string c = "// Generated by resgen from resources/*.txt: do not edit.\n#include \"menuLayout.h\"\n\n";
  c += "const MenuLayoutItem menuLayoutItems[] = {\n";
  for (const MenuEntry& e : menuEntries)
    c += "  {" + std::to_string(e.menu) + ", " + std::to_string(e.parent) + ", " + std::to_string(e.position) + ", " +
         std::to_string(e.kind) + ", " + std::to_string(e.id) + ", " + cString(e.text) + ", \"" + e.name + "\"},\n";
  c += "};\nconst int menuLayoutItemCount = " + std::to_string(menuEntries.size()) + ";\n\n";
  c += "const AcceleratorItem acceleratorItems[] = {\n";
  for (const Accel& a : accels)
    c += "  {" + std::to_string(a.id) + ", " + std::to_string(a.flags) + ", " + std::to_string(a.key) + ", \"" + a.text + "\"},\n";
  c += "};\nconst int acceleratorItemCount = " + std::to_string(accels.size()) + ";\n\n";
  c += "const HintItem hintItems[] = {\n";
  for (auto& hnt : hints) c += "  {" + std::to_string(hnt.first) + ", " + cString(hnt.second) + "},\n";
  c += "};\nconst int hintItemCount = " + std::to_string(hints.size()) + ";\n\n";
  c += "const CursorItem cursorItems[] = {\n";
  for (const CursorPicture& p : cursors)
    c += "  {" + std::to_string(p.id) + ", " + std::to_string(p.hotX) + ", " + std::to_string(p.hotY) + "},\n";
  c += "};\nconst int cursorItemCount = " + std::to_string(cursors.size()) + ";\n";
  writeFile("menuLayout.h", h);
  writeFile("menuLayout.cpp", c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: resgen <source folder> <output folder>\n");
    return 2;
  }
  sourceDir = argv[1];
  outputDir = argv[2];
  readMenus();
  readAccelerators();
  readStrings();
  readCursors();
  readIcons();

  std::string rc = "// Generated by resgen from resources/*.txt: do not edit.\n#pragma code_page(1252)\n\n";
  rc += "150 ICON \"" + outputDir + "/icon150.ico\"\n";
  rc += "183 BITMAP \"" + outputDir + "/splash183.bmp\"\n\n";
  for (const CursorPicture& p : cursors) {
    std::string name = "cursor" + std::to_string(p.id) + ".cur";
    writeFile(name, cursorFile(p));
    rc += std::to_string(p.id) + " CURSOR \"" + outputDir + "/" + name + "\"\n";
  }
  for (const IconPicture& icon : icons) {
    std::string name = "icon" + std::to_string(icon.id) + ".ico";
    writeFile(name, iconFile(iconPictureOf(icon)));
    rc += std::to_string(icon.id) + " ICON \"" + outputDir + "/" + name + "\"\n";
  }
  rc += "\n";
  writeMenuRc(rc);
  writeAccelRc(rc);
  writeStringRc(rc);
  writeFile("icon150.ico", iconFile(iconPicture()));
  writeFile("splash183.bmp", bitmapFile(splashPicture()));
  writeFile("ardentia.rc", rc);
  writeLayout();
  return 0;
}
