#!/bin/bash
# One tile of a large map (array task i computes tile i of N); submitted by zela-tiles.sh:
#   sbatch --array=1-N scripts/slurm/zela-tile.sbatch N RESULT OPTIONS...
#SBATCH --job-name=zela-tile
#SBATCH --output=zela-tile-%A_%a.out
set -euo pipefail

count=${1:?usage: sbatch --array=1-N zela-tile.sbatch N RESULT OPTIONS...}
result=${2:?no RESULT}
shift 2
zela_batch=${ZELA_BATCH:-$(command -v zela-batch || echo "${SLURM_SUBMIT_DIR:-.}/build/zela-batch")}
exec "$zela_batch" "$@" --out "$result" --tile "${SLURM_ARRAY_TASK_ID:?submit it as an array}/$count" \
    --threads "${SLURM_CPUS_PER_TASK:-1}"
