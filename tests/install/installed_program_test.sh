#!/usr/bin/env bash
# An installed copy works from its prefix alone, away from the build and source trees.
#   installed_program_test.sh install BUILD_DIR SOURCE_DIR VERSION GUI   cmake --install to a prefix
#   installed_program_test.sh package BUILD_DIR SOURCE_DIR VERSION GUI   cpack -G DEB, unpacked
# GUI is 1 when the build has the program vendolux. Every failed check is named; exit 1.
set -uo pipefail
[ $# -eq 5 ] || { echo "usage: $0 install|package BUILD_DIR SOURCE_DIR VERSION GUI" >&2; exit 2; }
mode=$1 build=$2 source=$3 version=$4 gui=$5
cmake=${CMAKE_COMMAND:-cmake}
cpack=${CPACK_COMMAND:-cpack}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Qt makes a runtime directory in the temporary directory where none is given.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# Runs a command, its output in $scratch/out and $scratch/err; the time limit only stops a
# hang (as tests/support/patience.h), far beyond what a loaded machine needs.
run() {
  timeout -s KILL 120 "$@" >"$scratch/out" 2>"$scratch/err"
}

check_package() {
  local deb=$1
  local field expected
  while IFS='|' read -r field expected; do
    local value
    value=$(dpkg-deb -f "$deb" "$field")
    [[ $value == $expected ]] || fail "package field $field is '$value', expected $expected"
  done <<EOF
Package|vendolux
Version|$version
Section|utils
Maintainer|?*<*@*>
Depends|$([ "$gui" = 1 ] && echo '*libqt6widgets6*' || echo '*')
Depends|*liblhasa0*
Depends|*libstdc++6*
Description|*customer disks*Kundendisketten*
EOF
}

check_prefix() {
  local prefix=$1
  local file
  local examples=share/doc/vendolux/examples
  local files=(bin/vendolux-cli bin/vendolux-lha libexec/vendolux/vendolux-lha-sfx
               share/doc/vendolux/copyright share/doc/vendolux/changelog.gz
               $examples/demo.vlx $examples/vendoplan.exe $examples/liesmich.txt $examples/auftraege.csv)
  if [ "$gui" = 1 ]; then
    files+=(bin/vendolux share/applications/vendolux.desktop share/mime/packages/vendolux.xml)
    for size in 16 32 48 128 256; do files+=("share/icons/hicolor/${size}x$size/apps/vendolux.png"); done
  fi
  for file in "${files[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  for file in bin/vendolux-cli bin/vendolux-lha libexec/vendolux/vendolux-lha-sfx; do
    [ -x "$prefix/$file" ] || fail "$file is not executable"
  done

  # The release history starts with this version.
  [ -f "$prefix/share/doc/vendolux/changelog.gz" ] &&
    ! zcat "$prefix/share/doc/vendolux/changelog.gz" | head -n 1 | grep -qF "vendolux ($version) " &&
    fail "share/doc/vendolux/changelog.gz does not start with version $version"

  # Manual pages: German, and the same as the fallback for every language; troff without
  # a warning.
  local program page
  local programs=(vendolux-cli vendolux-lha)
  [ "$gui" = 1 ] && programs+=(vendolux)
  for program in "${programs[@]}"; do
    for page in "$prefix/share/man/de/man1/$program.1" "$prefix/share/man/man1/$program.1"; do
      if [ -f "$page.gz" ]; then
        zcat "$page.gz" >"$scratch/page"
      elif [ -f "$page" ]; then
        cp "$page" "$scratch/page"
      else
        fail "${page#"$prefix/"} is not installed"
        continue
      fi
      run groff -k -man -Tutf8 -ww -z "$scratch/page" && [ ! -s "$scratch/err" ] ||
        fail "${page#"$prefix/"} does not format cleanly: $(cat "$scratch/err")"
    done
    # Without a display: the GUI answers these before it needs one.
    DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= run "$prefix/bin/$program" --version &&
      [ "$(cat "$scratch/out")" = "$program $version" ] || fail "$program --version printed '$(cat "$scratch/out")'"
    DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= run "$prefix/bin/$program" --help &&
      head -n 1 "$scratch/out" | grep -q "^Aufruf:" && grep -qE "^(Aufruf:)? +$program " "$scratch/out" || fail "$program --help printed '$(cat "$scratch/out")'"
  done

  # The demo product works from a copy, as the manual page shows: the order list makes
  # three customer disks.
  local work=$scratch/work
  mkdir -p "$work/demo"
  cp "$prefix/$examples"/* "$work/demo/" && chmod u+w "$work/demo"/* && mkdir "$work/demo/versand"
  (cd "$work/demo" && run "$prefix/bin/vendolux-cli" disk demo.vlx --batch auftraege.csv --into versand) &&
    [ "$(find "$work/demo/versand" -name vendoplan.exe | wc -l)" = 3 ] ||
    fail "the installed demo makes no three customer disks: $(cat "$scratch/out" "$scratch/err")"

  # The archiver: add, list, extract.
  mkdir -p "$work/dateien" "$work/entpackt" "$work/selbst"
  printf 'Kundendiskette\r\n' >"$work/dateien/liesmich.txt"
  head -c 20000 /dev/urandom >"$work/dateien/daten.bin"
  seq 1 3000 >"$work/dateien/zahlen.txt"
  (cd "$work/dateien" && run "$prefix/bin/vendolux-lha" a ../kunden.lzh liesmich.txt daten.bin zahlen.txt) ||
    fail "vendolux-lha a: $(cat "$scratch/err")"
  run "$prefix/bin/vendolux-lha" l "$work/kunden.lzh" || fail "vendolux-lha l: $(cat "$scratch/err")"
  grep -q ' 3 Dateien$' "$scratch/out" && grep -q 'liesmich.txt' "$scratch/out" && grep -q 'lh5' "$scratch/out" ||
    fail "vendolux-lha l does not list the three files: $(cat "$scratch/out")"
  run "$prefix/bin/vendolux-lha" e "$work/kunden.lzh" "$work/entpackt/" || fail "vendolux-lha e: $(cat "$scratch/err")"
  diff -r "$work/dateien" "$work/entpackt" >/dev/null || fail "vendolux-lha e does not give back the files"

  # The self-extracting program, made with the extractor of the prefix.
  run "$prefix/bin/vendolux-lha" s "$work/kunden.lzh" || fail "vendolux-lha s: $(cat "$scratch/err")"
  (cd "$work/selbst" && run "$work/kunden.exe") || fail "kunden.exe: $(cat "$scratch/err")"
  diff -r "$work/dateien" "$work/selbst" >/dev/null || fail "kunden.exe does not give back the files"

  # The program: one German line and status 1 without a display (no Qt abort), its help
  # contents and its archiver through the archive list command.
  if [ "$gui" = 1 ]; then
    local display
    for display in "" ":99999"; do
      DISPLAY=$display WAYLAND_DISPLAY= QT_QPA_PLATFORM= run "$prefix/bin/vendolux"
      local status=$?
      [ $status = 1 ] && [ ! -s "$scratch/out" ] && [ "$(wc -l <"$scratch/err")" = 1 ] &&
        grep -q '^vendolux: .*Vendolux ist ein Programm mit Fenster' "$scratch/err" ||
        fail "vendolux without the display '$display' ended with status $status: $(cat "$scratch/err")"
    done
    local title
    title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$source/resources/help/index.html")
    QT_QPA_PLATFORM=offscreen VENDOLUX_INSTALL_CHECK="$work/kunden.lzh" run "$prefix/bin/vendolux" /lha ||
      fail "vendolux: install check ended with status $?: $(cat "$scratch/out")"
    grep -qxF "Hilfe: $title" "$scratch/out" || fail "vendolux shows no help contents '$title': $(cat "$scratch/out")"
    # The console is named after the action and the archive; its first line is the command.
    grep -qF "Konsole: LHA – Inhalt: $work/kunden.lzh" "$scratch/out" &&
      grep -qxF "$prefix/bin/vendolux-lha l $work/kunden.lzh" "$scratch/out" ||
      fail "vendolux does not start the archiver of its prefix: $(cat "$scratch/out")"
    grep -q ' 3 Dateien$' "$scratch/out" && grep -qxF -- '--- LHA beendet, Status 0 ---' "$scratch/out" ||
      fail "vendolux's archiver console does not list the archive: $(cat "$scratch/out")"
  fi
}

case $mode in
  install)
    run "$cmake" --install "$build" --prefix "$scratch/prefix" || fail "cmake --install: $(cat "$scratch/err")"
    check_prefix "$scratch/prefix"
    ;;
  package)
    run "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" ||
      fail "cpack: $(cat "$scratch/out" "$scratch/err")"
    debs=("$scratch/package"/vendolux_"$version"_*.deb)
    if [ ! -f "${debs[0]}" ]; then
      fail "no package vendolux_${version}_*.deb"
    else
      check_package "${debs[0]}"
      dpkg-deb -x "${debs[0]}" "$scratch/root" || fail "dpkg-deb -x"
      check_prefix "$scratch/root/usr"
    fi
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$mode: the installed program works"
