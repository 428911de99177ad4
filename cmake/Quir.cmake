# Funções comuns de compilação: avisos, sanitizadores, testes, benchmarks e fuzzing.
include(GoogleTest)

set(QUIR_AVISOS -Wall -Wextra -Werror)

if(QUIR_SANITIZADORES)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Com fuzzing, todo o código é instrumentado para a cobertura guiar o libFuzzer
if(QUIR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Aplica os avisos do projeto a um alvo nosso
function(quir_avisos alvo)
  target_compile_options(${alvo} PRIVATE ${QUIR_AVISOS})
endfunction()

# Caminho de inclusão de uma biblioteca do produto: só a pasta dela, como "<pasta>/arquivo.h".
# A pasta aparece num diretório próprio da compilação (um atalho para as fontes), e quem liga a
# biblioteca recebe esse diretório pelo target_link: o que não se liga não se inclui. Serve também
# a uma biblioteca só de cabeçalhos (INTERFACE).
function(quir_cabecalhos alvo)
  file(RELATIVE_PATH pasta ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" unidade ${pasta})
  set(base ${PROJECT_BINARY_DIR}/cabecalhos/${unidade})
  if(NOT IS_SYMLINK ${base}/${pasta})
    get_filename_component(pai ${base}/${pasta} DIRECTORY)
    file(MAKE_DIRECTORY ${pai})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${base}/${pasta} SYMBOLIC)
  endif()
  get_target_property(tipo ${alvo} TYPE)
  if(tipo STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${alvo} INTERFACE ${base})
  else()
    target_include_directories(${alvo} PUBLIC ${base})
  endif()
endfunction()

# Biblioteca de um subsistema: quir_biblioteca(nome FONTES ... DEPENDE ...)
function(quir_biblioteca nome)
  cmake_parse_arguments(A "" "" "FONTES;DEPENDE" ${ARGN})
  add_library(${nome} STATIC ${A_FONTES})
  quir_cabecalhos(${nome})
  target_link_libraries(${nome} PUBLIC ${A_DEPENDE})
  quir_avisos(${nome})
endfunction()

# Com sanitizadores, quem desenha texto com as fontes do sistema (fontconfig) desenrola a pilha
# inteira em cada alocação: a do fontconfig, sem ponteiro de quadro, só assim chega à função do
# Qt que a supressão do LeakSanitizer nomeia (tools/lsan.supp)
function(quir_ambiente_san var fontesDoSistema)
  set(ambiente ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(QUIR_SANITIZADORES AND fontesDoSistema)
    list(APPEND ambiente ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
  set(${var} ${ambiente} PARENT_SCOPE)
endfunction()

# Binário de testes GoogleTest. Na compilação normal ele entra no CTest caso a caso, cada caso num
# processo. Com sanitizadores ele roda inteiro, em FATIAS processos (as fatias do GoogleTest): o que
# um caso deixa para os seguintes (memória, bibliotecas carregadas, conexões) passa pelo ASan e pelo
# LeakSanitizer. FONTES_DO_SISTEMA: testes que desenham texto (janelas), ver quir_ambiente_san.
# SO_POR_CASO: filtro do GoogleTest dos casos que ficam fora da execução inteira e rodam caso a caso
# também com sanitizadores (os que só dirigem outros processos: nada deles fica neste).
function(quir_teste nome)
  cmake_parse_arguments(A "FONTES_DO_SISTEMA" "SO_POR_CASO;FATIAS" "FONTES;DEPENDE" ${ARGN})
  add_executable(${nome} ${A_FONTES})
  target_link_libraries(${nome} PRIVATE ${A_DEPENDE} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${nome} PRIVATE
    QUIR_DADOS_TESTE="${QUIR_DADOS_TESTE}" QUIR_FONTES="${PROJECT_SOURCE_DIR}" QUIR_BINARIOS="${PROJECT_BINARY_DIR}")
  quir_avisos(${nome})
  quir_compilacao_de_teste(${nome})
  quir_ambiente_san(ambiente "${A_FONTES_DO_SISTEMA}")
  set(descoberta DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${ambiente} TIMEOUT 300)
  if(NOT QUIR_SANITIZADORES)
    gtest_discover_tests(${nome} ${descoberta})
    return()
  endif()
  set(filtro)
  if(A_SO_POR_CASO)
    gtest_discover_tests(${nome} TEST_FILTER ${A_SO_POR_CASO} ${descoberta})
    set(filtro --gtest_filter=-${A_SO_POR_CASO})
  endif()
  quir_teste_inteiro(${nome} "${filtro}" "${ambiente}" "${A_FATIAS}")
endfunction()

# O código dos testes compila sem otimização (o do produto, que ele exercita, mantém a da
# compilação), com os cabeçalhos do GoogleTest pré-compilados e em lotes de arquivos (unity build:
# os cabeçalhos lidos uma vez por lote; nomes internos de um arquivo de teste não podem repetir os
# de outro do mesmo binário): é a maior parte do tempo de compilação
function(quir_compilacao_de_teste alvo)
  target_compile_options(${alvo} PRIVATE -O0)
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_precompile_headers(${alvo} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <filesystem>)
endfunction()

# Execução inteira de um binário de testes com sanitizadores, em fatias (uma só quando vazio)
function(quir_teste_inteiro nome filtro ambiente fatias)
  if(NOT fatias OR fatias EQUAL 1)
    add_test(NAME inteiro.${nome} COMMAND ${nome} ${filtro})
    set_tests_properties(inteiro.${nome} PROPERTIES ${ambiente} LABELS inteiro TIMEOUT 1200)
    return()
  endif()
  math(EXPR ultima "${fatias} - 1")
  foreach(i RANGE ${ultima})
    add_test(NAME inteiro.${nome}.${i} COMMAND ${nome} ${filtro})
    set_tests_properties(inteiro.${nome}.${i} PROPERTIES ${ambiente} LABELS inteiro TIMEOUT 1200)
    set_property(TEST inteiro.${nome}.${i} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${fatias} GTEST_SHARD_INDEX=${i})
  endforeach()
endfunction()

# Benchmark (Google Benchmark): fica fora do CTest e roda à mão, de build/bench/
function(quir_bench nome)
  cmake_parse_arguments(A "" "" "FONTES;DEPENDE" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${nome} ${A_FONTES})
  target_link_libraries(${nome} PRIVATE ${A_DEPENDE} benchmark::benchmark benchmark::benchmark_main)
  quir_avisos(${nome})
endfunction()

# Alvo libFuzzer, executado por tempo limitado no CTest; FONTES_DO_SISTEMA como em quir_teste;
# TAMANHO_MAXIMO limita as entradas (senão vale a maior semente); DICIONARIO é um arquivo .dict do
# libFuzzer (as tags de um formato, que a mutação sozinha levaria muito a montar)
function(quir_fuzz nome)
  cmake_parse_arguments(A "FONTES_DO_SISTEMA" "TAMANHO_MAXIMO;DICIONARIO" "FONTES;DEPENDE;SEMENTES" ${ARGN})
  add_executable(${nome} ${A_FONTES})
  target_link_libraries(${nome} PRIVATE ${A_DEPENDE})
  target_compile_options(${nome} PRIVATE -fsanitize=fuzzer)
  target_link_options(${nome} PRIVATE -fsanitize=fuzzer)
  quir_avisos(${nome})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus-${nome})
  file(MAKE_DIRECTORY ${corpus})
  set(limite)
  if(A_TAMANHO_MAXIMO)
    list(APPEND limite -max_len=${A_TAMANHO_MAXIMO})
  endif()
  if(A_DICIONARIO)
    list(APPEND limite -dict=${A_DICIONARIO})
  endif()
  add_test(NAME fuzz.${nome}
    COMMAND ${nome} -max_total_time=${QUIR_FUZZ_SEGUNDOS} -rss_limit_mb=2048 ${limite} -print_final_stats=1 ${corpus}
            ${A_SEMENTES})
  quir_ambiente_san(ambiente "${A_FONTES_DO_SISTEMA}")
  set_tests_properties(fuzz.${nome} PROPERTIES ${ambiente} LABELS fuzz TIMEOUT 600)
endfunction()

# Inclui cada subpasta que tenha CMakeLists.txt
function(quir_subpastas pai)
  file(GLOB filhos LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${pai}/*)
  foreach(filho IN LISTS filhos)
    if(EXISTS ${filho}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${filho})
      add_subdirectory(${filho} ${PROJECT_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()
