#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Trimagor for Windows with mingw-w64:
#   1. Qt 6 for Windows, once, from Debian's own qt6-base source package, into a cache
#      outside the clone (${XDG_CACHE_HOME:-~/.cache}/trimagor/qt6-mingw), reused while
#      the installed qt6-base and the recipe below stay the same; the same for the
#      capture-date readers (tools/windows/build-readers.sh);
#   2. Trimagor.exe, trimagor-cli.exe and the tests into build-windows/;
#   3. build-windows/trimagor-windows.zip: both programs with the DLLs and plugins they
#      need, Qt's French translation and the licences; the same files in the installer
#      build-windows/trimagor-<version>-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/deps.sh run windows
. tools/windows/debian-source.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/trimagor
qt_prefix=$cache/qt6-mingw
jobs=$(nproc)
mkdir -p "$cache"

# The host tools (moc, rcc, uic) come from the installed qt6-base, so the Windows Qt is
# built from the source of that very version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_pkg_config=OFF -DFEATURE_androiddeployqt=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_icu=OFF -DFEATURE_direct2d=OFF
  # Built are what the two programs and their tests link, Core, Gui, Widgets and Test,
  # with the Windows platform plugin, the offscreen one the window test runs on, and
  # the Windows style. Left out is what none of them use. The programs draw their
  # pictures and load no image file: no image format plugins.
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF -DFEATURE_movie=OFF
  -DFEATURE_picture=OFF -DFEATURE_pdf=OFF -DFEATURE_systemtrayicon=OFF
  # Rich text is only shown (labels, message boxes), never read or written as a file;
  # the XML stream classes served the ODF writer and the MIME database.
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_xmlstream=OFF
  # Classes that the programs, the tests and the parts of Qt built here never call.
  -DFEATURE_mimetype=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
  -DFEATURE_commandlineparser=OFF -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF
  -DFEATURE_transposeproxymodel=OFF -DFEATURE_concatenatetablesproxymodel=OFF
  -DFEATURE_undocommand=OFF
  # Widgets that neither the window nor Qt's folder dialog and message box contain;
  # no style sheets either. The tab bar and the table view stay: the Windows style
  # draws them without asking whether they were built.
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_mainwindow=OFF
  -DFEATURE_menubar=OFF -DFEATURE_statusbar=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_tablewidget=OFF -DFEATURE_columnview=OFF -DFEATURE_treewidget=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_dial=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_commandlinkbutton=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_textbrowser=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_inputdialog=OFF -DFEATURE_progressdialog=OFF
  -DFEATURE_errormessage=OFF -DFEATURE_style_stylesheet=OFF -DFEATURE_itemmodeltester=OFF
  # Qt's bundled copies, so that a mingw library installed on one machine but not on
  # another cannot change what gets built.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)
qt_recipe=$(
  echo "$qt_version ${qt_options[*]}"
  # A licence line changes nothing that gets built.
  cat tools/windows/mingw-toolchain.cmake tools/windows/qt6-base-mingw.patch |
    sed '/SPDX-License-Identifier/d'
)
qt_recipe=$(sha256sum <<<"$qt_recipe" | cut -d' ' -f1)

build_qt() {
  local work=$cache/qt6-mingw-work started=$SECONDS
  # A build stopped halfway (a session or a CI run that ended) goes on where it was.
  if [ "$(cat "$work/.recipe" 2>/dev/null)" != "$qt_recipe" ] || [ ! -f "$work/build/build.ninja" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "== Qt $qt_version for Windows: one-time build into $qt_prefix"
    fetch_debian_source "$cache/apt" "$work" "qt6-base=$qt_version"
    local src
    src=$(echo "$work"/qt6-base-*/)
    patch -d "$src" -p1 -s <tools/windows/qt6-base-mingw.patch
    rm -rf "$qt_prefix"
    mkdir -p "$qt_prefix"
    # Qt's installed toolchain file refers back to this one: it lives with the install.
    cp tools/windows/mingw-toolchain.cmake "$qt_prefix/"
    cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-toolchain.cmake" \
      -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log"
    echo "$qt_recipe" >"$work/.recipe"
  else
    echo "== Qt $qt_version for Windows: going on with the build in $work"
  fi
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build" >/dev/null
  echo "$qt_recipe" >"$qt_prefix/.recipe"
  rm -rf "$work"
  echo "== Qt for Windows built in $((SECONDS - started)) s"
}

# One build at a time per cache: a second run waits for the first, then reuses its Qt.
exec 9>"$cache/qt6-mingw.lock"
flock 9
if [ "$(cat "$qt_prefix/.recipe" 2>/dev/null)" != "$qt_recipe" ]; then
  build_qt
fi
flock -u 9
bash tools/windows/build-readers.sh

echo "== Trimagor for Windows into build-windows/"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-toolchain.cmake" \
  -DTRIMAGOR_QT_PREFIX="$qt_prefix" -DTRIMAGOR_READERS_PREFIX="$cache/readers-mingw" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DTRIMAGOR_WINDOW=ON -DTRIMAGOR_TESTS=ON -DTRIMAGOR_BENCH=OFF >/dev/null
cmake --build build-windows --parallel "$jobs"

# Both programs beside the DLLs they load, as Qt's deployment tool would lay them out:
# Qt and the compiler's run-time libraries next to the programs, the plugins in their
# folders below.
echo "== build-windows/trimagor-windows.zip"
stage=build-windows/trimagor-windows
rm -rf "$stage" build-windows/trimagor-windows.zip
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
cp build-windows/Trimagor.exe build-windows/cli/trimagor-cli.exe "$stage/"
# Qt's own texts (buttons of its dialogs) in French, from Debian's translations.
cp /usr/share/qt6/translations/qtbase_fr.qm "$stage/translations/"
cp "$qt_prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/{libstdc++-6,libgcc_s_seh-1}.dll \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
# Each licence: the program's and that of every library in the folder (licences\).
bash tools/windows/licences.sh "$stage"
(cd build-windows && zip -qr9 trimagor-windows.zip trimagor-windows)
ls -l build-windows/trimagor-windows.zip

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
installer=build-windows/trimagor-$version-setup.exe
echo "== $installer"
rm -f build-windows/trimagor-*-setup.exe
bash tools/windows/make-installer.sh "$stage" "$version" \
  build-windows/packaging/windows/trimagor.ico "$installer"
ls -l "$installer"
