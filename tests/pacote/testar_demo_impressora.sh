#!/usr/bin/env bash
# O lançador da demonstração para, ao fechar o programa, a impressora ESC/POS emulada que iniciou:
# uma segunda demonstração acha a porta livre.
# Uso: testar_demo_impressora.sh LANCADOR PREPARAR_DEMO EMULADOR_IMPRESSORA
set -euo pipefail
LANCADOR=$(realpath "$1")
PREPARAR=$(realpath "$2")
EMULADOR=$(realpath "$3")
TMP=$(mktemp -d)
trap 'pkill -F "$TMP/demo/impressora.pid" 2>/dev/null || true; rm -rf "$TMP"' EXIT
falhar() { echo "FALHOU: $*" >&2; exit 1; }

# Prefixo como o do pacote; o "programa" só confere que a impressora está no ar e guarda o processo dela
PREFIXO=$TMP/opt
mkdir -p "$PREFIXO/bin" "$PREFIXO/share" "$PREFIXO/lib/emuladores"
for b in BEMAFI32 DarumaFramework Elgin CONVECF InterfaceEpson sign_bema bemasat; do
  : >"$PREFIXO/lib/emuladores/lib$b.so"
done
install -m 755 "$LANCADOR" "$PREFIXO/bin/registro-impressoras-fiscais-demo"
install -m 755 "$PREPARAR" "$PREFIXO/share/preparar-demo.sh"
ln -s "$EMULADOR" "$PREFIXO/bin/emulador_impressora"
printf '#!/bin/sh\n' >"$PREFIXO/bin/criar_banco_demo"
printf '#!/bin/sh\n' >"$PREFIXO/bin/registro-impressoras-fiscais-cli"
cat >"$PREFIXO/bin/RegistroImpressorasFiscais" <<'FIM'
#!/bin/sh
PASTA=$(dirname "$(dirname "$(dirname "$(dirname "$(readlink -f "$0")")")")")
pid=$(cat "$PASTA/impressora.pid") && kill -0 "$pid" && echo "$pid" >"$PASTA/impressora-usada.pid"
FIM
chmod 755 "$PREFIXO"/bin/*

# Porta livre só deste teste
export QUIR_PORTA_IMPRESSORA=$(( 20000 + RANDOM % 20000 ))
for vez in 1 2; do
  "$PREFIXO/bin/registro-impressoras-fiscais-demo" "$TMP/demo" >"$TMP/saida.txt" 2>&1 ||
    { cat "$TMP/saida.txt"; falhar "a demonstração $vez falhou"; }
  grep -q "porta TCP:127.0.0.1:$QUIR_PORTA_IMPRESSORA" "$TMP/saida.txt" ||
    { cat "$TMP/saida.txt"; falhar "a demonstração $vez não subiu a impressora emulada"; }
  pid=$(cat "$TMP/demo/impressora-usada.pid") || falhar "o programa da demonstração $vez não achou a impressora"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$pid" 2>/dev/null || falhar "a impressora emulada $pid continuou no ar depois da demonstração $vez"
  [ ! -e "$TMP/demo/impressora.pid" ] || falhar "sobrou o arquivo do processo da impressora"
done
echo "ok"
