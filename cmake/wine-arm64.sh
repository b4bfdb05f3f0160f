#!/bin/sh
# Debian's wine for arm64, to run Windows ARM64 programs on this machine:
#     cmake/wine-arm64.sh ROOT
# Into ROOT: the arm64 packages of wine's loader and server and of what they
# link, taken with apt-get download and unpacked with dpkg -x (installed,
# they would replace this machine's wine), and two small scripts in place of
# the loader and the server, each starting the arm64 program under
# qemu-aarch64 with ROOT as its /. Wine starts every process of its own with
# the loader found beside itself, named as it was started, and its server as
# usr/lib/wine/wineserver: so each name is a script, and the programs are
# wine64.real and wineserver64. FreeType is a stand-in whose functions all
# fail, so that wine goes without fonts and says nothing: with Debian's,
# wine's desktop fails to start and starts itself again, without end; with
# none, every process that has a console says so on standard error.
# Needs arm64 among dpkg's architectures (dpkg --add-architecture arm64)
# and aarch64-linux-gnu-gcc (gcc-aarch64-linux-gnu), for the stand-in.
set -eu
root=$1
work=$root.work
rm -rf "$root" "$work"
mkdir -p "$work"
(cd "$work" && apt-get download -q wine64:arm64 libwine:arm64 libc6:arm64 libgcc-s1:arm64 \
  liblzma5:arm64 libunwind8:arm64) > "$root.log" 2>&1
for package in "$work"/*.deb; do
  dpkg -x "$package" "$work/root"
done
wine=$work/root/usr/lib/wine
unix=$work/root/usr/lib/aarch64-linux-gnu/wine/aarch64-unix
strings "$unix/win32u.so" "$unix/dwrite.so" | grep -E '^FT_[A-Za-z_]+$' | sort -u |
  sed 's/.*/int &(void) { return 1; }/' > "$work/freetype.c"
aarch64-linux-gnu-gcc -shared -nostdlib -fPIC -Wl,-soname,libfreetype.so.6 \
  -o "$work/root/usr/lib/aarch64-linux-gnu/libfreetype.so.6" "$work/freetype.c"
mv "$wine/wine64" "$wine/wine64.real"
# ROOT is put in each script in place of @ROOT@.
cat > "$wine/wine64" << 'END'
#!/bin/sh
# Under qemu-aarch64 -L, / is the arm64 root, and a folder of this machine's
# may be no path that wine can open as a working directory: the processes it
# starts, a console's among them, would say so on standard error. So it
# starts in the prefix's C: drive, with its program named by a full path.
if [ -e "$1" ]; then
  case $1 in
    /*) ;;
    *) program=$PWD/$1; shift; set -- "$program" "$@" ;;
  esac
fi
cd "${WINEPREFIX:-$HOME/.wine}/drive_c" 2> /dev/null || :
WINELOADERNOEXEC=1 exec qemu-aarch64 -L '@ROOT@' -0 "$0" '@ROOT@/usr/lib/wine/wine64.real' "$@"
END
cat > "$wine/wineserver" << 'END'
#!/bin/sh
exec qemu-aarch64 -L '@ROOT@' '@ROOT@/usr/lib/wine/wineserver64' "$@"
END
sed -i "s|@ROOT@|$root|g" "$wine/wine64" "$wine/wineserver"
chmod 755 "$wine/wine64" "$wine/wineserver"
mv "$work/root" "$root"
rm -rf "$work"
