#pragma once
// Arquivo INI com a semântica do Windows: nomes sem diferença de caixa (também nas letras
// acentuadas do CP1252), bytes CP1252 preservados, a primeira de duas chaves iguais vale e uma
// seção repetida não é lida. Gravar muda só as linhas das chaves que mudaram: toda outra linha,
// comentário, linha em branco, ordem, espaçamento e fim de linha ficam como estavam. Um arquivo
// salvo em UTF-8 (com ou sem a marca) é reconhecido e continua em UTF-8.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quir {

class TArquivoIni {
public:
    // Lê o arquivo se existir; arquivo ausente é um INI vazio. Um arquivo que existe e não pode
    // ser lido dá os padrões na leitura e recusa a gravação (Salvar lança).
    explicit TArquivoIni(std::filesystem::path arquivo);
    ~TArquivoIni();
    TArquivoIni(const TArquivoIni&) = delete;
    TArquivoIni& operator=(const TArquivoIni&) = delete;

    std::string LerTexto(std::string_view secao, std::string_view chave, std::string_view padrao) const;
    // Inteiro em decimal ou hexadecimal; ausente ou inválido dá o padrão
    int64_t LerInteiro(std::string_view secao, std::string_view chave, int64_t padrao) const;
    // Lido como inteiro: diferente de zero é verdadeiro
    bool LerBool(std::string_view secao, std::string_view chave, bool padrao) const;
    // Real com o separador decimal do sistema
    double LerReal(std::string_view secao, std::string_view chave, double padrao) const;
    bool ExisteChave(std::string_view secao, std::string_view chave) const;
    // Por que o arquivo, que existe, não foi lido (não é arquivo comum, grande demais, sem
    // permissão, bytes nulos); vazio quando foi lido ou não existe
    const std::string& ErroLeitura() const;
    // Alguma seção foi reconhecida
    bool TemSecoes() const;

    void GravarTexto(std::string_view secao, std::string_view chave, std::string_view valor);
    void GravarInteiro(std::string_view secao, std::string_view chave, int64_t valor);
    void GravarBool(std::string_view secao, std::string_view chave, bool valor);  // "1" ou "0"
    void GravarReal(std::string_view secao, std::string_view chave, double valor);

    // Grava o arquivo inteiro sem alargar as permissões (comum/arquivo.h); falha lança
    // std::runtime_error com texto em português
    void Salvar() const;

    const std::filesystem::path& Arquivo() const { return arquivo_; }

private:
    struct TDados;
    std::filesystem::path arquivo_;
    std::unique_ptr<TDados> dados_;
};

}  // namespace quir
