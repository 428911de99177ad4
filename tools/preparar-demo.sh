#!/usr/bin/env bash
# Prepara uma instalação de demonstração (banco embutido, equipamentos emulados) numa pasta.
# Usado por tools/demo.sh (árvore de compilação) e pelo lançador instalado pelo pacote.
# Pode ser rodado de novo: o banco, o "PDV.INI" e o estado dos equipamentos emulados são
# mantidos; o programa e as bibliotecas são atualizados.
# Uso: preparar-demo.sh DEMO PROGRAMA PASTA_EMULADORES_ECF BIBLIOTECA_SAT CRIAR_BANCO EMULADOR_IMPRESSORA [LINHA_DE_COMANDO]
#      preparar-demo.sh --parar DEMO   (para a impressora ESC/POS emulada que a demonstração iniciou)
set -euo pipefail

# A impressora ESC/POS emulada da demonstração, pelo arquivo com o número do processo
impressora_ativa() {
  [ -f "$1/impressora.pid" ] || return 1
  local pid
  pid=$(cat "$1/impressora.pid")
  [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q emulador_impressora
}

if [ "${1:-}" = "--parar" ]; then
  [ $# -eq 2 ] || { echo "uso: $0 --parar DEMO" >&2; exit 2; }
  DEMO=$(realpath -m "$2")
  if impressora_ativa "$DEMO"; then
    kill "$(cat "$DEMO/impressora.pid")" 2>/dev/null || true
  fi
  rm -f "$DEMO/impressora.pid"
  exit 0
fi

if [ $# -lt 6 ] || [ $# -gt 7 ]; then
  echo "uso: $0 DEMO PROGRAMA PASTA_EMULADORES_ECF BIBLIOTECA_SAT CRIAR_BANCO EMULADOR_IMPRESSORA [LINHA_DE_COMANDO]" >&2
  exit 2
fi
DEMO=$(realpath -m "$1")
ORIGEM_PROGRAMA=$2
ORIGEM_ECF=$3
ORIGEM_SAT=$4
CRIAR_BANCO=$5
EMULADOR_IMPRESSORA=$6
ORIGEM_LINHA_DE_COMANDO=${7:-}

UNIDADE_C=$DEMO/C
PROGRAMA=$UNIDADE_C/Quir/Pdv            # C:\Quir\Pdv: pasta do programa e das bibliotecas
PORTA_IMPRESSORA=${QUIR_PORTA_IMPRESSORA:-19100}   # impressora ESC/POS emulada em 127.0.0.1
mkdir -p "$PROGRAMA/Bd"

# O executável é copiado: a pasta do programa (Instalacao.ini, PDV.INI) é a do arquivo em uso;
# a linha de comando também, para ler a mesma pasta e as mesmas impressoras emuladas
install -m 755 "$ORIGEM_PROGRAMA" "$PROGRAMA/RegistroImpressorasFiscais"
if [ -n "$ORIGEM_LINHA_DE_COMANDO" ]; then
  install -m 755 "$ORIGEM_LINHA_DE_COMANDO" "$PROGRAMA/registro-impressoras-fiscais-cli"
fi

# Bibliotecas emuladas nos caminhos da seção [Bibliotecas] (X.dll é procurada como libX.so)
for biblioteca in BEMAFI32 DarumaFramework Elgin CONVECF InterfaceEpson sign_bema; do
  install -m 755 "$ORIGEM_ECF/lib$biblioteca.so" "$PROGRAMA/"
done
# SAT: C:\Quir\Pdv\bemasat.dll (Bematech) e C:\Quir\Pdv\dllsat.dll (Daruma); o estado fica
# em sat-emulador/ ao lado
install -m 755 "$ORIGEM_SAT" "$PROGRAMA/libbemasat.so"
install -m 755 "$ORIGEM_SAT" "$PROGRAMA/libdllsat.so"

# Instalação: a unidade C é a pasta DEMO/C e as bibliotecas são as emuladas (essas duas seções
# são refeitas sempre, seguem a pasta da demonstração); as outras seções que o técnico
# acrescentou (ex.: [Suporte] PrefixoCredencial) são mantidas
INSTALACAO=$PROGRAMA/Instalacao.ini
OUTRAS_SECOES=$(awk '
  BEGIN { RS = "\r?\n" }
  /^\[/ { s = toupper($0); manter = (s != "[UNIDADES]" && s != "[BIBLIOTECAS]") }
  manter { print }' "$INSTALACAO" 2>/dev/null || true)
cat >"$INSTALACAO" <<EOF
[Unidades]
C=$UNIDADE_C

[Bibliotecas]
Bematech=C:\\Quir\\Pdv\\BEMAFI32.DLL
Daruma=C:\\Quir\\Pdv\\DarumaFramework.dll
Elgin=C:\\Quir\\Pdv\\Elgin.DLL
Sweda=C:\\Quir\\Pdv\\CONVECF.dll
Epson=C:\\Quir\\Pdv\\InterfaceEpson.dll
Chaves=C:\\Quir\\Pdv\\sign_bema.dll
EOF
if [ -n "$OUTRAS_SECOES" ]; then printf '\n%s\n' "$OUTRAS_SECOES" >>"$INSTALACAO"; fi
sed -i 's/\r*$/\r/' "$INSTALACAO"

# Banco de demonstração embutido, criado uma vez
if [ ! -f "$PROGRAMA/Bd/PDV.FDB" ]; then
  "$CRIAR_BANCO" "$PROGRAMA/Bd/PDV.FDB"
fi

# Impressora fiscal emulada com o CNPJ do estabelecimento "01" da empresa 1, criada uma vez
if [ ! -f "$PROGRAMA/EmuladorECF.ini" ]; then
  printf '[Impressora]\r\nCNPJ=12345678000195\r\nInscricaoEstadual=0620012340081\r\nUF=MG\r\nAliquotas=T0700,T1200,T2500,T1800\r\n' \
    >"$PROGRAMA/EmuladorECF.ini"
fi

# Impressora ESC/POS emulada em segundo plano; a que ficou de outra execução continua.
# QUIR_SEM_IMPRESSORA=1 não a inicia (o extrato vai para um arquivo).
# Quem abre a demonstração a para ao fechar o programa (preparar-demo.sh --parar DEMO).
PID_IMPRESSORA=$DEMO/impressora.pid
PORTA="TCP:127.0.0.1:$PORTA_IMPRESSORA"
if [ "${QUIR_SEM_IMPRESSORA:-0}" = 1 ]; then
  PORTA='C:\Quir\Pdv\impressora.txt'
elif ! impressora_ativa "$DEMO"; then
  nohup "$EMULADOR_IMPRESSORA" --tcp "$PORTA_IMPRESSORA" \
    --saida "$DEMO/impressora-recebido.bin" >"$DEMO/impressora.log" 2>&1 &
  echo $! >"$PID_IMPRESSORA"
  sleep 1
  if ! impressora_ativa "$DEMO"; then
    rm -f "$PID_IMPRESSORA"
    PORTA='C:\Quir\Pdv\impressora.txt'
    echo "A impressora emulada não subiu na porta $PORTA_IMPRESSORA (veja $DEMO/impressora.log);"
    echo "o extrato vai para o arquivo $PROGRAMA/impressora.txt."
  fi
fi

# "PDV.INI" da demonstração, criado uma vez (o programa grava nele ao fechar); a porta da
# impressora é acertada a cada execução
PDV_INI=$PROGRAMA/PDV.INI
if [ ! -f "$PDV_INI" ]; then
  {
    printf '[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\r\n\r\n'
    printf '[CONFIGURA\xC7\xD5ES]\r\nFabricante ECF=BE\r\n\r\n'
    printf '[SAT]\r\nModelo=2\r\nNomeDLL=C:\\Quir\\Pdv\\bemasat.dll\r\nAmbiente=2\r\nNumeroCaixa=1\r\n\r\n'
    printf '[PosPrinter]\r\nModelo=1\r\nPorta=%s\r\n' "$PORTA"
  } >"$PDV_INI"
else
  awk -v porta="$PORTA" '
    BEGIN { RS = "\r?\n"; ORS = "\r\n" }
    /^\[/ { secao = toupper($0) }
    secao == "[POSPRINTER]" && toupper($0) ~ /^PORTA=/ { print "Porta=" porta; next }
    { print }' "$PDV_INI" >"$PDV_INI.novo" && mv "$PDV_INI.novo" "$PDV_INI"
fi

echo "Instalação de demonstração pronta em $DEMO (programa em $PROGRAMA)."
if [ "$PORTA" = "TCP:127.0.0.1:$PORTA_IMPRESSORA" ]; then
  echo "Impressora ESC/POS: porta $PORTA; o que ela recebe fica em $DEMO/impressora-recebido.bin."
else
  echo "Impressora ESC/POS: o extrato vai para o arquivo $PROGRAMA/impressora.txt."
fi
# Prefixo da credencial: o de [Suporte] PrefixoCredencial (nomes sem diferença de caixa), ou o de fábrica
PREFIXO=$(awk -F= '
  BEGIN { RS = "\r?\n" }
  /^\[/ { suporte = (toupper($0) == "[SUPORTE]") }
  function aparar(t) { gsub(/^[ \t]+|[ \t]+$/, "", t); return t }
  suporte && toupper(aparar($1)) == "PREFIXOCREDENCIAL" { v = $0; sub(/^[^=]*=/, "", v); p = aparar(v) }
  END { print p }' "$INSTALACAO")
echo "Credencial de suporte de hoje: ${PREFIXO:-QRB}$(( $(date +%-d) + $(date +%-m) + $(date +%Y) ))"
