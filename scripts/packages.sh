# Debian packages the program, its tests and its headless desktop need.
# Sourced by ./run and ./test. clang and its runtime build the fuzz targets;
# CPack's Debian package needs dpkg-dev and file (to find its dependencies).

TAMROW_BUILD_PACKAGES="cmake g++ make pkgconf qt6-base-dev libxcb1-dev libxcb-keysyms1-dev libxcb-shm0-dev
  libxcb-randr0-dev libxcb-xfixes0-dev x11proto-dev libpipewire-0.3-dev libspa-0.2-dev libimagequant-dev
  fonts-wqy-microhei qt6-translations-l10n"
TAMROW_DESKTOP_PACKAGES="xvfb xauth openbox trayer x11-utils x11-xserver-utils"
TAMROW_TEST_PACKAGES="libgtest-dev libgmock-dev libgif-dev xdotool xclip imagemagick graphicsmagick
  dbus-daemon at-spi2-core python3-pyatspi python3-pil python3-xlib
  desktop-file-utils appstream dpkg-dev file clang libclang-rt-dev clang-format git"
# The headless Wayland session of the tests (scripts/wayland-session.sh):
# the compositor, the screen-cast portal and PipeWire, the compositor's own
# screenshot tool and key sender, a terminal and Qt's Wayland plugin as
# clients, the tray watcher's Python D-Bus, and a C compiler for the
# portal's preloaded helper.
TAMROW_WAYLAND_PACKAGES="sway xdg-desktop-portal xdg-desktop-portal-wlr pipewire pipewire-bin wireplumber
  grim wtype foot qt6-wayland python3-dbus python3-gi dbus-daemon dbus-bin gcc libc6-dev"

# Installs whichever of the given packages are missing. As root it uses
# apt-get; otherwise it prints the one command to run (as root, which a
# minimal system without sudo also has) and fails.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them as root with:" >&2
    echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
    if command -v sudo >/dev/null 2>&1; then
      echo "or from this account with:" >&2
      echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A UTF-8 locale for the build, the program and the tests whatever the
# caller's is: minimal systems often set none, and then X11 window names and
# file names of Chinese text would be taken as Latin-1. It is set through
# LANG, the weakest of the locale variables, so that a program started later
# with a LANG or LC_* of its own still gets that one; a non-UTF-8 LC_ALL or
# LC_CTYPE that would outweigh it goes.
ensure_utf8_locale() {
  [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && return 0
  unset LC_ALL
  [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && return 0
  unset LC_CTYPE
  [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && return 0
  export LANG=C.UTF-8
}
