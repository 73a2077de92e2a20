#!/bin/sh
# Compiles the Windows resource script with the MinGW resource compiler, decompiles the result
# and checks the executable's identity in it. Exits 77 (skipped) while the compiler or the icon
# artwork is missing.
#   windres_test.sh <path of orvanel.rc> <output .res>
set -eu
rc=$1
res=$2
windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -z "$windres" ]; then
    echo "x86_64-w64-mingw32-windres not installed: skipped"
    exit 77
fi
if [ ! -f "$(dirname "$rc")/../icons/icon.ico" ]; then
    echo "host/icons/icon.ico not there yet: skipped"
    exit 77
fi

# The script uses no macros, so the host's C preprocessor does when MinGW's gcc is absent.
(cd "$(dirname "$rc")" &&
    "$windres" --preprocessor=cpp --preprocessor-arg=-xc -i "$(basename "$rc")" -O res -o "$res")
decompiled=$("$windres" -i "$res" -O rc)

fail() {
    echo "$1"
    exit 1
}
expect() {
    printf '%s\n' "$decompiled" | grep -q -F -- "$1" || fail "compiled resources lack: $1"
}

expect '32512 14 /* RT_GROUP_ICON */'
icons=$(printf '%s\n' "$decompiled" | grep -c '/\* RT_ICON \*/' || true)
[ "$icons" -eq 6 ] || fail "expected 6 icon images, found $icons"

version_block=$(printf '%s\n' "$decompiled" | sed -n '/^1 VERSIONINFO/,/^END/p')
expected_block='1 VERSIONINFO
 FILEVERSION 0, 1, 0, 0
 PRODUCTVERSION 0, 1, 0, 0
 FILEFLAGSMASK 0x3f
 FILEOS 0x40004
 FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "000004b0"
    BEGIN
      VALUE "CompanyName", "orvanel"
      VALUE "FileDescription", "Orvanel"
      VALUE "FileVersion", "0.1.0"
      VALUE "ProductName", "Orvanel"
      VALUE "ProductVersion", "0.1.0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0, 1200
  END
END'
[ "$version_block" = "$expected_block" ] || fail "version block differs:
$version_block"

expect '1 24 /* RT_MANIFEST */'
expect 'name=""Microsoft.Windows.Common-Controls""'
expect 'version=""6.0.0.0""'
expect 'publicKeyToken=""6595b64144ccf1df""'
echo "ok: $res"
