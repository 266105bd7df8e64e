// Shared helpers of the host tests: fixture paths, the probe logs and captured diagnostic lines.
#pragma once
#include <string>
#include <vector>

// The folder of a fixture below the tests folder, without a trailing backslash.
std::string fixturePath(const std::string& relative);
// Lines of the probe log beside a library (removed by probeLogClear).
std::vector<std::string> probeLogLines(const std::string& libraryPath);
void probeLogClear(const std::string& libraryPath);
// Splits captured standard output into lines.
std::vector<std::string> outputLines(const std::string& text);
// Empties the registry and points the host at the test program's folder, quietly.
void hostFreshStart();
