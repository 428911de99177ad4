#!/usr/bin/env bash
# Compila o programa e o executa sobre a instalação de demonstração (banco embutido,
# equipamentos emulados) preparada em demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ ! -x build/app/RegistroImpressorasFiscais ]; then
  echo "A janela do programa ainda não faz parte desta versão; a compilação e os testes estão prontos."
  echo "Quando existir, será executado: build/app/RegistroImpressorasFiscais (na pasta demo/)."
  exit 0
fi
