#pragma once
// Comandos do painel do SAT que não dependem da janela: linhas do status, diálogos de sessão e
// de troca do código de ativação, extração do log e leitura do certificado.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comum/operador.h"
#include "sat/quirsat.h"

namespace quir::sat {

// As dezessete linhas do status operacional, rótulo e valor
std::vector<std::string> LinhasStatusSAT(const TQuirSATStatus& status);
// Data e hora na forma curta do sistema; meia-noite mostra só a data
std::string DataHoraStatus(TDataHora dh);
// Números de série dos equipamentos de homologação
bool EhSerieHomologacao(const std::string& numeroSerie);

// Pede o número de sessão e consulta; falso quando o operador cancela.
// Número ilegível ou menor que 1 lança EQuirSATErro.
bool ConsultarNumeroSessaoSAT(TOperador& operador, TQuirSAT& sat);

// Os três diálogos da troca do código; o novo código quando o equipamento respondeu 18000
std::optional<std::string> TrocarCodigoAtivacaoSAT(TOperador& operador, TQuirSAT& sat,
                                                  const std::string& codigoAtual);
inline constexpr int RetornoCodigoTrocado = 18000;

// Apaga o arquivo (ausente não é erro) e grava nele o log do equipamento
void ExtrairLogsSAT(TQuirSAT& sat, const std::filesystem::path& arquivo);

// Certificado lido como linhas de texto, cada uma terminada em CR LF
std::string LerCertificadoSAT(const std::filesystem::path& arquivo);

}  // namespace quir::sat
