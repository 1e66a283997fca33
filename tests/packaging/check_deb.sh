#!/bin/bash
# Builds the .deb from the build tree, checks its control fields and files,
# checks it with lintian and appstreamcli when they are installed, unpacks it
# into a scratch root and runs zv-admin from there, as installed.
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$BUILD"
cpack -G DEB -B "$WORK/pkg" >/dev/null
DEB=$(ls "$WORK"/pkg/quorinzv_*.deb)

# Depends from the binaries (libc6, libstdc++6, the Qt libraries) and what is
# loaded at run time; Recommends what Help needs.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for dep in libc6 libstdc++6 libqt6widgets6 libqt6charts6 libfbclient2 libsodium23 libqt6svg6 firebird3.0-server-core \
           firebird3.0-utils fonts-liberation2 qt6-translations-l10n; do
  tr ',' '\n' <<<"$DEPENDS" | sed 's/^ *//; s/ .*//' | grep -qxF "$dep" || fail "dependency $dep not declared: $DEPENDS"
done
[ "$(dpkg-deb -f "$DEB" Recommends)" = "xdg-utils, evince | pdf-viewer" ] || fail "Recommends: $(dpkg-deb -f "$DEB" Recommends)"
if dpkg-deb -f "$DEB" Maintainer | grep -q localhost; then fail "Maintainer on localhost"; fi

dpkg -x "$DEB" "$WORK/root"
R="$WORK/root"
for f in usr/bin/quorinzv usr/bin/zv-admin usr/libexec/quorinzv/QuorinZV usr/libexec/quorinzv/libQrnLogin.so \
         usr/libexec/quorinzv/libPersonInfo.so usr/share/doc/quorinzv/QZV.pdf usr/share/doc/quorinzv/copyright \
         usr/share/doc/quorinzv/changelog.gz usr/share/man/man1/quorinzv.1.gz usr/share/man/man1/zv-admin.1.gz \
         usr/share/metainfo/bg.quorinzv.QuorinZV.metainfo.xml usr/share/applications/quorinzv.desktop \
         usr/share/icons/hicolor/scalable/apps/quorinzv.svg usr/share/icons/hicolor/48x48/apps/quorinzv.png \
         usr/share/icons/hicolor/256x256/apps/quorinzv.png; do
  [ -e "$R/$f" ] || fail "missing $f"
done
# No debug information: the package is a few megabytes, not fifty.
SIZE=$(dpkg-deb -f "$DEB" Installed-Size)
[ "$SIZE" -lt 10000 ] || fail "Installed-Size $SIZE KiB"
desktop-file-validate "$R/usr/share/applications/quorinzv.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$R/usr/share/metainfo/bg.quorinzv.QuorinZV.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$R/usr/share/metainfo/bg.quorinzv.QuorinZV.metainfo.xml")"
fi
if command -v lintian >/dev/null; then
  LINTIAN=$(lintian --fail-on error,warning "$DEB" 2>/dev/null) || fail "lintian: $LINTIAN"
else
  echo "lintian not installed: the package is not checked by it"
fi

# zv-admin as installed: the person service from ../libexec/quorinzv, a new register.
ADMIN="$R/usr/bin/zv-admin"
[ "$("$ADMIN" egn 0101010007)" = "$(printf '0101010007\tvalid\t01.01.1901')" ] || fail "zv-admin egn from the package"
export HOME="$WORK/home"
mkdir -p "$HOME"
printf 'EGN\tFirstName\tLastName\n7501020018\tМария\tИванова\n' > "$WORK/persons.tsv"
[ "$(ZV_PERSONINFO_DATA="$WORK/persons.tsv" "$ADMIN" lbd 7501020018 | head -1)" = "$(printf 'Name\tМария  Иванова')" ] ||
  fail "zv-admin lbd from the package: $(ZV_PERSONINFO_DATA="$WORK/persons.tsv" "$ADMIN" lbd 7501020018 2>&1)"
"$ADMIN" create --database "$WORK/register.fdb" --password-stdin <<<'Pak-1-pass' | grep -q '^created ' || fail "zv-admin create"
[ -s "$WORK/register.fdb" ] || fail "no register"
"$ADMIN" --help | grep -q '^usage: zv-admin COMMAND' || fail "zv-admin --help"
echo "package ok: $(basename "$DEB"), $SIZE KiB installed"
