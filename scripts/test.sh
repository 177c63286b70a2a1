#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

jobs=$(nproc)

# The signal core on its own, with Qt out of reach: it must need nothing but the standard library.
cmake --preset core
cmake --build --preset core -j "$jobs"
ctest --preset core -j "$jobs"

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
