#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UBSan and runs them all
# through CTest, each test program under a virtual X server of its own
# (scripts/with-display.sh), so that windowed tests never share focus. Then
# the same tests once more in an optimised build without sanitizers, the way
# the player ships (its small-object pool is only used there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DPLAYER_SANITIZE=ON -DPLAYER_WERROR=ON
bash scripts/build.sh build-test-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_WERROR=ON -DPLAYER_BENCH=OFF

# Debian's libasan misreads the dynamic TLS of libraries loaded late (Mesa)
# under this glibc, and its leak checker can then crash at exit; leaving
# __tls_get_addr alone avoids that.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export SDL_AUDIODRIVER=dummy
export PLAYER_REQUIRE_DISPLAY=1
export LIBGL_ALWAYS_SOFTWARE=1

export PLAYER_PRIVATE_DISPLAY=1

(cd build-test && ctest --output-on-failure -j"$(nproc)" "$@")
(cd build-test-release && ctest --output-on-failure -j"$(nproc)" "$@")
