#!/usr/bin/env bash
# Checks of the test command, sourced by test.sh.

# ardExpectTests <build folder> <native|windows>: 1 when a test program of tests/testPrograms.txt
# for that build is not registered there (a target lost from the build runs no test and fails
# nothing by itself). Registered programs missing from the list are named, not failed.
ardExpectTests() {
  local build=$1 kind=$2 registered expected missing extra
  registered=$(cd "$build" && ctest -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/\1/p' | sort -u)
  expected=$(awk -v kind="$kind" '!/^#/ && NF >= 2 && ($2 == "all" || $2 == kind) {print $1}' tests/testPrograms.txt | sort -u)
  missing=$(comm -23 <(echo "$expected") <(echo "$registered") | sed '/^$/d')
  extra=$(comm -13 <(echo "$expected") <(echo "$registered") | sed '/^$/d')
  if [ -n "$extra" ]; then
    echo "test programs not in tests/testPrograms.txt ($build):" $extra
  fi
  if [ -n "$missing" ]; then
    echo "FAILED: expected test programs missing from $build:" $missing
    return 1
  fi
  return 0
}

# ardFailedCases <build folder>...: the failed cases of the test programs' result files, one a line
# as "<build>: <program>: <Suite.Case>"; nothing when none failed.
ardFailedCases() {
  local build file
  for build in "$@"; do
    for file in "$build"/testResults/*.xml; do
      [ -f "$file" ] || continue
      awk -v where="$build: $(basename "$file" .xml)" '
        /<testcase / {
          name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
          suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
          reported = 0
        }
        /<failure/ && !reported { print where ": " suite "." name; reported = 1 }
      ' "$file"
    done
  done
}
