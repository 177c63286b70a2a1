#!/bin/sh
# not-run-here.sh <reason> [command...]: stands for a test's command where it cannot run on this
# machine: says why, and ends with the code CTest reports as skipped.
echo "NOT RUN here: $1"
exit 77
