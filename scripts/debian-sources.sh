# Fetches Debian source packages through a private apt configuration (the
# system's own apt configuration is never changed). Sourced by the Windows
# scripts:
#   fetch_debian_sources APT_DIR SOURCES_DIR PACKAGE...
# Each package is unpacked once into SOURCES_DIR/PACKAGE/ and the folder it
# unpacked to is written to SOURCES_DIR/PACKAGE.dir; src_of SOURCES_DIR
# PACKAGE prints it. A package whose .dir file exists is not fetched again.

# deb-src lines for the Debian suites the system's own sources already name.
_write_source_list() {
  local list=$1 file
  : >"$list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\(\[[^]]*\][[:space:]]\+\)\?[^[:space:]]\+[[:space:]]\+bookworm[^[:space:]]*[[:space:]].*\)$/deb-src \1/p' \
      "$file" >>"$list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && suites ~ /bookworm/ && uris != "" && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            printf "deb-src%s %s %s %s\n", (key != "" ? " [signed-by=" key "]" : ""), u[i], s[j], comps
        }
        types = uris = suites = comps = key = enabled = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
        if (field == "types") types = $0; else if (field == "uris") uris = $0
        else if (field == "suites") suites = $0; else if (field == "components") comps = $0
        else if (field == "signed-by") key = $0; else if (field == "enabled") enabled = tolower($0) }
      END { flush() }' "$file" >>"$list"
  done
  if ! grep -q '^deb-src' "$list"; then
    echo "no Debian bookworm source in the system's apt sources" >&2
    return 1
  fi
}

src_of() { cat "$1/$2.dir"; }

fetch_debian_sources() {
  local apt_dir=$1 src_dir=$2
  shift 2
  local pkg missing=() installed version got dir
  for pkg in "$@"; do
    [ -f "$src_dir/$pkg.dir" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "fetching Debian source packages: ${missing[*]}"
  local apt_private=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                     -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
                     -o Dir::State::Status=/var/lib/dpkg/status -o APT::Sandbox::User="$(id -un)")
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir"
  _write_source_list "$apt_dir/sources.list" || return 1
  apt-get "${apt_private[@]}" -qq update || return 1
  for pkg in "${missing[@]}"; do
    rm -rf "${src_dir:?}/$pkg"
    mkdir -p "$src_dir/$pkg"
    # The version the system's own packages were built from, else the newest
    # one the archive still holds (a security update can be listed before its
    # files reach every mirror).
    installed=$(dpkg-query -W -f='${source:Package} ${source:Version}\n' 2>/dev/null |
                awk -v p="$pkg" '$1 == p && !v { v = $2 } END { print v }')
    got=no
    for version in $installed $(apt-cache "${apt_private[@]}" showsrc "$pkg" |
                                sed -n 's/^Version: //p' | sort -V -r); do
      if (cd "$src_dir/$pkg" && apt-get "${apt_private[@]}" -qq source "$pkg=$version" \
            >"$src_dir/$pkg.log" 2>&1); then
        got=yes
        break
      fi
      rm -rf "${src_dir:?}/$pkg"/*
    done
    [ $got = yes ] || { cat "$src_dir/$pkg.log" >&2; return 1; }
    dir=$(find "$src_dir/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$dir" ] || { echo "apt-get source $pkg unpacked nothing" >&2; return 1; }
    echo "$dir" >"$src_dir/$pkg.dir"
  done
}
