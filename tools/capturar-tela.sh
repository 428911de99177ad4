#!/usr/bin/env bash
# Abre a janela numa tela X virtual com gerenciador de janelas (Xvfb + openbox, como num caixa
# com sessão X mínima) em cada modo e em cada página, com a pergunta do modo e a credencial, e
# salva em docs/ o que está na tela (as imagens do manual do técnico); faz também a venda de
# teste no SAT emulado e salva o extrato dela e o diálogo "Visualizar Extrato".
# As imagens são lidas da tela X (janela raiz), não desenhadas pelo Qt fora da tela.
# Uso: tools/capturar-tela.sh [pasta-de-compilação]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
for programa in Xvfb openbox xwininfo; do
  command -v "$programa" >/dev/null || { echo "Falta $programa: rode tools/instalar-dependencias.sh" >&2; exit 1; }
done
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2 --target capturar_janela
mkdir -p docs

# Tela livre (ou a de QUIR_TELA_X, reservada para quem roda), com o gerenciador de janelas; só os
# processos iniciados aqui são parados
TELA=""
for n in ${QUIR_TELA_X:-$(seq 90 140)}; do
  [ -e "/tmp/.X$n-lock" ] || { TELA=":$n"; break; }
done
[ -n "$TELA" ] || { echo "Nenhuma tela X livre (${QUIR_TELA_X:-entre :90 e :140})" >&2; exit 1; }
Xvfb "$TELA" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
WM=""
trap 'kill $WM $XVFB 2>/dev/null || true' EXIT
for _ in $(seq 50); do xwininfo -root -display "$TELA" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$TELA openbox >/dev/null 2>&1 &
WM=$!
sleep 1

captura() {
  DISPLAY=$TELA QT_QPA_PLATFORM=xcb timeout 60 "$BUILD/tests/app/capturar_janela" "$@"
}
captura modo docs/modo.png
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
captura verificar docs/sat-verificar-estacao.png
captura extrato docs/extrato-venda-teste.png docs/visualizar-extrato.png
echo "Imagens em docs/: $(cd docs && ls *.png | tr '\n' ' ')"
