#!/usr/bin/env bash
# Cria o banco de demonstração do PDV (Firebird embutido, sem servidor) no caminho dado.
# Uso: tools/criar-banco-demo.sh [caminho]   (padrão: demo/C/Quir/Pdv/Bd/PDV.FDB)
set -euo pipefail
cd "$(dirname "$0")/.."
DESTINO=${1:-demo/C/Quir/Pdv/Bd/PDV.FDB}
if [ ! -x build/db/criar_banco_demo ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target criar_banco_demo
fi
build/db/criar_banco_demo "$DESTINO"
