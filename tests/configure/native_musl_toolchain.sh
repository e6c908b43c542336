#!/usr/bin/env bash
# Sourced: simulates native musl compilers, as Alpine has them, from this machine's GCC,
# Clang and Debian's musl, in TOOLCHAIN_DIR; the one simulation the configure tests use. The system is a sysroot in Alpine's layout (headers
# in usr/include; start files and libc.a in usr/lib; GCC's crt files and libgcc in
# usr/lib/gcc/<triple>/<version>). Its GCC is a relocated copy of this machine's driver, however
# GCC and GXX reach it, so
# that its install-relative folders lie inside the simulation rather than among glibc's; its
# Clang is this machine's, aimed at the sysroot. Sets `triple`, `sysroot`, and the compilers
# TOOLCHAIN_DIR/bin/$triple-gcc, -g++, -clang and -clang++, and $triple-g++-without-musl-dev,
# the GCC of an Alpine without musl-dev, which has no musl start files.
# Usage: source native_musl_toolchain.sh TOOLCHAIN_DIR MUSL_LIBRARY_DIR MUSL_INCLUDE_DIR
# Environment: GCC GXX CLANG CLANGXX
toolchain=$1 musl_lib=$2 musl_include=$3
mkdir -p "$toolchain/bin"
triple=x86_64-alpine-linux-musl
machine=$("$GXX" -dumpmachine) version=$("$GXX" -dumpversion)
gcc_files=$(dirname "$("$GXX" -print-libgcc-file-name)")

sysroot=$toolchain/sysroot
mkdir -p "$sysroot/usr/include" "$sysroot/usr/lib/gcc/$triple/$version"
cp -R "$musl_include/." "$sysroot/usr/include/"
cp "$musl_lib"/*.o "$musl_lib"/*.a "$sysroot/usr/lib/"
# The compiler runtime as BUILDING.md says to lay it out for Clang: libgcc.a, beside the
# crtbegin.o by which Clang knows a GCC installation.
for f in crtbegin.o libgcc.a; do
  cp "$gcc_files/$f" "$sysroot/usr/lib/gcc/$triple/$version/"
done
# Clang, cross-building for x86_64-linux-musl, looks for the runtime under the triple it
# normalises that to, as a cross toolchain for it would lay it out.
ln -s "$triple" "$sysroot/usr/lib/gcc/x86_64-unknown-linux-musl"

# The driver itself, not what reaches it (ccache's masquerade links, a wrapper script): the ELF
# program of that machine and version in the bin folder of the prefix the compiler is installed in.
driver_of() { # gcc|g++ COMPILER
  local install candidate
  install=$("$2" -print-search-dirs | sed -n 's/^install: //p')
  for candidate in "$machine-$1-$version" "$1-$version" "$machine-$1" "$1"; do
    candidate=$(readlink -f "$install/../../../../bin/$candidate") && [[ -f $candidate ]] || continue
    [[ $(head -c 4 "$candidate") == $'\x7fELF' && $("$candidate" -dumpversion) == "$version" &&
      $("$candidate" -dumpmachine) == "$machine" ]] && { echo "$candidate"; return; }
  done
  echo "native_musl_toolchain.sh: no $1 driver of $machine $version beside $install" >&2
  return 1
}
relocated=$toolchain/gcc
mkdir -p "$relocated/bin" "$relocated/lib/gcc/$machine/$version"
cp "$(driver_of gcc "$GCC")" "$relocated/bin/gcc"
cp "$(driver_of g++ "$GXX")" "$relocated/bin/g++"
for f in include crtbegin.o crtbeginS.o crtbeginT.o crtend.o crtendS.o libgcc.a libgcc_eh.a libstdc++.a libsupc++.a; do
  [[ -e $gcc_files/$f ]] && ln -s "$gcc_files/$f" "$relocated/lib/gcc/$machine/$version/$f"
done
# The programs from where the driver finds them, which is not always beside libgcc.a (GCC 14
# keeps them in libexec), and the LTO plugin from beside them, in both places the relocated
# driver looks.
programs=$(dirname "$("$GXX" -print-prog-name=cc1)")
mkdir -p "$relocated/libexec/gcc/$machine/$version"
for f in cc1 cc1plus collect2 lto1 lto-wrapper liblto_plugin.so; do
  [[ -e $programs/$f ]] || continue
  ln -s "$programs/$f" "$relocated/lib/gcc/$machine/$version/$f"
  ln -s "$programs/$f" "$relocated/libexec/gcc/$machine/$version/$f"
done
for tool in gcc g++; do
  cat >"$toolchain/bin/$triple-$tool" <<END
#!/bin/sh
# A native musl $tool: answers for musl, and compiles and links against musl alone. It cannot
# link a dynamic program, as there is no musl libgcc_s here, so CMake identifies it from an
# object file: that object keeps its code and strings also under a builder's -flto (fat LTO
# objects), where a real native compiler would have linked. What it builds is the same.
for a; do [ "\$a" = -dumpmachine ] && exec echo $triple; done
exec env -u LIBRARY_PATH -u CPATH -u C_INCLUDE_PATH -u CPLUS_INCLUDE_PATH "$relocated/bin/$tool" -mmusl \\
  --sysroot="$sysroot" -nostdinc -isystem "$sysroot/usr/include" -isystem "$relocated/lib/gcc/$machine/$version/include" "\$@" \\
  -ffat-lto-objects
END
done
for tool in clang clang++; do
  compiler=$CLANG
  [[ $tool == clang++ ]] && compiler=$CLANGXX
  printf '#!/bin/sh\nexec "%s" --target=%s --sysroot="%s" "$@"\n' "$compiler" "$triple" "$sysroot" >"$toolchain/bin/$triple-$tool"
done
printf '#!/bin/sh
for a; do [ "$a" = -print-file-name=rcrt1.o ] && exec echo rcrt1.o; done
exec "%s" "$@"
' "$toolchain/bin/$triple-g++" >"$toolchain/bin/$triple-g++-without-musl-dev"
chmod +x "$toolchain/bin"/*
