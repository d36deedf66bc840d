#!/usr/bin/env bash
# cloudpop-sim.exe under Wine writes the same traces, byte for byte, as the Linux cloudpop-sim
# for the same input scripts (tests/support/same_sim_traces.sh).
# Usage: sim_traces.sh CLOUDPOP_SIM_EXE LINUX_CLOUDPOP_SIM OUTPUT_DIR [PLAY_BOT]
set -uo pipefail
windows_sim=$1 linux_sim=$2 out=$3 bot=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine_env.sh"
bash "$here/../support/same_sim_traces.sh" windows "$linux_sim" "$out" "$bot" "$wine" "$windows_sim"
