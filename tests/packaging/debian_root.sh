#!/bin/bash
# The package as a municipality's administrator meets it: a bare Debian 12
# (debootstrap --variant=minbase, from the mirror the machine's own apt
# sources name), the package installed there with apt-get, every dependency
# resolved from the mirror. Then, as an ordinary user inside that root,
# zv-admin create, demo, lbd, ranking --pdf, backup and check, and the
# program started from its launcher as on the first start from the menu: the
# window with the first password, then the login. The package is checked by
# lintian, and removing it keeps the user's register.
#
# Needs root (debootstrap, chroot, mounts); otherwise it says so and ends with
# 77, which ctest counts as skipped. The bare root is made once per machine
# and kept under /var/cache/quorinzv-tests, keyed on what it is made from;
# each run installs into a copy of it, and the packages apt downloads are kept
# beside it for the next run.
# Usage: debian_root.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SUITE=bookworm
VARIANT=minbase

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: not root: the package is not tried in a bare Debian 12 root (debootstrap and chroot need root)"
  exit 77
fi
for tool in debootstrap chroot lintian; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (sh scripts/setup.sh --tests)"; exit 77; }
done
step() { echo "== $(date +%T) $*"; }
fail() { echo "FAIL: $*"; exit 1; }

# The Debian archive this machine installs from: the first deb source of the
# suite itself (not -updates or -security), in either format of apt's sources.
mirror() {
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v suite="$SUITE" '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                                            if ($(i + 1) == suite) print $i }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk -v suite="$SUITE" 'BEGIN { RS = ""; FS = "\n" }
        { types = uris = suites = ""; enabled = 1
          for (n = 1; n <= NF; n++) {
            split($n, kv, ":[ \t]*"); key = tolower(kv[1]); value = substr($n, length(kv[1]) + 2)
            sub(/^[ \t]+/, "", value)
            if (key == "types") types = value; if (key == "uris") uris = value
            if (key == "suites") suites = value; if (key == "enabled" && value == "no") enabled = 0 }
          if (enabled && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ")) { split(uris, u, " "); print u[1] } }'
  } | head -n 1
}
MIRROR=$(mirror)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
MIRROR=${MIRROR%/}

CACHE_BASE=/var/cache/quorinzv-tests/debootstrap
KEY=$(printf '%s\n' "$SUITE" "$VARIANT" "$MIRROR" "$(dpkg-query -W -f='${Version}' debootstrap)" | sha256sum | cut -c1-16)
CACHE="$CACHE_BASE/$SUITE-$VARIANT-$KEY"
mkdir -p "$CACHE/archives" "$CACHE/runs"
# One run at a time on a machine: the root and the downloads are shared.
exec 9>"$CACHE/lock"
flock 9

# Mounts of a scratch root, innermost first, and the root itself; never
# crossing into a mount that is still there.
unmount_all() {
  local root=$1
  # No mount below the root is the usual case, not a failure.
  { findmnt -rn -o TARGET | grep -F "$root/" || true; } | sort -r | while read -r m; do umount -l "$m" || true; done
}
remove_root() {
  unmount_all "$1"
  rm -rf --one-file-system "$1"
}
# Scratch roots of runs that were killed before they could clean up.
for old in "$CACHE"/runs/*; do [ -d "$old" ] && remove_root "$old"; done
# Bare roots made from other inputs are of no more use.
for other in "$CACHE_BASE"/*; do [ "$other" != "$CACHE" ] && [ -d "$other" ] && rm -rf --one-file-system "$other"; done

if [ ! -f "$CACHE/root/.complete" ]; then
  step "debootstrap --variant=$VARIANT $SUITE from $MIRROR (kept in $CACHE)"
  rm -rf --one-file-system "$CACHE/root.new"
  debootstrap --variant="$VARIANT" "$SUITE" "$CACHE/root.new" "$MIRROR" >"$CACHE/debootstrap.log" 2>&1 ||
    { tail -n 20 "$CACHE/debootstrap.log"; fail "debootstrap"; }
  rm -rf --one-file-system "$CACHE/root"
  mv "$CACHE/root.new" "$CACHE/root"
  touch "$CACHE/root/.complete"
else
  step "bare $SUITE root from $CACHE"
fi

WORK="$CACHE/runs/$$"
ROOT="$WORK/root"
XVFB_PID=
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  remove_root "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK"

step "package and lintian"
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >/dev/null 2>&1) || fail "cpack"
DEB=$(ls "$WORK"/pkg/quorinzv_*.deb)
LINTIAN=$(lintian --fail-on error,warning "$DEB" 2>/dev/null) || fail "lintian: $LINTIAN"

cp -a "$CACHE/root" "$ROOT"
mount -t proc proc "$ROOT/proc"
mount -t tmpfs -o mode=1777 tmpfs "$ROOT/dev/shm"
mount --bind "$CACHE/archives" "$ROOT/var/cache/apt/archives"
# No service of an installed package starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
chmod 755 "$ROOT/usr/sbin/policy-rc.d"
cp "$DEB" "$ROOT/tmp/"
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

step "apt-get install ./$(basename "$DEB")"
in_root apt-get update -q >"$WORK/apt.log" 2>&1 || { tail -n 20 "$WORK/apt.log"; fail "apt-get update"; }
# Recommends (a PDF viewer and its desktop) are left out here: the package's
# own Depends must be enough for everything below.
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$DEB")" >>"$WORK/apt.log" 2>&1 ||
  { tail -n 30 "$WORK/apt.log"; fail "apt-get install"; }
[ "$(in_root dpkg-query -W -f='${Status}' quorinzv)" = "install ok installed" ] || fail "quorinzv not installed"

in_root useradd -m -s /bin/sh clerk
in_root useradd -m -s /bin/sh maria
# A command as one of the root's users, with a login's environment and nothing else.
as_user() {
  local user=$1
  shift
  chroot --userspec="$(in_root id -u "$user"):$(in_root id -g "$user")" "$ROOT" \
    env -i HOME="/home/$user" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

step "zv-admin as an ordinary user"
DB=/home/clerk/zv.fdb
as_user clerk zv-admin create --database "$DB" </dev/null | grep -q '^password: ' || fail "zv-admin create"
as_user clerk zv-admin demo --database "$DB" --cards 300 >/dev/null 2>&1 || fail "zv-admin demo"
EGN=$(sed -n '2{s/\t.*//;p}' "$ROOT/home/clerk/.config/QuorinZV/personinfo.tsv")
LBD=$(as_user clerk zv-admin lbd "$EGN" 2>&1) || fail "zv-admin lbd $EGN: $LBD"
grep -qxF "EGN"$'\t'"$EGN" <<<"$LBD" || fail "zv-admin lbd: $LBD"
as_user clerk zv-admin ranking --database "$DB" --pdf /home/clerk/ranking.pdf >/dev/null 2>&1 || fail "zv-admin ranking --pdf"
[ "$(head -c 5 "$ROOT/home/clerk/ranking.pdf")" = "%PDF-" ] || fail "no ranking PDF"
as_user clerk zv-admin backup --database "$DB" --out /home/clerk/zv.fbk >/dev/null || fail "zv-admin backup"
[ -s "$ROOT/home/clerk/zv.fbk" ] || fail "no backup file"
CHECK=$(as_user clerk zv-admin check --database "$DB" 2>&1) || fail "zv-admin check: $CHECK"
MISSING=$(as_user clerk zv-admin demo --database /home/clerk/none.fdb --cards 1 2>&1) && fail "demo on no register"
[ "$MISSING" = "Няма картотека в /home/clerk/none.fdb: създайте я със zv-admin create" ] ||
  fail "demo on no register: $MISSING"

# The program from its launcher, as the desktop menu starts it, on a display
# of its own when the machine has one to give (Xvfb), offscreen otherwise.
DISPLAY_NO=
if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
  for n in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NO=$n; break; }; done
fi
if [ -n "$DISPLAY_NO" ]; then
  Xvfb ":$DISPLAY_NO" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] && break; sleep 0.1; done
  mkdir -p "$ROOT/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix"
  PLATFORM=(DISPLAY=":$DISPLAY_NO")
else
  PLATFORM=(QT_QPA_PLATFORM=offscreen)
fi
# Starts the launcher as maria, as the desktop menu does, waits for a window
# with this title (offscreen: for the program to wait on its screen) and ends
# the program. The launcher and the program run under one pid (exec).
start_program() {
  local title=$1 seen=
  chroot --userspec="$(in_root id -u maria):$(in_root id -g maria)" "$ROOT" \
    env -i HOME=/home/maria USER=maria PATH=/usr/bin:/bin LANG=C.UTF-8 "${PLATFORM[@]}" quorinzv \
    >"$WORK/program.log" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -n "$DISPLAY_NO" ]; then
      DISPLAY=":$DISPLAY_NO" xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\"" && { seen=1; break; }
    elif [ -s "$ROOT/home/maria/.config/QuorinZV/qrnlogin.ini" ]; then
      sleep 5
      kill -0 "$pid" 2>/dev/null && seen=1
      break
    fi
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$seen" ] || { cat "$WORK/program.log"; fail "the program showed no window \"$title\""; }
}
step "the program's first start (${PLATFORM[*]})"
start_program "Първо стартиране"
DATA="$ROOT/home/maria/.local/share/QuorinZV"
[ "$(stat -c %a "$DATA/register.fdb")" = 600 ] && [ "$(stat -c %a "$DATA/first-login.txt")" = 600 ] ||
  fail "the first register and its password file are not private"
grep -q '^password: ' "$DATA/first-login.txt" || fail "no first password kept"
step "the program's second start: the login"
start_program "Вход"

step "apt-get remove quorinzv"
in_root apt-get remove -y -q quorinzv >>"$WORK/apt.log" 2>&1 || fail "apt-get remove"
[ -s "$ROOT$DB" ] && [ -s "$DATA/register.fdb" ] || fail "a user's register went with the package"
echo "debian root ok: $(basename "$DEB") installed, used and removed in a bare $SUITE from $MIRROR"
