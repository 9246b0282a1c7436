# Sourced by the scripts that run the Windows build under Wine, which stands
# in for Windows here (Debian: apt-get install wine). Sets up a Wine prefix
# under build/, with no display and no debug output.
#   source tools/lib/wine.sh; wine_start build/windows/odestep/odestep.exe
export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all
unset DISPLAY

# Makes the prefix if needed and keeps a wineserver running until the
# calling script exits, so that each later run takes about 0.05 s. Wine's
# services, started by the first run of a program, keep that run's output
# open for as long as they live: its output goes to /dev/null, never to a
# pipe that someone waits on.
wine_start() {
  command -v wine >/dev/null ||
    { echo "wine is not installed (apt-get install wine)" >&2; return 1; }
  mkdir -p "$WINEPREFIX"
  # A server left running for this prefix (persistent, or by a script that
  # was interrupted) would keep the wait below from ending.
  wineserver -k >/dev/null 2>&1 || true
  wine "$1" </dev/null >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  wine "$1" </dev/null >/dev/null 2>&1 || true
}

# The cross-built programs, built (incrementally) with the windows preset.
windows_build() {
  cmake --preset windows >/dev/null && cmake --build --preset windows >/dev/null
}
