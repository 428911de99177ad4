#!/usr/bin/env bash
# Instala (apt-get) tudo de que o projeto precisa num Debian 12. Pode ser repetido.
set -euo pipefail

PACOTES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-serialport-dev libgl-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libcups2-dev libsimpleini-dev libpugixml-dev libssl-dev libarchive-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libzint-dev libqrencode-dev libzbar-dev zbar-tools
  xvfb xauth fonts-dejavu-core openbox x11-utils xmlsec1 xdotool imagemagick qt6-translations-l10n
)

faltando=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done
if [ ${#faltando[@]} -eq 0 ]; then
  echo "Dependências já instaladas."
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Instalando: ${faltando[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${faltando[@]}"
