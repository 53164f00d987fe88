#!/bin/sh
# A road program run twice on one home, as a user starts the program again: every test of the
# filter in a process of its own (as ctest runs them), all of them once, then all again on the
# home the first pass left. Usage: road_twice.sh <road program> <gtest filter> <home folder>
set -u
program=$1
filter=$2
home=$3
rm -rf "$home"
mkdir -p "$home" || exit 1
tests=$("$program" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null |
    awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
[ -n "$tests" ] || { echo "no tests match $filter"; exit 1; }
for pass in 1 2; do
    for t in $tests; do
        KLR_ROAD_HOME="$home" "$program" --gtest_filter="$t" > "$home.out" 2>&1
        rc=$?
        if [ $rc -ne 0 ]; then
            cat "$home.out"
            echo "pass $pass: $t failed ($rc)"
            exit 1
        fi
        grep -q "^\[  SKIPPED \]" "$home.out" && echo "pass $pass: $t skipped" || echo "pass $pass: $t passed"
    done
done
rm -rf "$home" "$home.out"
