# Sourced by the Wine benchmarks: the clock, and figures from timings
# (one a line on standard input for median; two arguments for the others).
now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# A - B, and A / B, in floating point.
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
# The Windows path of a host path, through Wine's Z: drive.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
