#!/bin/sh
# Makes the real Bible files the Bible tests and the bench read, never committed: Debian's World
# English Bible and King James Version (sword-text-web, sword-text-kjv) exported to OSIS by
# mod2osis (libsword-utils), and made well-formed by xmllint --recover (libxml2-utils). The
# export as mod2osis writes it is kept too: it is not well-formed, and the import must say so.
# Nothing of SWORD is linked or shipped; these are only the tests' input. Exits 77 (skipped)
# when a tool or a module is missing.
#   bible_exports.sh <output folder>
set -eu
out=$1
for tool in mod2osis xmllint; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not installed (\`make test\` installs libsword-utils and libxml2-utils): skipped"
        exit 77
    fi
done
mkdir -p "$out"
for module in engWEB2015eb engKJV2006eb; do
    if [ ! -f "/usr/share/sword/mods.d/$module.conf" ]; then
        echo "the SWORD module $module is not installed (sword-text-web, sword-text-kjv): skipped"
        exit 77
    fi
    # Made once per build folder: the modules do not change under it.
    if [ -s "$out/$module.xml" ] && [ -s "$out/$module.raw.xml" ]; then
        continue
    fi
    mod2osis "$module" >"$out/$module.raw.xml.part" 2>/dev/null
    mv "$out/$module.raw.xml.part" "$out/$module.raw.xml"
    # --recover prints every error it mends; they are the point of the raw file, not news.
    xmllint --recover "$out/$module.raw.xml" >"$out/$module.xml.part" 2>/dev/null || true
    xmllint --noout "$out/$module.xml.part"
    mv "$out/$module.xml.part" "$out/$module.xml"
done
ls -l "$out"
