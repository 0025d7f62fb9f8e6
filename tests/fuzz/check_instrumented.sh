#!/bin/sh
# check_instrumented.sh NM LIBRARY STAMP
# Fails, naming them, when objects of the static library hold code without the address checks
# (references to __asan_*), or when no object of it carries coverage counters
# (__sanitizer_cov_*): fuzzing that code would find nothing in it. (An object may lack counters
# alone: a function that only stops, like an assertion's report, gets none.) Writes STAMP when
# the library passes.
nm=$1
library=$2
stamp=$3
rm -f "$stamp"
# POSIX form with the member named: "library[member]: symbol type value size".
"$nm" -A -P "$library" 2>/dev/null | awk -v library="$library" '
  { object = $1; sub(/:$/, "", object); symbol = $2; type = $3 }
  type == "T" || type == "t" || type == "W" { code[object] = 1 }
  type == "U" && symbol ~ /^__sanitizer_cov_/ { coverage = 1 }
  type == "U" && symbol ~ /^__asan_/ { address[object] = 1 }
  END {
    bad = 0
    for (object in code) {
      if (address[object]) continue
      printf "%s holds code built without fuzzing instrumentation\n", object > "/dev/stderr"
      bad = 1
    }
    if (!length(code)) { printf "%s: no code found\n", library > "/dev/stderr"; bad = 1 }
    else if (!coverage) { printf "%s: no object carries coverage counters\n", library > "/dev/stderr"; bad = 1 }
    exit bad
  }' || exit 1
touch "$stamp"
