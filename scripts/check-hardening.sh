#!/usr/bin/env bash
# Checks each given ELF program for what hardening-check (devscripts) reports, with
# readelf alone: position independent, read-only relocations, immediate binding, stack
# protector and fortified libc functions. Prints every missing property; exit 1 if any.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM..." >&2; exit 2; }
status=0
for program in "$@"; do
  if ! header=$(readelf -hW "$program" 2>&1); then
    echo "$program: not an ELF file: $header"
    status=1
    continue
  fi
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" {print $8}' | sed 's/@.*//')
  missing=()
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" && grep -q 'FLAGS_1).*PIE' <<<"$dynamic" ||
    missing+=("position independent executable (PIE)")
  grep -q 'GNU_RELRO' <<<"$segments" || missing+=("read-only relocations (GNU_RELRO)")
  grep -Eq '\(BIND_NOW\)|FLAGS\).*BIND_NOW|FLAGS_1\).* NOW' <<<"$dynamic" ||
    missing+=("immediate binding (BIND_NOW)")
  grep -qx '__stack_chk_fail' <<<"$symbols" || missing+=("stack protector (__stack_chk_fail)")
  # Read to the end (no grep -q in a pipe): an early exit would break the pipe and fail it.
  fortified=$(grep -vx '__stack_chk_fail' <<<"$symbols" | grep -Ex '__[a-z0-9_]+_chk')
  [ -n "$fortified" ] || missing+=("fortified functions (__*_chk)")
  for property in "${missing[@]}"; do
    echo "$program: no $property"
    status=1
  done
  [ ${#missing[@]} -eq 0 ] && echo "$program: hardened"
done
exit $status
