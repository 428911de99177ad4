#pragma once
// Tabela PDV_IMPFISCAL: as colunas do registro de equipamento fiscal e uma linha dela.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/firebird.h"

namespace quir {

enum class TTipoColuna { tcTexto, tcTextoFixo, tcInteiro, tcDataHora };

struct TColunaImpFiscal {
    std::string_view nome;
    TTipoColuna tipo;
    int tamanho;       // caracteres, nos textos
    bool obrigatoria;  // NOT NULL
};

// Identidade do aplicativo gravada em todo registro de equipamento fiscal
inline constexpr std::string_view kNomeAplicativoPAF = "ARKELO PDV-ECF-TEF";
inline constexpr std::string_view kVersaoPAF = "MG02";
inline constexpr std::string_view kNomeExecutavelPAF = "PDV.EXE";
inline constexpr std::string_view kVersaoBD = "5.0.9";

struct TColunaSoftwareHouse {
    std::string_view coluna;
    std::string valor;  // ainda sem codificar: todas vão codificadas ao banco
};
// Colunas da software house e do aplicativo, com os dados da instalação
std::vector<TColunaSoftwareHouse> ColunasSoftwareHouse();

// Todas as colunas, na ordem da tabela
std::span<const TColunaImpFiscal> ColunasImpFiscal();
// Colunas dos arquivos de exportação, na ordem deles
std::span<const TColunaImpFiscal> ColunasExportacaoImpFiscal();
// Coluna pelo nome (sem diferença de caixa); nullptr se não existir
const TColunaImpFiscal* ColunaImpFiscal(std::string_view nome);

// Uma linha de PDV_IMPFISCAL: coluna -> valor; coluna ausente é nula
class TRegistroImpFiscal {
public:
    // Coluna inexistente na tabela lança EErroBanco
    void Definir(std::string_view coluna, TValor valor);
    const TValor& Valor(std::string_view coluna) const;
    // Texto da coluna (nula dá vazio)
    std::string Texto(std::string_view coluna) const { return ValorComoTexto(Valor(coluna)); }
    const std::map<std::string, TValor, std::less<>>& Valores() const { return valores_; }

private:
    std::map<std::string, TValor, std::less<>> valores_;
};

}  // namespace quir
