#!/bin/bash
# One zela-batch job of a manifest per array task:
#   sbatch --array=1-N%M --cpus-per-task=C scripts/slurm/zela-array.sbatch MANIFEST.tsv
# N the manifest's job lines, M how many run at once; task i runs the i-th job with C threads.
# A job done before with the same inputs and options is skipped, so the same array can be
# submitted again after a failure. zela-batch: $ZELA_BATCH, else zela-batch in PATH, else
# build/zela-batch of the folder sbatch was called from.
#SBATCH --job-name=zela
#SBATCH --output=zela-%A_%a.out
set -euo pipefail

manifest=${1:?usage: sbatch --array=1-N scripts/slurm/zela-array.sbatch MANIFEST.tsv}
task=${SLURM_ARRAY_TASK_ID:?submit it as an array: sbatch --array=1-N}
zela_batch=${ZELA_BATCH:-$(command -v zela-batch || echo "${SLURM_SUBMIT_DIR:-.}/build/zela-batch")}
exec "$zela_batch" --jobs "$manifest" --task "$task" --threads "${SLURM_CPUS_PER_TASK:-1}"
