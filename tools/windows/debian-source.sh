# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: fetches Debian source packages.

# Sets apt_options to those of a private package list in APT_DIR, holding the deb-src
# lines of the machine's own archives, so that the machine's apt configuration is left
# as it is. The list is brought up to date once per script run.
debian_source_options() {
  local apt=$1
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.d"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\n'
    printf 'Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
  fi >"$apt/sources.d/trimagor-src.sources"
  apt_options=(
    -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=$(id -un)"
  )
  if [ "${debian_source_updated:-}" != "$apt" ]; then
    apt-get "${apt_options[@]}" update -qq
    debian_source_updated=$apt
  fi
}

# fetch_debian_source APT_DIR DEST PACKAGE=VERSION...
# Unpacks each source package, with Debian's patches applied, into DEST.
fetch_debian_source() {
  local apt_options
  debian_source_options "$1"
  (cd "$2" && apt-get "${apt_options[@]}" source -qq "${@:3}")
}

# fetch_newest_debian_source APT_DIR DEST PACKAGE=VERSION
# The same for one package, at VERSION when the archive serves it, else at the newest
# version it serves (a mirror may hold the security updates' lists but not their files).
# Prints the version unpacked.
fetch_newest_debian_source() {
  local apt_options name=${3%%=*} version
  debian_source_options "$1"
  for version in "${3#*=}" $(apt-cache "${apt_options[@]}" showsrc "$name" |
                             awk '/^Version:/ { print $2 }' | sort -urV); do
    if (cd "$2" && apt-get "${apt_options[@]}" source -qq "$name=$version" >/dev/null 2>&1); then
      echo "$version"
      return 0
    fi
  done
  echo "$name: no version of its source package could be fetched" >&2
  return 1
}

# debian_source_of BINARY_PACKAGE...
# The source package and version (source=version) of each binary package as apt would
# install it now, one a line, in the order asked.
debian_source_of() {
  apt-cache show --no-all-versions "$@" | awk '
    /^Package:/ { source = $2; version = "" }
    /^Source:/ { source = $2; if ($3 ~ /^\(/) version = substr($3, 2, length($3) - 2) }
    /^Version:/ && version == "" { version = $2 }
    /^$/ && source != "" { print source "=" version; source = "" }
    END { if (source != "") print source "=" version }'
}
