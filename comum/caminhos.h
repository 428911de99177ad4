#pragma once
// Caminhos do Windows do sistema ("C:\Quir\Pdv\Bd") no sistema de arquivos local.
#include <filesystem>
#include <string>
#include <string_view>

namespace quir {

// Pasta do executável em uso (ou a definida pelos testes)
std::filesystem::path PastaPrograma();
void SetPastaPrograma(const std::filesystem::path& pasta);

// Pasta da estação para as bibliotecas emuladas carregadas pelo programa, que têm a própria cópia
// destas funções e não veem SetPastaPrograma (a linha de comando com --pasta, a cópia relançada):
// o programa a anuncia numa variável de ambiente
inline constexpr const char* kVariavelPastaEstacao = "QUIR_PASTA_ESTACAO";
void AnunciarPastaEstacao();
// A pasta anunciada; sem anúncio, PastaPrograma()
std::filesystem::path PastaEstacao();

// Mapeia um caminho do Windows (CP1252): a letra de unidade vira a pasta configurada na
// instalação, "\" vira "/", e cada componente é procurado sem diferença de caixa entre o
// que existe. Caminhos sem unidade nem "\" voltam como estão.
std::filesystem::path MapearCaminho(std::string_view caminho);

// Nome de banco Firebird: com servidor ("host:caminho", "host/porta:caminho") fica como
// está; um caminho local é mapeado como acima. O resultado vai em UTF-8 ao cliente Firebird.
std::string MapearNomeBanco(std::string_view nome);

// Biblioteca dinâmica: o caminho mapeado; se "X.dll" não existir, procura "libX.so" e
// "X.so" na mesma pasta
std::filesystem::path LocalizarBiblioteca(std::string_view nome);

}  // namespace quir
