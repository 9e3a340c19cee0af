#!/usr/bin/env bash
# Installs the Debian 12 packages Tessarin needs to build and test, if any
# are missing. Sourced by tools/run and tools/test.
set -euo pipefail

# librsvg2-bin: rsvg-convert renders the icon (packaging/icons/tessarin.svg).
# qt6-tools-dev (CMake's Qt6LinguistTools) and qt6-l10n-tools (lupdate,
# lrelease): the window's English translation (app/translations).
TESSARIN_BUILD_PACKAGES=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
  libgl-dev librsvg2-bin)
# acl, attr: setfacl and setfattr give the files that a save must keep an ACL
# entry and an extended attribute (tests/common/faultfixtures.h).
TESSARIN_TEST_PACKAGES=(xvfb xauth qt6-translations-l10n acl attr)
# Building and checking the Debian package (tools/check-package): lintian,
# and man-db and groff-base to format the manual pages.
TESSARIN_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils shared-mime-info libxml2-utils lintian
  man-db groff-base)
# The browser tests (tests/browser): Debian's Chromium, Firefox ESR and
# WebKitGTK (webkit2gtk-driver brings WebKitWebDriver and, through
# libwebkit2gtk-4.1-0, MiniBrowser), the X server WebKit runs on with xdotool
# to give its window the focus, and a font with Cyrillic letters. Node.js and
# npm come through tessarin_install_node.
TESSARIN_BROWSER_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb xdotool fonts-dejavu-core)
# tools/make-screenshots: the program under Xvfb with a window manager,
# driven with xdotool and taken with ImageMagick's import.
TESSARIN_SCREENSHOT_PACKAGES=(xvfb xauth x11-utils imagemagick xdotool openbox fonts-dejavu-extra
  qt6-translations-l10n)
# The fuzz targets: clang with its sanitizer and libFuzzer runtimes.
TESSARIN_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

tessarin_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Node.js and npm, only where the commands are missing: a machine may have
# them from elsewhere than Debian, and Debian's npm package would clash.
tessarin_install_node() {
  local wanted=()
  command -v node >/dev/null 2>&1 || wanted+=(nodejs)
  command -v npm >/dev/null 2>&1 || wanted+=(npm)
  if [ ${#wanted[@]} -ne 0 ]; then
    tessarin_install_missing "${wanted[@]}"
  fi
}

# playwright-core, puppeteer-core, selenium-webdriver and axe-core into
# tests/browser/node_modules, exactly as the lock file says, unless that lock
# file was installed already (so runs after the first need no network). They
# drive Debian's browsers; no browser or driver is downloaded.
tessarin_install_browser_modules() {
  local dir=tests/browser
  local installed="$dir/node_modules/.package-lock.json"
  if [ ! -f "$installed" ] || [ "$dir/package-lock.json" -nt "$installed" ]; then
    (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
      npm ci --no-audit --no-fund)
  fi
}

# Configures and builds into $1 (default: build).
tessarin_build() {
  local dir="${1:-build}"
  shift || true
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
