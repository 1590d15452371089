#!/usr/bin/env bash
# Checks a built KELU Debian package: the program, the menu entry (valid, starting the installed
# program), the icon in every size, the fonts' licences, the control file's dependencies; then
# installs it into an empty dpkg root and removes it, which must leave nothing behind.
set -euo pipefail
deb=$1
fail() { echo "package check: $*" >&2; exit 1; }

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
need=(./usr/bin/kelu ./usr/share/applications/kelu.desktop ./usr/share/icons/hicolor/scalable/apps/kelu.svg
      ./usr/share/doc/kelu/OFL-Outfit.txt ./usr/share/doc/kelu/OFL-DMSans.txt)
sizes=(16 24 32 48 64 128 256)
for s in "${sizes[@]}"; do need+=("./usr/share/icons/hicolor/${s}x${s}/apps/kelu.png"); done
for f in "${need[@]}"; do
    grep -qxF "$f" <<<"$files" || fail "$f is missing"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

[ "$(dpkg-deb -f "$deb" Package)" = kelu ] || fail "the package is not named kelu"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6svg6 libqt6printsupport6 libqt6network6 libsqlite3-0 libxlsxwriter[0-9]+ libc6; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -I "$deb" | grep -qE '^ *(preinst|postinst|prerm|postrm|conffiles) ' && fail "maintainer scripts or conffiles"

root=$(mktemp -d /tmp/kelu-deb.XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root/x"
# PostgreSQL's client library, from the moment the program calls it (the linker drops it until then).
if readelf -d "$root/x/usr/bin/kelu" | grep -q 'NEEDED.*\[libpq\.so'; then
    grep -qE "(^|, )libpq5( |,|$)" <<<"$depends" || fail "Depends lacks libpq5: $depends"
fi
desktop-file-validate "$root/x/usr/share/applications/kelu.desktop" || fail "the menu entry is not valid"
grep -qx 'Exec=/usr/bin/kelu' "$root/x/usr/share/applications/kelu.desktop" || fail "the entry does not start /usr/bin/kelu"
grep -qx 'Icon=kelu' "$root/x/usr/share/applications/kelu.desktop" || fail "the entry does not name the icon"
[ -x "$root/x/usr/bin/kelu" ] || fail "the program is not executable"
for s in "${sizes[@]}"; do
    png="$root/x/usr/share/icons/hicolor/${s}x${s}/apps/kelu.png"
    # Width and height from the PNG header.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$s" ] && [ "$h" = "$s" ] || fail "the ${s}x${s} icon is ${w}x${h}"
done

# Installed and removed in a dpkg root of its own (the machine's packages are not touched).
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$root/r/var/lib/dpkg/info" "$root/r/var/lib/dpkg/updates"
    touch "$root/r/var/lib/dpkg/status" "$root/r/var/lib/dpkg/available"
    dpkg --root="$root/r" --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>&1 ||
        fail "dpkg could not install it"
    [ -x "$root/r/usr/bin/kelu" ] || fail "installing left no /usr/bin/kelu"
    dpkg --root="$root/r" --force-script-chrootless --purge kelu >/dev/null 2>&1 || fail "dpkg could not remove it"
    left=$(find "$root/r" -mindepth 1 -not -path "$root/r/var/lib/dpkg*" -type f)
    [ -z "$left" ] || fail "removing left files behind: $left"
else
    echo "package check: not root, install and removal not tried"
fi
echo "package check: $(basename "$deb") ok"
