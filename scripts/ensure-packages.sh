# Sourced by ./run and ./test: installs the Debian packages the build needs, only when missing.
# As root it installs them; an ordinary user gets them through sudo where sudo is set up,
# and otherwise is told which command installs them.
# What ./run needs to build the program and its archiver and to start it.
vendolux_run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libxkbcommon-dev qt6-translations-l10n
  fonts-liberation fonts-liberation2
  liblhasa-dev musl-tools libcsv-dev
)
# What the tests need besides (./test installs both).
vendolux_test_packages=(
  googletest libgtest-dev libgmock-dev
  fonts-dejavu-core poppler-utils
  locales
  lhasa
  groff-base dpkg-dev file
  clang-format
)
# What ./test needs beyond them for the configurations CI runs (scripts/ci-configurations.sh):
# clang with its sanitizer and libFuzzer runtimes, llvm-symbolizer for readable reports,
# python3 for the fuzz seeds; clang-tidy for the tidy target.
vendolux_ci_packages=(
  clang libclang-rt-14-dev llvm python3 clang-tidy
)
vendolux_packages=("${vendolux_run_packages[@]}" "${vendolux_test_packages[@]}")

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local install="apt-get install -y --no-install-recommends ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root, then start again:" >&2
      echo "  apt-get update && $install" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  if ! { $sudo apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "Installing the packages failed. As root: apt-get update && $install" >&2
    exit 1
  fi
}
