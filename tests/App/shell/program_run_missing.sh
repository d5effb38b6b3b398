#!/bin/sh
# Stands in for a program run that this configuration cannot make: $1 is the run, $2 what it
# lacks. Under CI the run fails with that; elsewhere it is skipped (exit 77).
echo "$1 cannot run: missing $2"
if [ "${CI:-}" = "true" ]; then
    exit 1
fi
exit 77
