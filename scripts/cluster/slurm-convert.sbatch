#!/usr/bin/env bash
# A Slurm job array over a crawl's web archives: task N converts the N-th
# archive of LIST into NAME.jsonl in OUT_DIR, so that the array gives the
# same files, byte for byte, as one local
# `nimbrell-convert --jsonl -o OUT_DIR` over them all.
#
#   sbatch --array=1-$(grep -c . LIST) scripts/cluster/slurm-convert.sbatch LIST OUT_DIR
#
# LIST holds the archives, one a line, with no empty lines; task ids start at
# 1, as the list's lines are counted (`--array=1-5000%200` runs at most 200 at
# once). Submit from the folder the list's paths are relative to: each task
# starts there (sbatch's working directory), so a line's "page" reads as the
# local run's does. The nodes must see that folder and OUT_DIR under the same
# paths and have nimbrell-convert on their PATH (or NIMBRELL_CONVERT naming
# it, which sbatch passes on with the rest of the environment). A task's exit
# status is the converter's; `sacct -j JOB` lists the tasks that failed, and
# `sbatch --array=3,17 ...` runs those again. Each .jsonl is put in place
# whole, so a task run twice leaves no half-written file.
#SBATCH --job-name=nimbrell-convert
#SBATCH --cpus-per-task=1
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: sbatch --array=1-N slurm-convert.sbatch LIST OUT_DIR" >&2
  exit 2
fi
list=$1
out=$2
task=${SLURM_ARRAY_TASK_ID:?"slurm-convert.sbatch: not a task of a job array (sbatch --array=1-N)"}

archive=$(sed -n "${task}p" "$list")
if [ -z "$archive" ]; then
  echo "slurm-convert.sbatch: $list has no line $task" >&2
  exit 2
fi
mkdir -p "$out"
exec "${NIMBRELL_CONVERT:-nimbrell-convert}" --jsonl -o "$out" "$archive"
