#!/usr/bin/env bash
# Installs what the station needs to build, test and run on Debian, then builds it into build/.
#   ./setup.sh          the station for this machine (build/)
#   ./setup.sh armhf    also the station for the board, cross-built into build-armhf/, with the
#                       cross compiler, qemu-user (the suite runs under it) and the :armhf libraries
set -euo pipefail
cd "$(dirname "$0")"

OBJETIVO="${1:-}"
if [ -n "$OBJETIVO" ] && [ "$OBJETIVO" != "armhf" ]; then
  echo "usage: $0 [armhf]" >&2
  exit 2
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libqt6sql6-sqlite
  qt6-httpserver-dev qt6-websockets-dev libgl-dev
  libopenal-dev libopenal1 libshp-dev libcups2-dev
  wkhtmltopdf sshpass openssh-client openssh-server libnss-wrapper sqlite3 procps libssl-dev
  xvfb xauth fonts-dejavu-core poppler-utils openssl locales
  qt6-translations-l10n
  rapidjson-dev libarchive-dev
)

# Another setup on this machine (a second checkout, a second suite) holds apt's locks for a while:
# wait for it rather than fail.
if [ "${KLOV_SKIP_APT:-0}" != "1" ]; then
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${PACKAGES[@]}"
  # The stations run under a Spanish locale; the suite runs under it too (.ci/run).
  if ! locale -a 2>/dev/null | grep -qix 'es_CO\.utf-\?8'; then
    $SUDO localedef -i es_CO -c -f UTF-8 es_CO.UTF-8
  fi
fi

# KLOV_WERROR=ON (as .ci/run sets it) makes every compiler warning an error.
WERROR=()
if [ -n "${KLOV_WERROR:-}" ]; then WERROR=(-DKLOV_WERROR="$KLOV_WERROR"); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${WERROR[@]}"
cmake --build build -j"$(nproc)"

if [ "$OBJETIVO" = "armhf" ]; then
  # The same libraries for the board, beside the host's (Debian multiarch). rapidjson is headers
  # only, for every architecture: the host's package serves the board's build.
  ARMHF_PACKAGES=(crossbuild-essential-armhf qemu-user-static)
  for p in qt6-base-dev libqt6serialport6-dev libqt6sql6-sqlite qt6-httpserver-dev qt6-websockets-dev \
           libgl-dev libopenal-dev libshp-dev libcups2-dev libssl-dev libarchive-dev; do
    ARMHF_PACKAGES+=("$p:armhf")
  done
  if [ "${KLOV_SKIP_APT:-0}" != "1" ]; then
    if ! dpkg --print-foreign-architectures | grep -qx armhf; then
      $SUDO dpkg --add-architecture armhf
    fi
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${ARMHF_PACKAGES[@]}"
  fi
  # Qt's code generators and the station's own build-time generators run on this machine: the
  # latter come from build/ (KLOV_HOST_TOOLS).
  cmake -S . -B build-armhf --toolchain cmake/armhf.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKLOV_HOST_TOOLS="$PWD/build" "${WERROR[@]}"
  cmake --build build-armhf -j"$(nproc)"
fi
