#!/usr/bin/env bash
# Sets up, builds the player and runs it on the sample game beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -DPLAYER_BENCH=OFF
if [ -x build/game/player ]; then
  exec build/game/player
fi
echo "The player executable is not built yet: the engine layer and model core build, and their tests run with scripts/test.sh."
