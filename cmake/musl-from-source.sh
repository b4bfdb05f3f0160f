#!/bin/sh
# musl's static library and specs file for a processor that Debian has no
# musl-dev for, built with Debian's cross gcc from Debian's own musl source
# package, the same version as the musl-dev of the other processors:
#     musl-from-source.sh GNU-TRIPLE PREFIX      (log: PREFIX.log)
# Needs a deb-src entry for Debian's archive, and dpkg-dev.
set -eu
triple=$1
prefix=$2
version=1.2.3-1
work=$prefix.source
exec > "$prefix.log" 2>&1
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source --download-only "musl=$version" # apt checks the .dsc against the signed index, dpkg-source the tarballs against it
dpkg-source -x "musl_$version.dsc" musl
cd musl
./configure --target="$triple" CROSS_COMPILE="$triple-" --prefix="$prefix" --disable-shared --enable-wrapper=gcc
make -j"$(nproc)" install
cd /
rm -rf "$work"
echo "musl $version" > "$prefix/source-package" # what it was built from, for the SBOM
