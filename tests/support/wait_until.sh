# Sourced by the test scripts that wait on a condition, never on a bare sleep:
#   wait_until SECONDS COMMAND...    runs COMMAND until it succeeds; fails after SECONDS
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
