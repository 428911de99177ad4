#pragma once
// Linguagem de tags da impressora: tabela de tags e tradutor.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quir {

// O que a impressora faz com cada tag
// clang-format off
enum class TAcaoTag {
    LigaFonte, DesligaFonte, FonteNormal, Alinhar, LinhaSimples, LinhaDupla, PularLinhas, Logo, CorteParcial,
    CorteTotal, AbreGaveta, Beep, Zera, Lf, Cr, Reset, BlocoAlinhado, CodBarras, QRCode, AbreGavetaN, BarraMostrar,
    BarraLargura, BarraAltura, QRCodeTipo, QRCodeLargura, QRCodeError, LigaModoPagina, DesligaModoPagina,
    ImprimePagina, MpDirecao, MpEsquerda, MpTopo, MpLargura, MpAltura, MpEspaco, MpConfigurar, LogoImprimir,
    LogoKc1, LogoKc2, LogoFatorX, LogoFatorY, IgnorarTags
};
// clang-format on

struct TQuirTag {
    std::string Nome;  // minúsculo, com "<" e ">"
    std::string Ajuda;
    bool EhBloco = false;
    int Sequencia = 0;  // posição na tabela, a partir de 1
    TAcaoTag Acao = TAcaoTag::IgnorarTags;
    int Parametro = 0;  // atributo de fonte ou alinhamento
};

class TQuirTags {
public:
    // "n" é guardado como "<n>"; o primeiro registro de um nome é o que vale na procura
    void Adicionar(std::string_view nome, std::string_view ajuda, bool ehBloco, TAcaoTag acao, int parametro = 0);
    const TQuirTag* Achar(std::string_view nome) const;
    const std::vector<TQuirTag>& Itens() const { return itens_; }

private:
    std::vector<TQuirTag> itens_;
    std::unordered_map<std::string, std::size_t> indice_;
};

// A tabela de tags da impressora, na ordem de registro
void RegistrarTagsPadrao(TQuirTags& tags);

// Os dezesseis blocos de código de barras, na ordem da tabela ("<ean8>" ... "<qrcode>")
const std::vector<std::string>& TagsCodBarras();

struct TTagAchada {
    std::string tag;  // minúsculo
    std::size_t posicao = 0;
};

// Texto que imprime como está mesmo com "<" (texto de documento): cada "<" vai num bloco
// <ignorar_tags>, então nenhuma parte dele vira comando
std::string TextoLiteral(std::string_view texto);

// Próxima tag a partir de inicio (0 = começo); "a < b <n>" acha "<n>"
std::optional<TTagAchada> AcharProximaTag(std::string_view texto, std::size_t inicio);

class TQuirTagProcessor {
public:
    using TTraduzirTag = std::function<std::string(const TQuirTag&)>;
    using TTraduzirBloco = std::function<std::string(const TQuirTag&, const std::string& conteudo)>;

    TQuirTagProcessor();
    const TQuirTags& Tags() const { return tags_; }
    bool TraduzirTags = true;
    bool IgnorarTags = false;
    TTraduzirTag AoTraduzirTag;
    TTraduzirBloco AoTraduzirTagBloco;

    // Uma passada da esquerda para a direita; o que foi inserido não é relido
    std::string DecodificarTagsFormatacao(std::string_view texto) const;

private:
    std::string TraduzirBloco(const TQuirTag& tag, const std::string& conteudo) const;
    TQuirTags tags_;
};

}  // namespace quir
