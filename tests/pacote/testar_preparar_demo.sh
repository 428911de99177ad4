#!/usr/bin/env bash
# preparar-demo.sh mostra a credencial do dia com o prefixo configurado no Instalacao.ini da
# demonstração, e uma nova preparação mantém as seções que o técnico acrescentou.
# Uso: testar_preparar_demo.sh PREPARAR_DEMO
set -euo pipefail
PREPARAR=$1
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

mkdir -p "$TMP/ecf"
for b in BEMAFI32 DarumaFramework Elgin CONVECF InterfaceEpson sign_bema; do : >"$TMP/ecf/lib$b.so"; done
: >"$TMP/sat.so"
printf '#!/bin/sh\n' >"$TMP/programa"
export QUIR_SEM_IMPRESSORA=1   # sem impressora emulada (nenhuma porta fixa aberta no teste)
INI=$TMP/demo/C/Quir/Pdv/Instalacao.ini

preparar() { "$PREPARAR" "$TMP/demo" "$TMP/programa" "$TMP/ecf" "$TMP/sat.so" true true; }
falhar() { echo "FALHOU: $*" >&2; exit 1; }
soma() { echo $(( $(date +%-d) + $(date +%-m) + $(date +%Y) )); }

saida=$(preparar)
grep -q "Credencial de suporte de hoje: QRB$(soma)\$" <<<"$saida" || falhar "prefixo padrão: $saida"

printf '[suporte]\r\nprefixocredencial = XYZ\r\n\r\n[Banco]\r\nUsuarioValidacao=OUTRO\r\n' >>"$INI"
saida=$(preparar)
grep -q "Credencial de suporte de hoje: XYZ$(soma)\$" <<<"$saida" || falhar "prefixo configurado: $saida"
grep -q '^prefixocredencial = XYZ' "$INI" || falhar "seção [Suporte] perdida"
grep -q '^UsuarioValidacao=OUTRO' "$INI" || falhar "seção [Banco] perdida"
[ "$(grep -c '^\[Unidades\]' "$INI")" = 1 ] || falhar "seção [Unidades] repetida"
echo "ok"
