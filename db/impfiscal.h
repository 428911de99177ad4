#pragma once
// Tabela PDV_IMPFISCAL: as colunas do registro de equipamento fiscal e uma linha dela.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "db/firebird.h"

namespace quir {

enum class TTipoColuna { tcTexto, tcTextoFixo, tcInteiro, tcDataHora };

struct TColunaImpFiscal {
    std::string_view nome;
    TTipoColuna tipo;
    int tamanho;        // caracteres, nos textos
    bool obrigatoria;   // NOT NULL
};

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
