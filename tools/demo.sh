#!/usr/bin/env bash
# Compila o programa e o executa sobre a instalação de demonstração (banco embutido,
# equipamentos emulados) preparada em demo/. Pode ser rodado de novo: o banco, o "PDV.INI" e o
# estado dos equipamentos emulados são mantidos; o programa e as bibliotecas são atualizados.
# Uso: tools/demo.sh [--preparar]   (--preparar: só prepara, não abre a janela)
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target RegistroImpressorasFiscais registro-impressoras-fiscais-cli \
  imprimir-extrato criar_banco_demo emuladores_ecf sat_emulador emulador_impressora

tools/preparar-demo.sh "$RAIZ/demo" build/app/RegistroImpressorasFiscais build/emuladores/ecf \
  build/emuladores/sat/libbemasat.so build/db/criar_banco_demo "$RAIZ/build/emuladores/impressora/emulador_impressora" \
  build/app/cli/registro-impressoras-fiscais-cli
[ "${1:-}" = "--preparar" ] && exit 0

PROGRAMA=$RAIZ/demo/C/Quir/Pdv/RegistroImpressorasFiscais
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Não há tela gráfica (DISPLAY vazio). Para abrir a janela numa tela virtual:"
  echo "  xvfb-run -a -s '-screen 0 1024x768x24' demo/C/Quir/Pdv/RegistroImpressorasFiscais"
  echo "(ou rode este script numa sessão gráfica, ou com 'ssh -X'); feche a impressora emulada depois com"
  echo "  tools/preparar-demo.sh --parar demo"
  exit 0
fi
# Fechado o programa, a impressora ESC/POS emulada que a demonstração iniciou é parada
trap 'tools/preparar-demo.sh --parar "$RAIZ/demo"' EXIT
"$PROGRAMA"
