#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build and the tests need
# and the machine lacks. Safe to run again: installed packages are skipped.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libnuspell-dev hunspell-en-us
  libespeak-ng-dev espeak-ng-data
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils unrtf python3-html5lib
  libreoffice-writer-nogui cups-client fonts-urw-base35
  cups printer-driver-cups-pdf
  libsqlite3-dev libpoppler-cpp-dev
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng
  clang libclang-rt-14-dev
  xauth xdg-utils
  xvfb openbox xdotool x11-utils
  dpkg-dev file lintian desktop-file-utils
  ccache mold
  xvfb openbox x11-utils dbus-daemon at-spi2-core python3-pyatspi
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

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
