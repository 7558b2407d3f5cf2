#!/usr/bin/env bash
# Builds the native libraries the game links, for Android arm64-v8a with the NDK, from source trees the
# developer has, and installs them into one prefix for the app's Gradle build (softcar.deps):
#   PREFIX/lib, include, lib/pkgconfig   what cmake/android.cmake searches
#   PREFIX/jniLibs/arm64-v8a             the shared ones, packed into the APK
#
#   platform/android/build-deps.sh PREFIX
#
# Environment: ANDROID_NDK (the NDK's folder) and one source tree per library:
#   SDL2_SOURCE_DIR (2.26 or later; its Java is the app's activity base too), OPENAL_SOURCE_DIR (OpenAL
#   Soft), BULLET_SOURCE_DIR, TBB_SOURCE_DIR (oneTBB), PUGIXML_SOURCE_DIR, GLM_SOURCE_DIR (1.0 or later),
#   LIBPNG_SOURCE_DIR, LIBJPEG_TURBO_SOURCE_DIR, STB_SOURCE_DIR (the single-file headers).
# On Debian, `apt-get source libsdl2 openal-soft bullet onetbb pugixml glm libpng1.6 libjpeg-turbo
# libstb` (with deb-src lines) gives the versions the desktop build uses (glm: 1.0 or later needed).
#
# Every library is compiled with -ffp-contract=off, as the game is: the NDK's clang fuses multiply-adds by
# default, and the physics of the traffic cars (Bullet) must round as it does on the desktop.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: platform/android/build-deps.sh PREFIX" >&2; exit 2; }
: "${ANDROID_NDK:?ANDROID_NDK must name the folder of the NDK}"
mkdir -p "$1"
PREFIX=$(cd "$1" && pwd)
ABI=arm64-v8a
API=26
WORK="$PREFIX/build"
JOBS=${JOBS:-$(nproc)}
for v in SDL2 OPENAL BULLET TBB PUGIXML GLM LIBPNG LIBJPEG_TURBO STB; do
  d="${v}_SOURCE_DIR"
  [ -d "${!d:-}" ] || { echo "build-deps: $d must name the library's source tree" >&2; exit 2; }
done

COMMON=(-DCMAKE_TOOLCHAIN_FILE="$ANDROID_NDK/build/cmake/android.toolchain.cmake" -DANDROID_ABI=$ABI
  -DANDROID_PLATFORM=android-$API -DANDROID_STL=c++_shared -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off)

build() {  # NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2
  shift 2
  echo "build-deps: $name"
  cmake -S "$src" -B "$WORK/$name" "${COMMON[@]}" "$@" >"$WORK/$name.log"
  cmake --build "$WORK/$name" -j "$JOBS" >>"$WORK/$name.log"
  cmake --install "$WORK/$name" >>"$WORK/$name.log"
}
mkdir -p "$WORK" "$PREFIX/lib/pkgconfig" "$PREFIX/include/stb" "$PREFIX/jniLibs/$ABI"

build sdl2 "$SDL2_SOURCE_DIR" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build openal "$OPENAL_SOURCE_DIR" -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF
build bullet "$BULLET_SOURCE_DIR" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON
# Static: the APK cannot hold the versioned file names of a shared oneTBB.
build tbb "$TBB_SOURCE_DIR" -DBUILD_SHARED_LIBS=OFF -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBB_STRICT=OFF
build pugixml "$PUGIXML_SOURCE_DIR" -DBUILD_SHARED_LIBS=OFF
build glm "$GLM_SOURCE_DIR" -DGLM_BUILD_TESTS=OFF -DGLM_BUILD_INSTALL=ON -DGLM_BUILD_LIBRARY=OFF
build libpng "$LIBPNG_SOURCE_DIR" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libjpeg-turbo "$LIBJPEG_TURBO_SOURCE_DIR" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON

# stb has no build: its headers, and the pkg-config file Debian's libstb-dev provides.
cp "$STB_SOURCE_DIR"/stb_*.h "$PREFIX/include/stb/"
cat >"$PREFIX/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: single-file image and font libraries
Version: 0.0
Cflags: -I$PREFIX/include/stb
EOF
# GL ES 3 and EGL come with the NDK's sysroot; the game's CMake asks for them by their Mesa names.
cat >"$PREFIX/lib/pkgconfig/glesv2.pc" <<EOF
Name: glesv2
Description: the NDK's OpenGL ES 3
Version: 3.0
Libs: -lGLESv3
EOF
cat >"$PREFIX/lib/pkgconfig/egl.pc" <<EOF
Name: egl
Description: the NDK's EGL
Version: 1.4
Libs: -lEGL
EOF

# Android loads a library by its plain file name: a shared library whose SONAME differs (a versioned
# libopenal.so.1) would not be found in the APK.
READELF="$(echo "$ANDROID_NDK"/toolchains/llvm/prebuilt/*/bin/llvm-readelf)"
for lib in libSDL2.so libopenal.so; do
  file=$(readlink -f "$PREFIX/lib/$lib")
  soname=$("$READELF" -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  if [ "$soname" != "$lib" ]; then
    echo "build-deps: $lib has SONAME '$soname'; build it without a version suffix" >&2
    exit 1
  fi
  cp "$file" "$PREFIX/jniLibs/$ABI/$lib"
done
echo "build-deps: done; set softcar.deps=$PREFIX in platform/android/local.properties"
