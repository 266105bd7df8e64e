// Runs a fuzz target's inputs without libFuzzer: every file of the folders (or the files) named on
// the command line, in name order, through LLVMFuzzerTestOneInput. Built with the tests' compiler
// and sanitizers, so that an input that once made a target fail stays a test.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#define ARD_REPLAY_DEATH_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
char current[4096] = "";

// Names the input a sanitizer report or a trap belongs to.
void sayCurrent() {
  const char lead[] = "\nfuzz replay: failing input: ";
  if (write(2, lead, sizeof lead - 1) < 0 || write(2, current, strlen(current)) < 0 || write(2, "\n", 1) < 0) return;
}

void onSignal(int signal) {
  sayCurrent();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool readAll(const std::string& path, std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  uint8_t block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

void collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) collect(path + "/" + n, files);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) collect(argv[i], files);
  if (files.empty()) {
    fprintf(stderr, "fuzz replay: no inputs found\n");
    return 1;
  }
#ifdef ARD_REPLAY_DEATH_CALLBACK
  __sanitizer_set_death_callback(sayCurrent);
#endif
  for (int s : {SIGILL, SIGABRT, SIGSEGV, SIGFPE, SIGBUS}) std::signal(s, onSignal);
  std::vector<uint8_t> bytes;
  for (const std::string& path : files) {
    snprintf(current, sizeof current, "%s", path.c_str());
    if (!readAll(path, bytes)) {
      fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
      return 1;
    }
    // A copy of exactly the input's size, so that a read past its end is caught.
    static const uint8_t none = 0;
    std::vector<uint8_t> exact(bytes);
    LLVMFuzzerTestOneInput(exact.empty() ? &none : exact.data(), exact.size());
  }
  printf("fuzz replay: %zu inputs, none failed\n", files.size());
  return 0;
}
