#!/usr/bin/env bash
# Installs what the station needs to build, test and run on Debian, then builds it into build/.
set -euo pipefail
cd "$(dirname "$0")"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libqt6sql6-sqlite
  qt6-httpserver-dev qt6-websockets-dev libgl-dev
  libopenal-dev libopenal1 libshp-dev libcups2-dev
  wkhtmltopdf sshpass openssh-client openssh-server libpam-wrapper libnss-wrapper sqlite3 procps libssl-dev
  xvfb xauth fonts-dejavu-core poppler-utils openssl locales
)

if [ "${KLOV_SKIP_APT:-0}" != "1" ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
  # The stations run under a Spanish locale; the suite runs under it too (.ci/run).
  if ! locale -a 2>/dev/null | grep -qix 'es_CO\.utf-\?8'; then
    $SUDO localedef -i es_CO -c -f UTF-8 es_CO.UTF-8
  fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
