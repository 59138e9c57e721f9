#!/usr/bin/env bash
# The GNU parallel recipe, on this machine only (the sshlogin `:`), gives
# every shard's JSON lines byte for byte as one local run does; a shard that
# failed is the only one its second run converts again.
#
#   parallel_convert_test.sh CONVERTER WARC_SHARDS RECIPE
set -euo pipefail

converter=$1
shards=$2
recipe=$3

if ! command -v parallel >/dev/null; then
  echo "SKIP: GNU parallel is missing (Debian's package parallel; make deps installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir crawl
"$shards" crawl 4
"$converter" --jsonl -o local crawl/shard*.warc.gz >/dev/null
ls crawl/shard*.warc.gz >list

fail() { echo "FAIL: $*"; exit 1; }

# The first run misses shard 4, which fails alone and is logged so.
mv crawl/shard4.warc.gz held
status=0
NIMBRELL_CONVERT=$converter "$recipe" -S : list out >first.out 2>first.err || status=$?
[ "$status" -ne 0 ] || fail "a missing shard did not fail the run"
grep -q 'shard4.warc.gz' first.err || fail "the converter's message names no shard: $(cat first.err)"
[ ! -e out/shard4.jsonl ] || fail "a shard that failed left out/shard4.jsonl"
failed=$(awk -F '\t' 'NR > 1 && $7 != 0 { print $9 }' out/joblog)
[[ "$failed" == *shard4.warc.gz ]] || fail "the job log records as failed: '$failed'"

# The second run converts shard 4 alone.
mv held crawl/shard4.warc.gz
NIMBRELL_CONVERT=$converter "$recipe" -S : list out >second.out 2>second.err \
  || fail "the resumed run failed: $(cat second.err)"
runs=$(awk -F '\t' 'NR > 1' out/joblog | wc -l)
[ "$runs" -eq 5 ] || fail "the job log holds $runs runs, not 4 and the one resumed"
if grep -q 'shard[123]' second.out; then fail "the resumed run converted a shard again"; fi

diff <(cd local && ls) <(cd out && ls | grep -v '^joblog$') || fail "other files than the local run's"
for file in local/*.jsonl; do
  cmp "$file" "out/${file#local/}" || fail "out/${file#local/} differs from the local run's"
done
echo "parallel-convert: $(ls local | wc -l) shards' JSON lines as the local run's"
