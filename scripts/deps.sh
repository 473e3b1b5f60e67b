# Installs the Debian packages the build needs when any is missing. Sourced by the scripts.
kw_install_deps() {
  # The second line: the icon's PNG sizes, and the checks of what is installed (manual pages,
  # desktop entry, file types).
  local pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev libsqlite3-dev libicu-dev libgtest-dev libgmock-dev
              libcli11-dev libbenchmark-dev libzip-dev libgd-dev xvfb xauth openbox xdotool
              librsvg2-bin man-db desktop-file-utils shared-mime-info libglib2.0-bin
              chromium tidy nodejs "$@")
  # The browser tests: Chromium, HTML Tidy, and node with npm for puppeteer-core. Debian's
  # nodejs gives /usr/bin/node and its npm package /usr/bin/npm; a nodejs package that brings
  # its own npm conflicts with Debian's, so npm is asked for only when there is none.
  command -v npm >/dev/null || pkgs+=(npm)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# Configures and builds into the given folder with extra CMake arguments.
kw_build() {
  local dir=$1; shift
  cmake -S "$KW_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "${KW_JOBS:-2}"
}

# The one configuration of build/ that scripts/run and scripts/test share (the same flags from
# both, so that neither re-configures or rebuilds what the other built): the programs and the
# tests, warnings as errors, no benchmarks (they have a Release folder of their own).
kw_build_main() {
  kw_build "$KW_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_WERROR=ON -DKW_BUILD_BENCH=OFF
}
