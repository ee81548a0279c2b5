# The machine's apt sources as source-package entries, for an apt state of
# our own that fetches Debian's sources without touching the machine's.
# Sourced.
#
#   apt_source_entries ETC_DIR OUT_DIR
#
# reads ETC_DIR/sources.list and ETC_DIR/sources.list.d/*.list (one-line
# form) and ETC_DIR/sources.list.d/*.sources (deb822 form), whichever the
# system has, and writes into OUT_DIR one file of the same form for each,
# every entry turned into a deb-src one (options, suites, components,
# signing keys and Enabled: kept). Fails when no entry is left.

apt_source_entries() {
  local etc=$1 out=$2 file name count=0
  mkdir -p "$out"
  for file in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    [ "$file" = "$etc/sources.list" ] && name=00-sources.list
    # "deb [options] uri suite components": binary and source lines alike
    # become source lines; comments go; a line given twice is kept once.
    awk '{ sub(/#.*/, "") }
         $1 == "deb" || $1 == "deb-src" { $1 = "deb-src"; if (!seen[$0]++) print }' \
      "$file" >"$out/$name"
    [ -s "$out/$name" ] && count=$((count + 1)) || rm -f "$out/$name"
  done
  for file in "$etc"/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    # A stanza's "Types: deb deb-src" (field names in any case) becomes
    # "Types: deb-src"; the other fields stay as they are.
    sed -E 's/^[Tt][Yy][Pp][Ee][Ss]:.*/Types: deb-src/' "$file" >"$out/$name"
    grep -q '^Types: deb-src' "$out/$name" && count=$((count + 1)) || rm -f "$out/$name"
  done
  if [ "$count" -eq 0 ]; then
    echo "No apt sources found in $etc/sources.list or $etc/sources.list.d/" >&2
    return 1
  fi
}
