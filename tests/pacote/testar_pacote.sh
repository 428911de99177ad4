#!/usr/bin/env bash
# Gera o pacote .deb da compilação, extrai numa raiz temporária (dpkg -x), confere conteúdo e
# dependências e abre o programa instalado (direto do prefixo e na demonstração preparada pelo
# lançador) sem tela até a pergunta do modo, que a sonda cancela.
# Uso: testar_pacote.sh PASTA_DE_COMPILACAO SONDA.so
set -euo pipefail
export LC_ALL=C.UTF-8   # as saídas conferidas abaixo são as de um terminal UTF-8
BUILD=$(realpath "$1")
SONDA=$(realpath "$2")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
PREFIXO=$TMP/raiz/opt/registro-impressoras-fiscais

falha() { echo "FALHA: $*" >&2; exit 1; }

timeout 600 cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$TMP/pacote" >"$TMP/cpack.log" 2>&1 ||
  { cat "$TMP/cpack.log"; falha "cpack não gerou o pacote"; }
DEB=$(ls "$TMP"/pacote/registro-impressoras-fiscais_*.deb)

# Dependências de execução: as achadas nas bibliotecas e as carregadas em tempo de execução
DEPENDE=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDE"
for pacote in libqt6widgets6 libqt6sql6 libqt6sql6-ibase libqt6serialport6 libqt6network6 libfbclient2 \
  firebird3.0-server-core qt6-qpa-plugins libcups2 libssl3 libc6; do
  grep -Eq "(^|, )$pacote( |,|$)" <<<"$DEPENDE" || falha "dependência $pacote ausente"
done

dpkg -x "$DEB" "$TMP/raiz"
for arquivo in bin/RegistroImpressorasFiscais bin/registro-impressoras-fiscais-cli bin/registro-impressoras-fiscais-demo \
  bin/criar_banco_demo bin/emulador_impressora bin/imprimir-extrato share/preparar-demo.sh share/doc/manual.md \
  lib/emuladores/libBEMAFI32.so lib/emuladores/libDarumaFramework.so lib/emuladores/libElgin.so \
  lib/emuladores/libCONVECF.so lib/emuladores/libInterfaceEpson.so lib/emuladores/libsign_bema.so \
  lib/emuladores/libbemasat.so; do
  [ -f "$PREFIXO/$arquivo" ] || falha "$arquivo não está no pacote"
done
for arquivo in usr/share/applications/registro-impressoras-fiscais.desktop \
  usr/share/icons/hicolor/scalable/apps/registro-impressoras-fiscais.svg; do
  [ -f "$TMP/raiz/$arquivo" ] || falha "$arquivo não está no pacote"
done
for atalho in registro-impressoras-fiscais-demo registro-impressoras-fiscais-cli; do
  [ "$(readlink "$TMP/raiz/usr/bin/$atalho")" = /opt/registro-impressoras-fiscais/bin/$atalho ] ||
    falha "atalho $atalho em /usr/bin errado"
done
# A linha de comando não liga o Qt Widgets e explica um código sem estação
! ldd "$PREFIXO/bin/registro-impressoras-fiscais-cli" | grep -q libQt6Widgets ||
  falha "a linha de comando liga o Qt Widgets"
"$PREFIXO/bin/registro-impressoras-fiscais-cli" --help >"$TMP/ajuda.txt" &&
  grep -q '^Uso: registro-impressoras-fiscais-cli' "$TMP/ajuda.txt" || falha "a linha de comando não mostra a ajuda"
"$PREFIXO/bin/registro-impressoras-fiscais-cli" explicar 06004 >"$TMP/explicar.txt" &&
  grep -q 'Vinculação do AC não confere' "$TMP/explicar.txt" || falha "a linha de comando não explica o código 06004"

# Nenhum binário instalado depende da pasta de compilação nem de biblioteca que falte
for elf in "$PREFIXO"/bin/* "$PREFIXO"/lib/emuladores/*.so; do
  readelf -h "$elf" >/dev/null 2>&1 || continue
  ! ldd "$elf" | grep -q 'not found' || falha "$elf: biblioteca não encontrada"
  ! readelf -d "$elf" | grep -Fq "$BUILD" || falha "$elf: aponta para a pasta de compilação"
done

# Abre o programa sem tela, com a sonda, e confere a pergunta do modo e o fim normal
abrir_ate_pergunta() {
  local saida=$TMP/saida.txt codigo=0
  QT_QPA_PLATFORM=offscreen LD_PRELOAD=$SONDA timeout 120 "$1" >"$saida" 2>"$TMP/erros.txt" || codigo=$?
  cat "$saida" "$TMP/erros.txt"
  [ "$codigo" = 0 ] || falha "$1 terminou com o código $codigo"
  grep -Fqx 'PERGUNTA|Cadastrar Impressora Fiscal/SAT|1 – Impressora Fiscal\n2 – SAT\n' "$saida" ||
    falha "$1 não mostrou a pergunta do modo"
}
abrir_ate_pergunta "$PREFIXO/bin/RegistroImpressorasFiscais"

# Demonstração do usuário preparada pelo lançador instalado, com as bibliotecas do prefixo
export HOME=$TMP/casa
unset XDG_DATA_HOME
QUIR_SEM_IMPRESSORA=1 timeout 300 "$PREFIXO/bin/registro-impressoras-fiscais-demo" --preparar
PDV=$HOME/.local/share/registro-impressoras-fiscais/demo/C/Quir/Pdv
for arquivo in RegistroImpressorasFiscais registro-impressoras-fiscais-cli Instalacao.ini PDV.INI Bd/PDV.FDB \
  libbemasat.so libBEMAFI32.so; do
  [ -f "$PDV/$arquivo" ] || falha "a demonstração não tem $arquivo"
done
abrir_ate_pergunta "$PDV/RegistroImpressorasFiscais"

# A linha de comando da demonstração (a pasta do PDV é a dela) e a instalada, com --pasta: o SAT
# e a impressora fiscal emulados respondem e o banco é lido
for CLI in "$PDV/registro-impressoras-fiscais-cli" "$PREFIXO/bin/registro-impressoras-fiscais-cli --pasta $PDV"; do
  $CLI --prazo 120 --json sat status >"$TMP/status.json" ||
    { cat "$TMP/status.json"; falha "$CLI sat status na demonstração falhou"; }
  grep -q '"codigoDeRetorno": "10000"' "$TMP/status.json" || falha "$CLI sat status não devolveu 10000"
  $CLI --prazo 120 --json registros >"$TMP/registros.json" ||
    { cat "$TMP/registros.json"; falha "$CLI registros na demonstração falhou"; }
done
"$PDV/registro-impressoras-fiscais-cli" --prazo 120 --json ecf ler >"$TMP/ecf.json" ||
  { cat "$TMP/ecf.json"; falha "ecf ler na demonstração falhou"; }
# A linha de comando instalada lê a impressora fiscal emulada da demonstração (a das alíquotas),
# e nada vai para a pasta do programa instalado
"$PREFIXO/bin/registro-impressoras-fiscais-cli" --pasta "$PDV" --prazo 120 --json ecf ler >"$TMP/ecf-instalada.json" ||
  { cat "$TMP/ecf-instalada.json"; falha "ecf ler da linha de comando instalada falhou"; }
grep -A3 '"aliquotasImpressora"' "$TMP/ecf-instalada.json" | grep -q '"indice"' ||
  { cat "$TMP/ecf-instalada.json"; falha "a linha de comando instalada leu outra impressora fiscal emulada"; }
[ ! -e "$PREFIXO/bin/EmuladorECF.ini" ] || falha "a impressora emulada gravou o estado na pasta do programa instalado"
echo "Pacote $(basename "$DEB") conferido."
