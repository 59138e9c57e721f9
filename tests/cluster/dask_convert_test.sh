#!/usr/bin/env bash
# The Dask recipe, on a cluster of threads on the loopback, gives every
# shard's JSON lines byte for byte as one local run does; a shard that fails
# fails alone, named, and makes the exit status 1.
#
#   dask_convert_test.sh CONVERTER WARC_SHARDS RECIPE
set -euo pipefail

converter=$1
shards=$2
recipe=$3

# The recipe runs under the python3 its first line names (Debian's, which
# has python3-distributed).
python=$(sed -n '1s/^#!//p' "$recipe")
if ! "$python" -c 'import distributed' 2>/dev/null; then
  echo "SKIP: $python has no Dask distributed (Debian's package python3-distributed; make deps installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir crawl
"$shards" crawl 4
"$converter" --jsonl -o local crawl/shard*.warc.gz >local.out
{ ls crawl/shard*.warc.gz; echo crawl/missing.warc.gz; } >list

fail() { echo "FAIL: $*"; exit 1; }

status=0
"$recipe" --local-workers 2 --converter "$converter" list out >dask.out 2>dask.err || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1 for a missing shard: $(cat dask.err)"
grep -q 'crawl/missing.warc.gz' dask.err || fail "no message names the missing shard: $(cat dask.err)"
# One converter run a shard: the entries without the local run's heads.
diff <(grep -v -e '^==> ' -e '^$' local.out | sort) <(sort dask.out) \
  || fail "the entries differ from the local run's"

diff <(cd local && ls -A) <(cd out && ls -A) || fail "other files than the local run's"
for file in local/*.jsonl; do
  cmp "$file" "out/${file#local/}" || fail "out/${file#local/} differs from the local run's"
done
echo "dask-convert: $(ls local | wc -l) shards' JSON lines as the local run's"
