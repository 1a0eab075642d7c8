#!/bin/bash
# Submits one large map as N tiles and their merge, which starts only when every tile has
# succeeded:
#   scripts/slurm/zela-tiles.sh N RESULT OPTIONS...
# OPTIONS are zela-batch's (the inputs, the method, --tiff/--png/--h5) without --out; sbatch
# options for both jobs go into ZELA_SBATCH (e.g. "--cpus-per-task=8 --partition=long").
# Prints the two job ids.
set -euo pipefail

count=${1:?usage: zela-tiles.sh N RESULT OPTIONS...}
result=${2:?usage: zela-tiles.sh N RESULT OPTIONS...}
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck disable=SC2086 # ZELA_SBATCH holds several options
tiles=$(sbatch --parsable ${ZELA_SBATCH:-} --array="1-$count" "$here/zela-tile.sbatch" \
    "$count" "$result" "$@")
tiles=${tiles%%;*}
# shellcheck disable=SC2086
merge=$(sbatch --parsable ${ZELA_SBATCH:-} --dependency="afterok:$tiles" --kill-on-invalid-dep=yes \
    "$here/zela-merge.sbatch" "$result" "$@")
echo "$tiles ${merge%%;*}"
