#!/usr/bin/env bash
# The planted-fault tests of the layer check:
#
#   fallaplantada.sh <expected finding (extended regular expression)> <layercheck.sh arguments>...
#
# passes when the check fails (status 1) and reports a line that matches the expected finding.
set -u
expected=$1
shift
output=$(bash "$(dirname "$0")/layercheck.sh" "$@")
status=$?
printf '%s\n' "$output"
if [ $status -ne 1 ]; then
    echo "fallaplantada: layercheck ended with status $status, not 1 (a finding)"
    exit 1
fi
if ! grep -qE -- "$expected" <<<"$output"; then
    echo "fallaplantada: no finding matches: $expected"
    exit 1
fi
echo "fallaplantada: the planted fault was found"
