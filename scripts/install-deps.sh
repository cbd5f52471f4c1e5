#!/usr/bin/env bash
# Installs what the build needs and is missing. As root it runs apt-get; otherwise it prints the
# apt-get line to run and stops. An optional argument adds the extras of `bench`, `compare` (the
# independent simulator of `make bench-compare`) or `fuzz`.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake  || need+=(cmake)
have_cmd ninja  || need+=(ninja-build)
have_cmd g++    || need+=(g++)
have_cmd flex   || need+=(flex)
have_cmd bison  || need+=(bison)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libopenblas-serial-dev || need+=(libopenblas-serial-dev)
have_pkg libsuitesparse-dev || need+=(libsuitesparse-dev)
case "${1:-}" in
  bench) have_pkg libbenchmark-dev || need+=(libbenchmark-dev) ;;
  compare) have_cmd ngspice || need+=(ngspice); have_cmd python3 || need+=(python3)
           have_cmd taskset || need+=(util-linux) ;;
  fuzz)  have_cmd clang++ || need+=(clang); have_pkg libclang-rt-14-dev || need+=(libclang-rt-14-dev) ;;
esac

[ ${#need[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing build dependencies; install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${need[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${need[@]}"
