#!/usr/bin/env bash
# The Slurm job array recipe, on a one-node cluster this test starts (munged,
# slurmctld and slurmd with a configuration of its own) in a network
# namespace of its own that has the loopback alone, gives every shard's JSON
# lines byte for byte as one local run does; a task whose shard fails fails
# alone and fails the array.
#
#   slurm_convert_test.sh CONVERTER WARC_SHARDS RECIPE
set -euo pipefail

converter=$1
shards=$2
recipe=$3

skip() { echo "SKIP: $*"; exit 77; }

if [ -z "${NIMBRELL_SLURM_NAMESPACE:-}" ]; then
  for tool in munged mungekey slurmctld slurmd sbatch sinfo; do
    command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null \
      || skip "$tool is missing (Debian's packages slurm-wlm and munge; make deps installs them)"
  done
  command -v unshare >/dev/null && command -v ip >/dev/null \
    || skip "unshare or ip is missing (util-linux, iproute2)"
  unshare -n true 2>/dev/null || skip "cannot make a network namespace here (unshare -n needs root)"
  NIMBRELL_SLURM_NAMESPACE=1 PATH=$PATH:/usr/sbin exec unshare -n "$0" "$@"
fi

fail() { echo "FAIL: $*"; exit 1; }

# The namespace's loopback; 127.0.0.2 besides, since the daemons look up the
# address to listen on as AI_ADDRCONFIG does, which counts 127.0.0.1 as none.
ip link set lo up
ip addr add 127.0.0.2/8 dev lo

work=$(mktemp -d)
daemons=()
stop() {
  [ ${#daemons[@]} -eq 0 ] || kill "${daemons[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
cd "$work"
mkdir munge state spool
chmod 700 munge

mungekey --create --keyfile=munge/munge.key
munged --foreground --force --key-file=munge/munge.key --socket="$work/munge/socket" \
  --pid-file=munge/pid --log-file="$work/munge/log" --seed-file=munge/seed &
daemons+=($!)
host=$(hostname -s)
cat >slurm.conf <<CONF
ClusterName=recipes
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=46817
SlurmdPort=46818
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=n1 NodeAddr=127.0.0.1 NodeHostname=$host CPUs=4 RealMemory=500 State=UNKNOWN
PartitionName=recipes Nodes=n1 Default=YES MaxTime=5 State=UP
CONF
export SLURM_CONF=$work/slurm.conf
for _ in $(seq 50); do [ -S munge/socket ] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" &
daemons+=($!)
slurmd -D -N n1 -f "$SLURM_CONF" &
daemons+=($!)
for _ in $(seq 100); do
  [ "$(sinfo -h -o %T 2>/dev/null)" = idle ] && break
  sleep 0.1
done
[ "$(sinfo -h -o %T 2>/dev/null)" = idle ] \
  || fail "the node did not come up: $(tail -n 5 slurmctld.log slurmd.log 2>&1)"

mkdir crawl
"$shards" crawl 4
"$converter" --jsonl -o local crawl/shard*.warc.gz >/dev/null
{ ls crawl/shard*.warc.gz; echo crawl/missing.warc.gz; } >list

status=0
NIMBRELL_CONVERT=$converter timeout 25 sbatch --wait --quiet --array=1-5 --output="$work/task-%a.out" \
  "$recipe" list out || status=$?
[ "$status" -ne 0 ] || fail "the array succeeded with a missing shard"
grep -q 'crawl/missing.warc.gz' task-5.out || fail "task 5 names no missing shard: $(cat task-5.out)"
for task in 1 2 3 4; do
  grep -q "shard$task.jsonl" "task-$task.out" || fail "task $task did not convert shard $task: $(cat "task-$task.out")"
done

diff <(cd local && ls -A) <(cd out && ls -A) || fail "other files than the local run's"
for file in local/*.jsonl; do
  cmp "$file" "out/${file#local/}" || fail "out/${file#local/} differs from the local run's"
done
echo "slurm-convert.sbatch: $(ls local | wc -l) shards' JSON lines as the local run's"
