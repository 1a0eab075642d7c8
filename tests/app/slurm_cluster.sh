#!/usr/bin/env bash
# A one-node Slurm cluster of its own in folder DIR for the test suite, up for one command:
#   slurm_cluster.sh DIR COMMAND [ARGS...]
# starts munged, slurmctld and slurmd with every file of theirs in DIR, runs COMMAND with
# SLURM_CONF set (for at most ZELV_SLURM_SECONDS, default 300), stops the daemons by their
# process ids and exits with COMMAND's status. When a daemon cannot be had or does not come
# up it prints "SKIP: why" and exits 77. The daemons are this shell's children and die with
# it (setpriv --pdeathsig), so a test killed on the way leaves none behind.
set -uo pipefail

dir=${1:?folder}
shift
[ $# -gt 0 ] || { echo "usage: slurm_cluster.sh DIR COMMAND [ARGS...]" >&2; exit 2; }
pids=()
skip() {
    echo "SKIP: $*"
    exit 77
}

stop() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # Bounded: what has not ended after 10 s is killed.
    for _ in $(seq 100); do
        local alive=0
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ $alive = 0 ] && break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pids=()
}
# Everything the daemons wrote goes with them; a failed start shows the ends of their logs.
clean() {
    local code=$?
    [ $code = 0 ] || [ $code = 77 ] || tail -n 20 "$dir/slurmctld.log" "$dir/slurmd.log" 2>/dev/null
    stop
    rm -rf "$dir/state" "$dir/spool" "$dir/munge" "$dir"/*.log "$dir"/*.out "$dir"/*.pid \
        "$dir/slurm.conf"
}
trap clean EXIT
# Waiting in the background, so that a signal is taken at once.
command_pid=
trap '[ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null; exit 143' TERM INT HUP

[ "$(id -u)" -eq 0 ] || skip "the daemons run as root here, and this is user $(id -un)"
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo scancel setpriv timeout; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs slurm-wlm and munge)"
done

mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
chmod 700 "$dir/munge"
mungekey --create --keyfile="$dir/munge/munge.key" >/dev/null 2>&1 ||
    skip "mungekey could not make a key"
chmod 600 "$dir/munge/munge.key"

# A daemon in the foreground, a child of this shell that dies with it.
hold() {
    local name=$1
    shift
    setpriv --pdeathsig KILL -- "$@" >"$dir/$name.out" 2>&1 </dev/null &
    pids+=($!)
}
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

hold munged munged -F --force --key-file="$dir/munge/munge.key" \
    --socket="$dir/munge/munge.socket" --pid-file="$dir/munge/munged.pid" \
    --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed"
wait_for 10 test -S "$dir/munge/munge.socket" || {
    skip "munged did not start: $(tail -n 3 "$dir/munged.out" "$dir/munge/munged.log" 2>/dev/null | tr '\n' ' ')"
}

# Two free ports, one for each daemon: ZELV_SLURM_PORTS ("CTLD D", which the test finds), else
# two of the dynamic range.
ports=${ZELV_SLURM_PORTS:-"$((49152 + RANDOM % 8000)) $((57152 + RANDOM % 8000))"}
read -r ctld_port d_port <<<"$ports"
node=$(hostname -s)
cpus=$(nproc)
[ "$cpus" -gt 4 ] && cpus=4
cat >"$dir/slurm.conf" <<CONF
ClusterName=zelatest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
MailProg=/bin/true
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=2000 State=UNKNOWN
PartitionName=zelatest Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

hold slurmctld slurmctld -D -i -f "$dir/slurm.conf"
hold slurmd slurmd -D -f "$dir/slurm.conf" -N "$node"
idle() {
    sinfo -h -N -o '%t' 2>/dev/null | grep -q '^idle'
}
wait_for 30 idle || {
    log=$(tail -n 3 "$dir/slurmctld.log" "$dir/slurmd.log" "$dir/slurmctld.out" "$dir/slurmd.out" 2>/dev/null | tr '\n' ' ')
    skip "the Slurm daemons did not come up: $log"
}
echo "zela test cluster: up, $dir/slurm.conf"
timeout --kill-after=5 "${ZELV_SLURM_SECONDS:-300}" "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
# Jobs still queued or running are cancelled, and given a few seconds to end, before the
# daemons go.
scancel --quiet -u "$(id -un)" 2>/dev/null
wait_for 10 test -z "$(squeue -h -o %i 2>/dev/null)"
exit $status
