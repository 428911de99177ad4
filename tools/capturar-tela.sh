#!/usr/bin/env bash
# Abre a janela sob Xvfb em cada modo e em cada página (e a janela de credencial) e salva as
# imagens em docs/ (as do manual do técnico); faz também a venda de teste no SAT emulado e salva
# o extrato dela e o diálogo "Visualizar Extrato".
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
captura credencial docs/credencial.png
# arquivo, modo e página (vazia: a que abre primeiro)
while read -r arquivo modo pagina; do
  captura "$modo" "docs/$arquivo" $pagina
done <<'LISTA'
janela-ecf.png 1
ecf-aliquotas.png 1 ts_Aliquotas
ecf-chaves.png 1 ts_Chaves
janela-sat.png 2
sat-emitente.png 2 tsDadosEmit
sat-swhouse.png 2 tsDadosSwHouse
sat-impressao.png 2 tsImpressao
sat-testar-venda.png 2 tsTestarVenda
sat-logs.png 2 tsLogs
sat-rede.png 2 tsRede
LISTA
captura extrato docs/extrato-venda-teste.png docs/visualizar-extrato.png
echo "Imagens em docs/: $(cd docs && ls *.png | tr '\n' ' ')"
