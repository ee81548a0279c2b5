#!/usr/bin/env bash
# Runs ./test on a fresh minimal Debian 12 as a new user's is made: a system
# made with `debootstrap --variant=minbase bookworm` and left as debootstrap
# leaves it (its apt sources the one-line /etc/apt/sources.list, no locale
# set), then git installed there with apt-get and nothing else, this
# checkout's HEAD cloned with that git, and ./test started as root with an
# empty environment inside a chroot: the whole of it, the Windows part
# (its Qt built from Debian's sources) included.
#
#   sudo scripts/fresh-debian-check.sh [ROOT] [-- COMMAND...]
#
# It takes long (about an hour on 6 cores: everything is built in the
# chroot). Its parallelism follows the CPUs it may use, e.g.
#   nice taskset -c 0-5 scripts/fresh-debian-check.sh
#
# ROOT (default /var/tmp/tamrow-bookworm) is made anew from ROOT.tar on each
# run; that pristine copy is made with debootstrap the first time. COMMAND
# (default ./test) runs in the clone's folder. The mounts the chroot needs are
# always removed again, and the folder too unless TAMROW_KEEP_ROOT=1.
set -euo pipefail

root=/var/tmp/tamrow-bookworm
if [ $# -gt 0 ] && [ "$1" != "--" ]; then root=$1; shift; fi
[ "${1:-}" = "--" ] && shift
command=("$@")
[ ${#command[@]} -eq 0 ] && command=(./test)
mirror=${TAMROW_DEBIAN_MIRROR:-http://deb.debian.org/debian}
checkout=$(cd "$(dirname "$0")/.." && pwd)
pristine="$root.tar"

if [ "$(id -u)" -ne 0 ]; then
  echo "Run as root: debootstrap, chroot and the mounts need it." >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null; then
  apt-get install -y -qq --no-install-recommends debootstrap
fi

if [ ! -f "$pristine" ]; then
  echo "Making a minimal Debian 12 in $root.new (once)"
  rm -rf "$root.new"
  debootstrap --variant=minbase bookworm "$root.new" "$mirror"
  tar -C "$root.new" -cf "$pristine.part" .
  mv "$pristine.part" "$pristine"
  rm -rf "$root.new"
fi

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
  if [ "${TAMROW_KEEP_ROOT:-0}" != 1 ]; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if mountpoint -q "$root/proc" 2>/dev/null; then
  echo "$root is in use (its /proc is mounted)." >&2
  trap - EXIT
  exit 1
fi
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xf "$pristine"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in() { # mount_in TARGET MOUNT-ARGS...
  local target="$root$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}
# The root is a mount point of its own, as on a real system: tests that make
# their mounts private (unshare --propagation private) change "/".
mount --bind "$root" "$root"
mounted+=("$root")
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777 shm
mount_in /tmp -t tmpfs -o mode=1777 tmp

# The clone is made by the chroot's own git, from a bundle of HEAD.
git -C "$checkout" bundle create "$root/root/tamrow.bundle" HEAD 2>/dev/null
echo "apt sources as debootstrap left them: $(cd "$root/etc/apt" && ls -d sources.list sources.list.d/* 2>/dev/null | tr '\n' ' ')"

start=$(date +%s)
status=0
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root /bin/sh -c '
  set -e
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends git >/dev/null
  git -c advice.detachedHead=false clone -q /root/tamrow.bundle /root/tamrow
  rm /root/tamrow.bundle
  cd /root/tamrow
  git log -1 --format="Testing %h %s"
  unset DEBIAN_FRONTEND
  exec "$@"' sh "${command[@]}" || status=$?
echo "Fresh Debian 12: '${command[*]}' exited $status after $(($(date +%s) - start)) s"
exit $status
