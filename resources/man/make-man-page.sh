#!/bin/sh
# Makes a manual page (troff) from its source here and from the program itself:
#   make-man-page.sh SOURCE PROGRAM VERSION OUTPUT
# The synopsis holds the calls "PROGRAM --help" prints up to its first empty line, so the
# page and the program cannot disagree on them; the page shows each call as a paragraph of
# its own (the program's name bold, a long call continued indented, never broken inside
# [...]), without the help's "Aufruf:". The source is UTF-8 text:
#   first line        NAME - short description
#   # TITLE           a section
#   @SYNOPSIS@        the synopsis, line for line
#   - TERM            a tagged paragraph; its text follows on lines indented by two blanks
#   > TEXT            a line shown as it is (examples)
#   empty line        a new paragraph
#   `WORDS`           bold
set -eu
[ $# -eq 4 ] || { echo "usage: $0 SOURCE PROGRAM VERSION OUTPUT" >&2; exit 2; }
source=$1 program=$2 version=$3 output=$4
synopsis="$output.synopsis"
trap 'rm -f "$synopsis" "$output.tmp"' EXIT
"$program" --help | awk 'NF == 0 { exit } { print }' > "$synopsis"
awk -v version="$version" '
  function esc(text,   out, i, c) {
    out = ""
    for (i = 1; i <= length(text); i++) {
      c = substr(text, i, 1)
      if (c == "\\") out = out "\\e"
      else if (c == "-") out = out "\\-"
      else if (c == "`") { out = out (bold ? "\\fR" : "\\fB"); bold = !bold }
      else out = out c
    }
    if (bold) { out = out "\\fR"; bold = 0 }
    if (out ~ /^[.\047]/) out = "\\&" out
    return out
  }
  # Blanks inside [...] do not break a line.
  function unbroken(text,   out, i, c, depth) {
    out = ""
    depth = 0
    for (i = 1; i <= length(text); i++) {
      c = substr(text, i, 1)
      if (c == "[") depth++
      else if (c == "]") depth--
      out = out (c == " " && depth > 0 ? "\\ " : c)
    }
    return out
  }
  function flush_literal() { if (literal) { print ".fi"; print ".RE"; literal = 0 } }
  FNR == NR {
    call = $0
    sub(/^Aufruf:/, "", call)
    sub(/^[ \t]+/, "", call)
    if (call != "") synopsis[++lines] = call
    next
  }
  FNR == 1 {
    split($0, parts, " - ")
    name = parts[1]
    title = toupper(name)
    print ".\\\" -*- coding: UTF-8 -*-"
    print ".\\\" Made by make-man-page.sh from " source "; edit that file."
    print ".TH " esc(title) " 1 \"\" \"Vendolux " version "\" \"Vendolux\""
    print ".nh"
    print ".SH BEZEICHNUNG"
    print esc(name) " \\- " esc(substr($0, length(parts[1]) + 4))
    next
  }
  /^$/ { flush_literal(); gap = 1; next }
  /^# / { flush_literal(); print ".SH " esc(substr($0, 3)); item = 0; gap = 0; next }
  $0 == "@SYNOPSIS@" {
    flush_literal()
    print ".ad l"
    print ".in +4n"
    for (i = 1; i <= lines; i++) {
      split(synopsis[i], words, " ")
      print ".ti -4n"
      print "\\fB" esc(words[1]) "\\fR" unbroken(esc(substr(synopsis[i], length(words[1]) + 1)))
      print ".br"
    }
    print ".in -4n"
    print ".ad b"
    gap = 0
    next
  }
  /^- / { flush_literal(); print ".TP"; print "\\fB" esc(substr($0, 3)) "\\fR"; item = 1; gap = 0; next }
  /^> / {
    if (!literal) { if (gap || !item) print ".PP"; print ".RS"; print ".nf"; literal = 1 }
    print esc(substr($0, 3)); gap = 0; next
  }
  item && /^  / {
    flush_literal()
    if (gap) print ".IP"
    sub(/^  /, ""); print esc($0); gap = 0; next
  }
  {
    flush_literal()
    if (gap) print ".PP"
    item = 0; gap = 0
    sub(/^[ \t]+/, ""); print esc($0)
  }
  END { flush_literal() }
' source="$(basename "$source")" "$synopsis" "$source" > "$output.tmp"
mv "$output.tmp" "$output"
