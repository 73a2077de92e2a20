#!/usr/bin/env bash
# Brings a Debian 12 machine that has git, a compiler and Node.js up to what one task needs:
#
#   scripts/setup.sh [TASK]
#
#   build    building and running Orvanel (the default; `make build`, `make run`)
#   package  ... and making the Debian package (`make package`)
#   bench    ... and running the benchmarks (`make bench`, `make soak`)
#   test     ... and running every test suite (`make test`, `make reliability`)
#
# A machine that already has everything does no network access at all: apt is asked only for
# packages dpkg does not know as installed, and npm only when node_modules is missing or stale.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

task=${1:-build}
case $task in
  build | package | bench | test) ;;
  *)
    echo "setup: unknown task '$task'; one of: build, package, bench, test" >&2
    exit 2
    ;;
esac

# The Node.js lines that Vite 8 and ESLint 10 support; "engines" in package.json says the same.
# Checked first, because everything after npm ci fails on an older Node.js with messages that do
# not name the cause.
supported_node='^20.19.0 || ^22.13.0 || >=24'
if ! command -v node >/dev/null; then
  echo "setup: node not found; Orvanel's build needs Node.js $supported_node with npm" >&2
  exit 1
fi
node_version=$(node --version)
IFS=. read -r node_major node_minor _ <<<"${node_version#v}"
if ! (((node_major == 20 && node_minor >= 19) || (node_major == 22 && node_minor >= 13) || node_major >= 24)); then
  echo "setup: node is $node_version, but Orvanel's build needs Node.js $supported_node for Vite and ESLint" \
    "(Debian 12's own nodejs package, 18, is too old)" >&2
  exit 1
fi

# Each Debian package is named once, in the first group that needs it; a task takes the groups it
# needs. A new package goes on its own line in the right group.
build_packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  libxml2-dev # the own hymns' OpenLyrics files, the Bibles' XML
  libsqlite3-dev # the installed Bibles (one database each, with their full-text index) and the usage log
  libsoup-3.0-dev # the remote's server (WebKitGTK's own HTTP library)
  librsvg2-bin # the icons are rendered from art/ while the build runs
)
package_packages=(
  dpkg-dev file # the package's dependencies, computed from what the executable links
)
# A private desktop for the window tests and the benchmarks, and the two engines that drive or
# stand beside the app there.
desktop_packages=(
  xvfb xauth dbus
  x11-utils xdotool imagemagick # windows found, moved, typed into and photographed
  webkit2gtk-driver
  chromium
  # Two monitors without display hardware, one of them unplugged and plugged while the app runs
  # (Xorg's dummy driver, switched with xrandr), and a small real window manager.
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox
)
test_packages=(
  libgtest-dev clang-tidy
  clang-format # Debian 12's 14, the version the format gate accepts
  clang libclang-rt-14-dev # the fuzz targets: libFuzzer and the sanitizers' runtimes, a recommends of clang
  desktop-file-utils appstream lintian # the metadata's and the package's validators
  binutils-mingw-w64-x86-64 # the Windows resources compile
  sqlite3 # the web view's storage read from outside
  python3 # the usage report's CSV read back by another program's reader (Python's csv module)
  fonts-dejavu-core # the same faces on every machine, for pictures that compare
  at-spi2-core python3-pyatspi # the real window read as a screen reader reads it
  syncthing # two computers' hymns/ kept in step, over the loopback address only
  iproute2 # the remote reached over an address of a network namespace of the test's own
  zbar-tools # the pairing link read back from the QR code's picture
  xclip # the stream's pairing link read back from the desktop's clipboard
  stress-ng # every core but one kept busy, for the suite under load (`make test-loaded`)
)
# Real Bibles for the Bible tests and the Bible bench, exported to OSIS by mod2osis and mended by
# xmllint at their set-up, never committed; nothing of SWORD is linked or shipped.
bible_packages=(
  sword-text-web sword-text-kjv libsword-utils libxml2-utils
)

apt_packages=("${build_packages[@]}")
case $task in
  package) apt_packages+=("${package_packages[@]}") ;;
  bench) apt_packages+=("${desktop_packages[@]}" "${bible_packages[@]}") ;;
  test) apt_packages+=("${package_packages[@]}" "${desktop_packages[@]}" "${test_packages[@]}" "${bible_packages[@]}") ;;
esac

# dpkg-query prints a status line for every package it knows and exits non-zero when some are
# unknown; both cases only tell us which ones still need installing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${apt_packages[@]}" 2>/dev/null || true)
missing=()
for package in "${apt_packages[@]}"; do
  if ! grep -qx "$package install ok installed" <<<"$installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: missing Debian packages, and no sudo to install them; as root, run:" \
        "apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! command -v npm >/dev/null; then
  echo "setup: npm not found; Orvanel's build needs Node.js $supported_node with npm" >&2
  exit 1
fi

# npm ci writes node_modules/.package-lock.json last, so its age tells whether the installed tree
# still matches the lock file.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "setup: installing npm packages"
  npm ci --no-audit --no-fund
fi
