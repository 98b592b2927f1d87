#!/usr/bin/env bash
# Installs every Debian package the player and its tests need. Safe to run again:
# when everything is present it does nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libglew-dev libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libbox2d-dev libois-dev libpugixml-dev libx11-dev
  xvfb xdotool x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the package manager's locks: wait for them
# rather than fail.
lock_timeout=600
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_timeout")

# apt-get update does not wait for the lists lock that another update holds,
# so it is tried again while that lock is the reason it failed.
update_log=$(mktemp)
trap 'rm -f "$update_log"' EXIT
deadline=$((SECONDS + lock_timeout))
until LC_ALL=C "${apt_get[@]}" update -q 2>"$update_log"; do
  cat "$update_log" >&2
  if ! grep -q "Could not get lock" "$update_log" || [ "$SECONDS" -ge "$deadline" ]; then
    exit 1
  fi
  echo "setup: waiting for the package lists lock"
  sleep 5
done
cat "$update_log" >&2

"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
