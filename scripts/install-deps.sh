#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks
# need. Packages that are already installed are skipped; apt-get update runs
# once, and only when something is missing. Safe to run repeatedly.
set -euo pipefail

# The one list of packages. Keep it sorted by purpose. Each program the tests
# ask for has a row in scripts/test-tools.txt naming the package here that
# brings it (CTest's TestToolPackages checks both).
PACKAGES=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config
  # nm (binutils) checks what a deliverable exports, readelf its run path
  binutils
  # compile cache (used by the build when present)
  ccache
  # TIFF files (the pixel map's TIFF module)
  libtiff-dev
  # display services: XRandR (display list, CRTC gamma)
  libxrandr-dev
  # runtime: the system's sRGB profile, the default display profile
  icc-profiles-free
  # the desktop's colour manager: colord on the system bus, told each
  # display's profile through GIO's D-Bus client (libglib2.0-dev, build);
  # hwdata's PNP vendor names name a display's colord device as the desktops
  # do. The tests run colord itself on a private system bus and ask colormgr.
  libglib2.0-dev hwdata colord
  # test-only: desktop-file-validate checks the login loader's autostart
  # entry; gio (libglib2.0-bin, above) and openbox's session starter (with
  # PyXDG) launch it
  desktop-file-utils python3-xdg
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # independent checkers used by tests only (never linked into a deliverable)
  libeigen3-dev python3 file
  # test-only checkers: lcms2 (linked into the test programs and benchmarks),
  # colord's CIE tables and reference profiles
  liblcms2-dev liblcms2-utils
  colord-data
  # test-only: Ghostscript's ICC profiles (lut8 and lut16 tags, CMYK tables;
  # default_cmyk.icc also for the sampled-link benchmark)
  libgs-common
  # nanoflann: checks the k-d tree searches (tests and benchmarks only)
  libnanoflann-dev
  # test-only: Xorg with the dummy video driver (outputs with gamma tables)
  # for the display tests, xprop to check them (xrandr: x11-xserver-utils
  # below), edid-decode
  xserver-xorg-video-dummy
  x11-utils
  edid-decode
  # test-only: a light box as its own process (pyserial on a socat pty pair)
  socat python3-serial
  # a locale with a decimal comma, to test that numbers ignore the locale
  locales
  # the GUI toolkit (build): wxWidgets 3.2 over GTK 3, and GTK 3's, GDK's and
  # ATK's own headers and pkg-config files, where the framework calls them
  # directly (libwxgtk3.2-dev does not bring them)
  libwxgtk3.2-dev
  libgtk-3-dev
  # X client libraries: keyboard state, bell, screen saver and DPMS (build)
  libx11-dev
  libxext-dev
  # opening URLs and files, and the clipboard (run time)
  xdg-utils
  xclip
  # an X server for the X tests, and tools that drive and check it (tests only)
  xvfb
  xauth
  xdotool
  # wmctrl asks a window to close as the close box does (tests only)
  wmctrl
  # a window manager for the GUI tests (stay-on-top, placement, focus)
  openbox
  xsel
  # the GUI walk (tests and the run command): a private D-Bus session bus,
  # the accessibility bus and its Python bindings, through which the walk
  # finds the program's controls by their accessible names
  dbus at-spi2-core python3-pyatspi
  x11-xserver-utils
  # trash-list checks the trash; muparser checks the formula evaluator (tests only)
  trash-cli
  libmuparser-dev
  # bench-only: cairo draws the graph pane's polylines beside it
  libcairo2-dev
  # test-only: dcmtk's dcmdspfn checks the DICOM grayscale display function
  dcmtk
  # test-only: xmllint checks the XML and HTML reports (iconv, from libc-bin,
  # reads the UTF-8 text reports back)
  libxml2-utils
  # test-only: libxml2 reads the XML writer's reports back in its corpus
  # test and fuzz target
  libxml2-dev
  # test-only: tidy checks the reports' HTML
  tidy
  # test-only: cjpeg makes JPEG files, exiftool writes and lists their
  # Photoshop image resources
  libjpeg-turbo-progs
  libimage-exiftool-perl
  # test-only: Pillow's ImageCms (Debian's python3) reads a profile's
  # description back; colord's cd-iccdump (package colord, above) too
  python3-pil
  # test-only: ImageMagick reads and writes JPEG and TIFF files beside ours;
  # libgs-common (above) gives a large CMYK profile to embed
  imagemagick
  # benchmarks only: libqpdf's object handles run beside the PDF values
  libqpdf-dev
  # benchmarks only: OpenSSL's EVP AES-CBC runs beside the PDF AES filter
  libssl-dev
  # the PDF stream filters and the JPEG image module: zlib, libjpeg-turbo
  # (API 62), OpenJPEG (build)
  zlib1g-dev libjpeg62-turbo-dev libopenjp2-7-dev
  # the PDF reports' right-to-left text: FriBiDi (the order a line is read
  # in) and HarfBuzz (shaping: joined Arabic letters, marks in place)
  libfribidi-dev libharfbuzz-dev
  # test-only: zlib-flate (qpdf), djpeg, opj_compress/opj_decompress, tiffcp
  # and libtiff's raw strip reader check the PDF stream filters
  qpdf libopenjp2-tools libtiff-tools
  # test-only: openssl enc checks the PDF AES encoder's CBC output
  openssl
  # test-only: pdftoppm renders the blend modes that the PDF tools compute
  poppler-utils
  # test-only: the URW fonts' AFM files, metric-compatible with the core
  # fonts, check the compiled-in font metrics; the GUI tests also run with
  # the default families mapped to these fonts
  # (tests/GuiFramework/fixtures/other-fonts.conf)
  fonts-urw-base35
  # test-only: Ghostscript's pdfwrite makes PDF files for the PDF parser
  ghostscript
  # run time: the PDF reports' font for characters beyond WinAnsi (DejaVu
  # Sans, Serif and Sans Mono, found at Debian's fixed place
  # /usr/share/fonts/truetype/dejavu); test-only: fontTools reads the font
  # subsets the reports embed
  fonts-dejavu-core python3-fonttools
  # run time: the PDF reports' fallback fonts for the characters DejaVu
  # lacks, both TrueType outlines: Droid Sans Fallback for Chinese and
  # Japanese (/usr/share/fonts/truetype/droid), Nanum Gothic for the Korean
  # syllables Droid lacks (/usr/share/fonts/truetype/nanum)
  fonts-droid-fallback fonts-nanum
  # the USB-serial framework's USB access (build)
  libusb-1.0-0-dev
  # the colorimeter's FTDI USB-serial channel (build)
  libftdi1-dev
  # test-only: umockdev plays a USB device to the libusb backend
  umockdev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests check that number formatting ignores a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
