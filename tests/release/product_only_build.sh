#!/bin/sh
# product_only_build.sh WORK: the product builds from its own folders and the build files alone, with no
# device/, tests or benchmark beside them, into the two DLLs and the cabinet.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work/source"
cp -r "$root/CMakeLists.txt" "$root/cmake" "$root/item" "$root/setup" "$root/platform" "$root/package" "$work/source/"
[ ! -e "$work/source/device" ]
cmake -S "$work/source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$work/build" -j 2 >/dev/null
for file in Kelvandrix.dll setup.dll Kelvandrix.cab; do
    [ -s "$work/build/$file" ] || { echo "product-only build: no $file"; exit 1; }
done
echo "product-only build: Kelvandrix.dll, setup.dll and Kelvandrix.cab built without device/"
