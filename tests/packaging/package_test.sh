#!/bin/sh
# Builds the Debian package from the build tree into a temporary folder and checks its fields,
# its exact contents, the installed icons and metadata, and lintian's verdict.
#   package_test.sh <build dir> <cpack command>
set -eu
build_dir=$1
cpack=$2

fail() {
    echo "FAIL: $1"
    exit 1
}

# Without lintian the package is not known to be clean: that is a failure, not a skipped check.
command -v lintian >/dev/null || fail "lintian is not installed; \`make test\` installs it (scripts/setup.sh test)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack could not build the package:
$(cat "$work/cpack.log")"
deb="$work/orvanel_0.1.0_amd64.deb"
[ -f "$deb" ] || fail "cpack wrote no orvanel_0.1.0_amd64.deb:
$(ls "$work")"

# --- Fields --------------------------------------------------------------------------------------

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = orvanel ] || fail "Package: $(field Package)"
[ "$(field Version)" = 0.1.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "Maintainer: '$(field Maintainer)', not 'Name <address>'"
# The synopsis, then an extended description of whole lines that fit a terminal.
description=$(field Description)
[ "$(printf '%s\n' "$description" | head -n 1)" = "desktop hymnal for reading and projecting hymns" ] ||
    fail "Description's synopsis: $(printf '%s\n' "$description" | head -n 1)"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 4 ] || fail "Description has no extended part"
long=$(printf '%s\n' "$description" | awk 'length > 80') || true
[ -z "$long" ] || fail "Description lines longer than 80 characters: $long"
# Computed by dpkg-shlibdeps from what the executable links, with versions.
depends=$(field Depends)
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libglib2.0-0 libbrotli1 libsqlite3-0 libc6 libstdc++6; do
    case ", $depends," in
        *", $library (>= "*) ;;
        *) fail "Depends lacks a versioned $library: $depends" ;;
    esac
done

# --- Contents: exactly these files, and no test program ------------------------------------------

expected="./etc/ufw/applications.d/orvanel
./usr/bin/orvanel
./usr/lib/firewalld/services/orvanel.xml
./usr/share/applications/org.orvanel.Orvanel.desktop
./usr/share/doc/orvanel/changelog.gz
./usr/share/doc/orvanel/copyright"
for size in 16 24 32 48 64 128 256 512; do
    expected="$expected
./usr/share/icons/hicolor/${size}x${size}/apps/org.orvanel.Orvanel.png"
done
expected="$expected
./usr/share/icons/hicolor/scalable/apps/org.orvanel.Orvanel.svg
./usr/share/man/man1/orvanel.1.gz
./usr/share/metainfo/org.orvanel.Orvanel.metainfo.xml"
expected=$(printf '%s\n' "$expected" | sort)
contents=$(dpkg-deb --contents "$deb")
files=$(printf '%s\n' "$contents" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] || fail "the package's files differ from the expected ones:
$(printf '%s\n' "$expected" >"$work/expected"; printf '%s\n' "$files" | diff "$work/expected" - || true)"
wrong_owner=$(printf '%s\n' "$contents" | awk '$2 != "root/root"') || true
[ -z "$wrong_owner" ] || fail "entries not owned by root: $wrong_owner"
printf '%s\n' "$contents" | grep -q '^-rwxr-xr-x .* ./usr/bin/orvanel$' || fail "usr/bin/orvanel is not mode 755"
# The ufw profile is a conffile, so that an edited port survives an upgrade.
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/ufw/applications.d/orvanel ||
    fail "the ufw profile is not a conffile"

# --- The installed tree ---------------------------------------------------------------------------

root="$work/root"
dpkg -x "$deb" "$root"
file -b "$root/usr/bin/orvanel" | grep -q 'ELF 64-bit.*, stripped' || fail "usr/bin/orvanel: $(file -b "$root/usr/bin/orvanel")"

icons="$root/usr/share/icons/hicolor"
for size in 16 24 32 48 64 128 256 512; do
    actual=$(identify -format '%wx%h' "$icons/${size}x${size}/apps/org.orvanel.Orvanel.png")
    [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done
# The scalable icon stands alone (the drawing's logo is inlined), and draws the same picture as
# the rendered sizes: at 64 px the two differ only in anti-aliasing.
if grep -q 'href="[^#]' "$icons/scalable/apps/org.orvanel.Orvanel.svg"; then
    fail "the scalable icon refers to another file: $(grep -o 'href="[^#][^"]*"' "$icons/scalable/apps/org.orvanel.Orvanel.svg")"
fi
rsvg-convert --width 64 --height 64 --output "$work/scalable-64.png" "$icons/scalable/apps/org.orvanel.Orvanel.svg"
difference=$(compare -metric RMSE "$work/scalable-64.png" "$icons/64x64/apps/org.orvanel.Orvanel.png" null: 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.03) }' ||
    fail "the scalable icon at 64 px differs from the 64 px icon (RMSE ${difference:-unknown}); the logo is probably missing"

report=$(desktop-file-validate "$root/usr/share/applications/org.orvanel.Orvanel.desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate on the installed entry: $report"
# validate-tree also checks that the launchable's desktop entry is installed beside the metainfo.
report=$(appstreamcli validate-tree --no-net --no-color "$root" 2>&1) || fail "appstreamcli validate-tree: $report"
# The firewall rules open the remote's default port, and only it.
grep -q '<port protocol="tcp" port="8741"/>' "$root/usr/lib/firewalld/services/orvanel.xml" ||
    fail "the firewalld service does not open 8741/tcp"
[ "$(grep -c '<port ' "$root/usr/lib/firewalld/services/orvanel.xml")" = 1 ] || fail "the firewalld service opens more than one port"
[ "$(sed -n 's/^ports=//p' "$root/etc/ufw/applications.d/orvanel")" = 8741/tcp ] ||
    fail "the ufw profile does not open 8741/tcp: $(cat "$root/etc/ufw/applications.d/orvanel")"
grep -qx '\[Orvanel\]' "$root/etc/ufw/applications.d/orvanel" || fail "the ufw profile is not named Orvanel"
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.orvanel.Orvanel.desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the entry's Exec=$exec_name is not in usr/bin"

# --- lintian ------------------------------------------------------------------------------------------

# Every tag down to pedantic and experimental fails the test. A tag that has to stay is a line of
# explained_tags (the tag and its context, as lintian prints them), with its reason:
# - "Autor" is Portuguese for "author", a column of the usage report's CSV header, which the
#   executable writes: no misspelling of the English word.
explained_tags='spelling-error-in-binary Autor Author [usr/bin/orvanel]'
tags=$(lintian --display-info --pedantic --display-experimental --no-tag-display-limit "$deb" 2>&1 |
    grep -E '^[EWIPXO]: ' || true)
# Lintian's spelling check reads every run of letters in the executable, which holds the page's
# document Brotli-compressed: those bytes spell a listed word by chance now and then ("ObAy" once),
# so that any change to the page could fail the package. A word the host's sources do not hold
# came from those bytes; a misspelling in the host's own texts is still reported.
sources=$(cd "$(dirname "$0")/../.." && pwd)/host
chance=$(printf '%s\n' "$tags" | sed -n 's/^.*: spelling-error-in-binary \([^ ]*\) .*\[usr\/bin\/orvanel\]$/\1/p')
for word in $chance; do
    grep -rqiwF -- "$word" "$sources" ||
        tags=$(printf '%s\n' "$tags" | grep -v -F ": spelling-error-in-binary $word " || true)
done
while IFS= read -r tag; do
    [ -z "$tag" ] || tags=$(printf '%s\n' "$tags" | grep -v -F ": $tag" || true)
done <<EXPLAINED
$explained_tags
EXPLAINED
[ -z "$tags" ] || fail "lintian reports:
$tags"
echo "ok: $deb"
