// Comandos do painel do SAT que não dependem da janela
#include "sat/paginas_sat.h"

#include <cstdint>
#include <fstream>

#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/erro.h"

namespace quir::sat {
std::string DataHoraStatus(TDataHora dh) {
    if (SoHora(dh).dias == 0) return DataCurta(dh);
    return DataCurta(dh) + " " + FormatarDataHora("hh:nn:ss", dh);
}

std::vector<std::string> LinhasStatusSAT(const TQuirSATStatus& s) {
    return {
        "NSERIE.........: " + s.NSERIE,
        "LAN_MAC........: " + s.LAN_MAC,
        "STATUS_LAN.....: " + CodigoTexto(s.STATUS_LAN),
        "NIVEL_BATERIA..: " + CodigoTexto(s.NIVEL_BATERIA),
        "MT_TOTAL.......: " + s.MT_TOTAL,
        "MT_USADA.......: " + s.MT_USADA,
        "DH_ATUAL.......: " + DataHoraStatus(s.DH_ATUAL),
        "VER_SB.........: " + s.VER_SB,
        "VER_LAYOUT.....: " + s.VER_LAYOUT,
        "ULTIMO_CFe.....: " + s.ULTIMO_CFe,
        "LISTA_INICIAL..: " + s.LISTA_INICIAL,
        "LISTA_FINAL....: " + s.LISTA_FINAL,
        "DH_CFe.........: " + DataHoraStatus(s.DH_CFe),
        "DH_ULTIMA......: " + DataHoraStatus(s.DH_ULTIMA),
        "CERT_EMISSAO...: " + DataCurta(s.CERT_EMISSAO),
        "CERT_VENCIMENTO: " + DataCurta(s.CERT_VENCIMENTO),
        "ESTADO_OPERACAO: " + CodigoTexto(s.ESTADO_OPERACAO),
    };
}

bool EhSerieHomologacao(const std::string& numeroSerie) {
    return numeroSerie == "900009237" || numeroSerie == "900011223";
}

bool ConsultarNumeroSessaoSAT(TOperador& operador, TQuirSAT& sat) {
    const auto texto = operador.Entrada("Consultar Número de Sessão"_cp,
                                        "Entre com o Número de Sessão a ser consultada:"_cp, "");
    if (!texto) return false;
    const int64_t sessao = LerInteiro(*texto).value_or(0);
    if (sessao < 1 || sessao > INT32_MAX) throw EQuirSATErro("Número de sessão informado é inválido"_cp);
    sat.ConsultarNumeroSessao(static_cast<int>(sessao));
    return true;
}

std::optional<std::string> TrocarCodigoAtivacaoSAT(TOperador& operador, TQuirSAT& sat,
                                                  const std::string& codigoAtual) {
    const std::string titulo = "Trocar Código de Ativação"_cp;
    const auto codigo = operador.Entrada(titulo, "Entre com o Código de Ativação ou de Emergência:"_cp, codigoAtual);
    if (!codigo) return std::nullopt;
    const auto tipo = operador.Entrada(titulo,
                                       "Qual o Tipo do Código Informado anteriormente ?\r\n"
                                       "1 – Código de Ativação\r\n2 – Código de Ativação de Emergência\r\n"_cp,
                                       "1");
    if (!tipo) return std::nullopt;
    const auto novo = operador.Entrada(titulo, "Entre com o Número do Novo Código de Ativação:"_cp, "");
    if (!novo) return std::nullopt;
    const auto opcao = LerInteiro(*tipo);
    if (!opcao || *opcao < INT32_MIN || *opcao > INT32_MAX)
        throw EErroConversao("'" + *tipo + "' não é um valor inteiro válido"_cp);
    sat.TrocarCodigoDeAtivacao(*codigo, static_cast<int>(*opcao), *novo);
    if (sat.Resposta.codigoDeRetorno != RetornoCodigoTrocado) return std::nullopt;
    return *novo;
}

void ExtrairLogsSAT(TQuirSAT& sat, const std::filesystem::path& arquivo) {
    std::error_code erro;
    std::filesystem::remove(arquivo, erro);
    sat.ExtrairLogs(arquivo.string());
}

std::string LerCertificadoSAT(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw EQuirSATErro("Não foi possível ler o certificado: "_cp + arquivo.string());
    std::string linha, texto;
    while (std::getline(entrada, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        texto += linha + "\r\n";
    }
    return texto;
}

}  // namespace quir::sat
