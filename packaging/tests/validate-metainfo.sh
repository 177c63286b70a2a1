#!/usr/bin/env bash
# The configured AppStream metainfo passes a strict offline validation and its newest release is
# the project's version.
# Usage: validate-metainfo.sh <file.metainfo.xml> <project version>
set -euo pipefail
file=$1
version=$2
status=0

if ! appstreamcli validate --no-net --strict --explain "$file"; then
  echo "FAIL: appstreamcli rejects $file"
  status=1
fi

release=$(grep -o '<release [^>]*version="[^"]*"' "$file" | head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')
if [[ $release != "$version" ]]; then
  echo "FAIL: newest release is '$release', the project's version is '$version'"
  status=1
fi
if grep -n '@[A-Za-z_]*@' "$file"; then
  echo "FAIL: unconfigured placeholders left in $file"
  status=1
fi
exit $status
