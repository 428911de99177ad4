#pragma once
// Banco de demonstração e de testes: as tabelas do PDV que o sistema usa, PRO_VALIDACAO e
// linhas de exemplo (empresas, estabelecimentos, administradoras de cartão, itens com alíquotas).
#include <string>

namespace quir {

// CNPJ do estabelecimento "01" da empresa 1, o mesmo que o estado de demonstração da ECF emulada
inline constexpr const char* kCNPJDemonstracao = "12345678000195";

// Cria o banco no nome dado (caminho local, em UTF-8, sem servidor; ou "host/porta:caminho").
// Usa a senha do SYSDBA e o usuário de validação da instalação. Um arquivo já existente não é
// tocado: o Firebird recusa e o erro vem em EErroBanco.
void CriarBancoDemonstracao(const std::string& nomeBanco);

// Só as tabelas e a procedure, sem linhas; `conjunto` é o conjunto de caracteres do banco
// (os bancos antigos do PDV usam NONE)
void CriarEsquemaPDV(const std::string& nomeBanco, const std::string& conjunto = "WIN1252");

}  // namespace quir
