# Pacote Debian (CPack): programa, emuladores e demonstração sob um prefixo só, entrada de
# área de trabalho e ícone. Gere com: cpack --config build/CPackConfig.cmake -G DEB
set(QUIR_PREFIXO opt/registro-impressoras-fiscais)
set(QUIR_PACOTE_DIR ${PROJECT_SOURCE_DIR}/tools/pacote)

install(TARGETS RegistroImpressorasFiscais registro-impressoras-fiscais-cli criar_banco_demo emulador_impressora
  imprimir-extrato RUNTIME DESTINATION ${QUIR_PREFIXO}/bin)
install(TARGETS BEMAFI32 DarumaFramework Elgin CONVECF InterfaceEpson sign_bema sat_emulador
  LIBRARY DESTINATION ${QUIR_PREFIXO}/lib/emuladores)
install(PROGRAMS ${QUIR_PACOTE_DIR}/registro-impressoras-fiscais-demo DESTINATION ${QUIR_PREFIXO}/bin)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/preparar-demo.sh DESTINATION ${QUIR_PREFIXO}/share)
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md DESTINATION ${QUIR_PREFIXO}/share/doc)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${QUIR_PREFIXO}/share/doc FILES_MATCHING PATTERN "*.png")
install(FILES ${QUIR_PACOTE_DIR}/registro-impressoras-fiscais.desktop DESTINATION usr/share/applications)
install(FILES ${QUIR_PACOTE_DIR}/registro-impressoras-fiscais.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

# Atalhos no PATH para o lançador da demonstração e para a linha de comando
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/pacote)
foreach(atalho registro-impressoras-fiscais-demo registro-impressoras-fiscais-cli)
  file(CREATE_LINK /${QUIR_PREFIXO}/bin/${atalho} ${PROJECT_BINARY_DIR}/pacote/${atalho} SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/pacote/${atalho} DESTINATION usr/bin)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME registro-impressoras-fiscais)
set(CPACK_PACKAGE_VENDOR "Quiribel Softwares Ltda")
set(CPACK_PACKAGE_CONTACT "Suporte Quiribel <suporte@quiribel.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Registro das Impressoras Fiscais (ECF e SAT-CF-e) no banco do PDV")
set(CPACK_PACKAGE_DESCRIPTION "Utilitário do técnico: registra a impressora fiscal ou o SAT-CF-e da estação \
no banco Firebird do PDV, configura o equipamento e prova que funciona. Acompanha emuladores de \
ECF, SAT e impressora ESC/POS e uma instalação de demonstração para treino.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Carregados em tempo de execução (fora do alcance do dpkg-shlibdeps): driver QIBASE do Qt,
# motor embutido do Firebird e plugins de plataforma do Qt (o iconv vem na libc6, que o dpkg-shlibdeps já acha)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-ibase, firebird3.0-server-core, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
