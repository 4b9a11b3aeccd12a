#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing, so a machine
# that has everything starts at once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  # lupdate and lrelease: the translations are built and checked with them.
  qt6-tools-dev qt6-l10n-tools
  # Qt's own German texts, which TranslationTest checks the window installs with its own.
  qt6-translations-l10n
  # The site book's database.
  libsqlite3-dev
  clang-14 libclang-rt-14-dev clang-format-14
  dpkg-dev file desktop-file-utils appstream groff-base lintian shared-mime-info
  # The fonts the screenshots are drawn with (fontconfig maps Tahoma and monospace to these).
  fonts-dejavu-core
  # pdftotext, pdftoppm and pdfimages: the tests read the hand-over pack as a PDF reader does.
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "error: these packages are missing and this is not root: ${missing[*]}" >&2
    exit 1
  fi
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
