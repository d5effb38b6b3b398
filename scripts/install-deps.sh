#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orvane need.
# Only packages that are missing are installed, so a second run costs a few seconds.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5websockets5-dev
  qtwebengine5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  # libraries of the system
  libqwt-qt5-dev libxlsxwriter-dev libquazip1-qt5-dev libminizip-dev libsdl2-dev
  gsoap libgsoap-dev libjsoncpp-dev libssl-dev libcivetweb-dev
  libespeak-ng-dev libcurl4-openssl-dev libmicrohttpd-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # the players' sound: decoded audio resampled to the one output device's format
  libswresample-dev
  # scaling and colour conversion of pictures for the players' X11 windows
  libyuv-dev
  libcrypt-dev libsqlite3-dev
  # the player libraries talk to the host's X11 windows, pictures through shared memory
  # (also pulled in by libsdl2-dev)
  libx11-dev libxcb1-dev libxext-dev
  # the interface's fonts: Liberation Sans has Arial's widths, which the pages' fixed sizes
  # count on; WenQuanYi Micro Hei draws the Chinese characters
  fonts-liberation2 fonts-wqy-microhei
  # the generator of the event history's initials table (uconv: Han-Latin transliteration)
  icu-devtools
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick sqlite3 ffmpeg openssl binutils sox
  # the face-terminal SDK's tests ask its listener with curl; listeners are looked at with ss;
  # archives read by the archive benchmark
  curl iproute2 unzip
  # locale sources: the ONVIF tests compile de_DE to prove texts ignore the decimal comma
  locales zlib1g-dev
  python3 python3-aiosmtpd python3-pyftpdlib python3-gi python3-websockets python3-numpy
  # reads the texts of screenshots in the running-program tests, English and Chinese ones
  tesseract-ocr tesseract-ocr-chi-sim
  # the tests' RTSP server (its live camera reads RTP times through GstRtp; x264enc is in -ugly)
  gstreamer1.0-rtsp gir1.2-gst-rtsp-server-1.0 gir1.2-gst-plugins-base-1.0 gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-plugins-bad clang
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
