#!/usr/bin/env bash
# Runs the station on this desktop: program folder under the user's home, operating-system
# commands that change the machine only logged (KLOV_SYSTEM=dry), and the panel emulator's window
# beside it when no panel is attached.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${KLOV_BUILD:-$here/build}"
[ -x "$build/KLOVLinux" ] || { echo "Primero ejecute ./setup.sh" >&2; exit 1; }

export KLOV_HOME="${KLOV_HOME:-$HOME/KLOV}"
export KLOV_SYSTEM="${KLOV_SYSTEM:-dry}"
mkdir -p "$KLOV_HOME"
[ -d "$build/resources" ] && cp -rn "$build/resources/." "$KLOV_HOME/" 2>/dev/null || true
[ -d "$here/resources" ] && cp -rn "$here/resources/." "$KLOV_HOME/" 2>/dev/null || true

emu_pid=""
cleanup() { [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null || true; }
trap cleanup EXIT

panel="${KLOV_PANEL:-/dev/ttyAMA2}"
if [ ! -e "$panel" ]; then
  link="$KLOV_HOME/panel-emulado"
  "$build/panelemu" --link "$link" --fps 60 --window --quiet &
  emu_pid=$!
  for _ in $(seq 1 50); do [ -e "$link" ] && break; sleep 0.1; done
  panel="$link"
  echo "Panel emulado en $panel (ventana \"Panel emulado\": teclas F J V N, A/S y K/L)"
fi
export KLOV_PANEL="$panel"

"$build/KLOVLinux" "$@"
