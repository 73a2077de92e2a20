#!/bin/sh
# Validates the desktop entry and the AppStream metainfo as they are installed, and checks that
# they name the application by the identity the program itself uses. (StartupWMClass is checked
# against the running window by the installed-package window test.)
#   metadata_test.sh <source dir> <project version>
set -eu
source_dir=$1
version=$2
desktop="$source_dir/packaging/org.orvanel.Orvanel.desktop"
metainfo="$source_dir/packaging/org.orvanel.Orvanel.metainfo.xml"
identity="$source_dir/host/core/include/core/identity.hpp"

fail() {
    echo "FAIL: $1"
    exit 1
}

# desktop-file-validate prints nothing for a clean entry, and its warnings do not change the
# exit status, so any output at all fails.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate reports:
$report"

# Every issue appstreamcli finds, down to the pedantic ones, fails unless it is explained here:
#   cid-contains-uppercase-letter: the component id is the application id, which also names the
#   user's data folder and so never changes.
report=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $report"
issues=$(printf '%s\n' "$report" | grep -E '^ *[EWIP]: ' | grep -v ' cid-contains-uppercase-letter ' || true)
[ -z "$issues" ] || fail "appstreamcli reports:
$issues"

# The identity: the program's application id, the file names, the icon and the launchable.
app_id=$(sed -n 's/.*app_identifier = "\([^"]*\)".*/\1/p' "$identity")
program=$(sed -n 's/.*program_name = "\([^"]*\)".*/\1/p' "$identity")
[ "$app_id" = org.orvanel.Orvanel ] || fail "identity.hpp's app_identifier is '$app_id'"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Icon)" = "$app_id" ] || fail "Icon=$(key Icon), not the application id $app_id"
[ "$(key Exec)" = "$program" ] || fail "Exec=$(key Exec): the program '$program', with no field codes"
grep -q "^Keywords\[pt\]=" "$desktop" || fail "no Portuguese keywords"

grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the metainfo has no release $version with a date"
echo "ok: desktop entry and metainfo"
