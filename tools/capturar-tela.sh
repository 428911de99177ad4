#!/usr/bin/env bash
# Abre a janela sob Xvfb em cada modo (e a janela de credencial) e salva as imagens em docs/;
# faz também a venda de teste no SAT emulado e salva o extrato dela e o diálogo "Visualizar Extrato".
# Uso: tools/capturar-tela.sh [pasta-de-compilação]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2 --target capturar_janela
mkdir -p docs
captura() {
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$BUILD/tests/app/capturar_janela" "$@"
}
captura 1 docs/janela-ecf.png
captura 2 docs/janela-sat.png
captura credencial docs/credencial.png
captura extrato docs/extrato-venda-teste.png docs/visualizar-extrato.png
echo "Imagens em docs/: janela-ecf.png, janela-sat.png, credencial.png, extrato-venda-teste.png, visualizar-extrato.png"
