#!/bin/bash
# The tiles of zela-tile.sbatch put together: the result, histograms and images of the whole
# map; submitted by zela-tiles.sh after the tiles (--dependency=afterok).
#   sbatch scripts/slurm/zela-merge.sbatch RESULT OPTIONS...
#SBATCH --job-name=zela-merge
#SBATCH --output=zela-merge-%j.out
set -euo pipefail

result=${1:?usage: sbatch zela-merge.sbatch RESULT OPTIONS...}
shift
zela_batch=${ZELA_BATCH:-$(command -v zela-batch || echo "${SLURM_SUBMIT_DIR:-.}/build/zela-batch")}
exec "$zela_batch" "$@" --out "$result" --merge --threads "${SLURM_CPUS_PER_TASK:-1}"
