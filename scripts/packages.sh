# Debian packages the program, its tests and its headless desktop need.
# Sourced by ./run and ./test. clang and its runtime build the fuzz targets.

TAMROW_BUILD_PACKAGES="cmake g++ make pkgconf qt6-base-dev libxcb1-dev libxcb-keysyms1-dev libxcb-shm0-dev
  libxcb-randr0-dev x11proto-dev libimagequant-dev fonts-wqy-microhei"
TAMROW_DESKTOP_PACKAGES="xvfb openbox trayer x11-utils"
TAMROW_TEST_PACKAGES="libgtest-dev libgmock-dev libgif-dev xdotool xclip imagemagick
  dbus-daemon at-spi2-core python3-pyatspi python3-pil clang libclang-rt-dev"

# Installs whichever of the given packages are missing. As root it uses
# apt-get; otherwise it prints the one command to run and fails.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
