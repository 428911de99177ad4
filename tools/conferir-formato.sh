#!/usr/bin/env bash
# Confere o estilo do código (.clang-format): lista cada arquivo que o clang-format mudaria e sai
# com erro; para consertar, `clang-format -i` nos arquivos listados.
# Uso: tools/conferir-formato.sh [caminho do clang-format]
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${1:-clang-format}
command -v "$CLANG_FORMAT" >/dev/null || { echo "clang-format não encontrado: $CLANG_FORMAT" >&2; exit 1; }
mapfile -t arquivos < <(find app bench cfe comum db ecf emuladores fuzz printing sat tests \
  \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
# uma chamada só (falha se o clang-format falhar); cada diferença sai como
# "arquivo:linha:coluna: warning: ..."
saida=$("$CLANG_FORMAT" --dry-run "${arquivos[@]}" 2>&1)
mapfile -t fora < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' <<<"$saida" | sort -u)
if [ ${#fora[@]} -gt 0 ]; then
  echo "Fora do estilo do .clang-format (${#fora[@]} de ${#arquivos[@]}); conserte com clang-format -i:"
  printf '  %s\n' "${fora[@]}"
  exit 1
fi
echo "${#arquivos[@]} arquivos no estilo do .clang-format."
