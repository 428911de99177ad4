#pragma once
// O SAT emulado: uma operação por função da biblioteca, cada uma devolvendo a linha de
// resposta (UTF-8) no leiaute dos equipamentos reais.
#include <string>

#include "emuladores/sat/estado.h"

namespace quir::emulador {

// Resposta de erro desconhecido da função (prefixo "04", "06"...), com a mensagem do equipamento real
std::string ErroDesconhecido(int sessao, const std::string& prefixo);

class TEmuladorSAT {
public:
    explicit TEmuladorSAT(TPastaEstado pasta);

    std::string AtivarSAT(int sessao, int subComando, const std::string& codigo, const std::string& cnpj, int cUF);
    std::string AssociarAssinatura(int sessao, const std::string& codigo, const std::string& cnpjs,
                                   const std::string& assinatura);
    std::string AtualizarSoftwareSAT(int sessao, const std::string& codigo);
    std::string BloquearSAT(int sessao, const std::string& codigo);
    std::string DesbloquearSAT(int sessao, const std::string& codigo);
    std::string CancelarUltimaVenda(int sessao, const std::string& codigo, const std::string& chave,
                                    const std::string& dados);
    std::string ComunicarCertificadoICPBRASIL(int sessao, const std::string& codigo, const std::string& certificado);
    std::string ConfigurarInterfaceDeRede(int sessao, const std::string& codigo, const std::string& dados);
    std::string ConsultarNumeroSessao(int sessao, const std::string& codigo, int sessaoConsultada);
    std::string ConsultarUltimaSessaoFiscal(int sessao, const std::string& codigo);
    std::string ConsultarSAT(int sessao);
    std::string ConsultarStatusOperacional(int sessao, const std::string& codigo);
    std::string EnviarDadosVenda(int sessao, const std::string& codigo, const std::string& dados);
    std::string ExtrairLogs(int sessao, const std::string& codigo);
    std::string TesteFimAFim(int sessao, const std::string& codigo, const std::string& dados);
    std::string TrocarCodigoDeAtivacao(int sessao, const std::string& codigo, int opcao, const std::string& novo,
                                       const std::string& confirmacao);

    // Resposta na página de código configurada (UTF-8 ou 1252)
    std::string Codificar(const std::string& respostaUtf8) const;

private:
    // Verifica o código de ativação e o estado; resposta de recusa ou vazio quando pode seguir
    std::string Verificar(int sessao, const std::string& prefixo, const std::string& codigo, bool exigeAtivado,
                          bool recusaBloqueado) const;
    std::string Responder(const char* funcao, int sessao, const std::string& resposta);

    TPastaEstado pasta_;
    TEstadoSAT estado_;
};

}  // namespace quir::emulador
