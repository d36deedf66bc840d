#!/usr/bin/env bash
# cloudpop-sim built to WebAssembly and run by Node writes the same traces, byte for byte, as the
# Linux cloudpop-sim for the same input scripts (tests/support/same_sim_traces.sh).
# Usage: sim_traces.sh CLOUDPOP_SIM_JS LINUX_CLOUDPOP_SIM OUTPUT_DIR [PLAY_BOT]
# Exit status 77 (skipped) without Node.
set -uo pipefail
web_sim=$1 linux_sim=$2 out=$3 bot=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v node >/dev/null || { echo "skipped: Node is not installed"; exit 77; }
bash "$here/../support/same_sim_traces.sh" web "$linux_sim" "$out" "$bot" node "$web_sim"
