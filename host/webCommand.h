// Portable pieces of the help page and the web page launcher: the frameset text written around a
// help page, the browser program taken from the registered http open command, and the quoting that
// hands an address to that program as one argument.
#pragma once
#include <cstring>
#include <string>

// The program of a registered open command: the text after its leading double quotes up to the next
// double quote, or the whole value when it does not begin with one.
inline std::string webCommandProgram(const char* value) {
  if (!value) return std::string();
  const char* p = value;
  if (*p != '"') return std::string(p);
  while (*p == '"') ++p;
  const char* end = std::strchr(p, '"');
  return end ? std::string(p, size_t(end - p)) : std::string(p);
}

// One argument as the C runtime of the started program splits its command line: quoted, with
// quotes and the backslashes before them escaped, so that nothing in the text can end it.
inline std::string commandLineArgument(const std::string& text) {
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
      out += '"';
    } else {
      out.append(slashes, '\\');
      out += c;
    }
    slashes = 0;
  }
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

// The frameset file help\index.htm with the page in its main frame.
inline std::string helpFramesetText(const char* page) {
  std::string text =
      "<html>\n<head>\n<title>ARDENTIA v1.0 HELP</title>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>\n"
      "<frameset rows=\"75,*\" frameborder=no border=0>\n"
      "<frame src=\"navigator.htm\" name=\"navigator\" noresize scrolling=\"no\" frameborder\"no\" border=\"0\" "
      "marginheight=0 marginwidth=0>\n"
      "<frameset cols=\"175,*\" >\n"
      "<frame src=\"tableof.htm\" name=\"contents\" noresize scrolling=\"no\" frameborder=\"no\" border=\"no\" "
      "marginheight=0 marginwidth=0>\n"
      "<frame src=\"";
  text += page ? page : "";
  text +=
      "\" name=\"main\" resize=\"no\" noresize  border=\"no\" marginheight=0 marginwidth=0>\n"
      "</frameset>\n"
      "</frameset>\n"
      "<noframes><body bgcolor=\"#FFFFFF\">\n"
      "<html>\n"
      "<body>\n"
      "Sorry this help documentation is only visible with frames !\n"
      "</body>\n"
      "</html>\n"
      "</noframes>\n"
      "</html>\n";
  return text;
}
