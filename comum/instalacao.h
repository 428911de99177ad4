#pragma once
// Configurações da instalação ("Instalacao.ini" ao lado do programa): toda constante de
// configuração, senha ou chave do sistema, com padrão igual ao valor de fábrica.
#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace quir {

struct TInstalacao {
    // [Suporte]
    std::string prefixoCredencial;
    // [Banco]
    std::string senhaSYSDBA;
    std::string usuarioValidacao;
    std::string prazoConexao;  // segundos
    std::string pastaTravas;   // do Firebird embutido; vazio: a do Firebird
    // [Codificacao]
    std::string chaveCodificacao;
    // [Chaves]
    std::string chavePublicaPadrao;
    std::string chavePrivadaPadrao;
    // [SoftwareHouse]
    std::string shCNPJ;
    std::string shInscricaoMunicipal;
    std::string shRazaoSocial;
    std::string shEndereco;
    std::string shTelefone;
    std::string shContato;
    std::string shSite;
    std::string numeroLaudo;
    std::string md5PdvExe;
    std::string md5RelacaoTxt;
    // [SAT]
    std::string codigoAtivacaoBematech;
    std::string codigoAtivacaoDaruma;
    std::string assinaturaTeste;
    std::string cnpjClienteTeste;
    std::string siteBematech;
    std::string siteDaruma;
    // [Bibliotecas]
    std::string bibliotecaBematech;
    std::string bibliotecaDaruma;
    std::string bibliotecaElgin;
    std::string bibliotecaSweda;
    std::string bibliotecaEpson;
    std::string bibliotecaChaves;
    // [Relancamento]
    std::string marcadorRelancamento;
    // [Arquivos]
    std::string grupoPDV;
    // [Unidades]: letra -> pasta local
    std::map<char, std::string> unidades;
    // O arquivo existe e não pôde ser lido, ou não é um INI: o que houve, nomeando o arquivo
    // (valem os padrões); vazio quando foi lido ou não existe
    std::string erroArquivo;

    // Pasta local de uma letra de unidade ("C" sem configuração é "/", as outras "/mnt/x")
    std::filesystem::path RaizUnidade(char letra) const;
};

// Uma chave do arquivo, com seu padrão e o campo que ela preenche
struct TChaveInstalacao {
    const char* secao;
    const char* chave;
    const char* padrao;  // UTF-8 no fonte; o valor guardado é CP1252
    std::string TInstalacao::*campo;
    const char* descricao;  // para a documentação
    bool secreta;           // nunca aparece em log ou mensagem
};

std::span<const TChaveInstalacao> ChavesInstalacao();

// Valores de fábrica (sem arquivo)
TInstalacao InstalacaoPadrao();
// Lê o arquivo; chaves ausentes ficam com o padrão
TInstalacao LerInstalacao(const std::filesystem::path& arquivo);

// O que logs e mensagens mostram no lugar de um segredo
inline constexpr const char* kSegredoOculto = "******";
// Texto com cada valor em uso das chaves marcadas secretas trocado por kSegredoOculto (valores de
// menos de quatro caracteres ficam: apareceriam dentro de qualquer palavra)
std::string OcultarSegredos(std::string texto);

// Configuração em uso: lida de PastaPrograma()/"Instalacao.ini" na primeira chamada
const TInstalacao& Instalacao();
void SetInstalacao(const TInstalacao& instalacao);

}  // namespace quir
