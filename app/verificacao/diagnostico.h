#pragma once
// Pacote de diagnóstico da estação para o suporte: um .tar.gz com o "PDV.INI", o
// "Instalacao.ini", as linhas de registro do caixa, status e versões do SAT, identidade e status
// da impressora de extrato, as últimas linhas de cada log, as versões e a verificação da
// estação. Todo segredo vai mascarado.
#include <filesystem>
#include <string>
#include <vector>

namespace quir::verificacao {

inline constexpr int kLinhasLog = 500;

struct TArquivoPacote {
    std::string nome;      // dentro do pacote
    std::string conteudo;  // já mascarado
};

// Os arquivos do pacote, lidos da estação da pasta do programa; nunca lança
std::vector<TArquivoPacote> ConteudoDiagnostico();

// Os arquivos num .tar.gz (bytes); falha da biblioteca lança std::runtime_error
std::string CompactarTarGz(const std::vector<TArquivoPacote>& arquivos);

// Pacote gravado inteiro ou nada (nome provisório e troca); falha lança EErroArquivo
void GravarDiagnostico(const std::filesystem::path& arquivo);

// Texto de um INI com o valor de cada chave secreta trocado por "******" (as linhas e os fins de
// linha ficam como estavam)
std::string MascararIni(const std::string& texto, bool (*secreta)(const std::string& secao, const std::string& chave));

}  // namespace quir::verificacao
