# Installs the Debian packages the build, the tests and the X window need.
# Sourced by run.sh and test.sh; quick when everything is present.
WD_PACKAGES=(cmake g++ clang lld make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libssl-dev libxml2-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libpng-dev libx11-dev xvfb xdotool x11-apps x11-utils openbox libclang-rt-14-dev clang-format)

wd_install_deps() {
  local missing=()
  for p in "${WD_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
