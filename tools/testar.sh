#!/usr/bin/env bash
# Compila e roda todos os testes: primeiro a compilação normal (gcc), depois tudo de novo
# com AddressSanitizer e UndefinedBehaviorSanitizer (clang), incluindo os alvos de fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$(pwd)
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"

CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DQUIR_SANITIZADORES=ON -DQUIR_FUZZ=ON -DQUIR_BENCH=OFF
cmake --build build-san -j"$JOBS"
# intercept_tls_get_addr=0: o LeakSanitizer do clang 14 lê blocos de TLS dinâmico já liberados
# (bibliotecas carregadas e descarregadas pelos testes de janela) e cai ao varrer a memória no fim
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# print_suppressions=1: cada execução lista no fim o que cada supressão escondeu
export LSAN_OPTIONS="suppressions=$RAIZ/tools/lsan.supp:print_suppressions=1"
ctest --test-dir build-san --output-on-failure -j"$JOBS"
