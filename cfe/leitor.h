#pragma once
// Leitor de XML do sistema: trabalha sobre o texto com buscas de trechos. Recorta um grupo
// pelas tags de abertura e fechamento e lê desse grupo valores de elementos e atributos.
#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "cfe/gerador.h"
#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Valor lido: texto, inteiro, número ou data e hora, conforme o tipo do campo
using TValorLido = std::variant<std::string, int, double, TDataHora>;

class TLeitor {
public:
    std::string Arquivo;

    // Texto do grupo e torna-o o grupo corrente; vazio quando o grupo não existe
    std::string ExtrairGrupo(int nivel, std::string_view tagInicio, std::string_view tagFim = {}, int ocorrencia = 1);
    // Lança EErroConversao para ckLogico, ckTextoBruto, ckTextoNumerico e datas malformadas
    TValorLido LerCampo(TTipoCampoXML tipo, std::string_view tag, std::string_view tagParada = {});
    std::string LerAtributo(std::string_view nome, std::string_view grupo = {}) const;
    std::string LerCNPJCPF();

    // Leituras tipadas de LerCampo
    std::string LerTexto(std::string_view tag) { return std::get<std::string>(LerCampo(ckTexto, tag)); }
    std::string LerDigitos(std::string_view tag) { return std::get<std::string>(LerCampo(ckDigitos, tag)); }
    int LerInteiro(std::string_view tag) { return std::get<int>(LerCampo(ckInteiro, tag)); }
    double LerDecimal(std::string_view tag, TTipoCampoXML tipo = ckDecimal10) { return std::get<double>(LerCampo(tipo, tag)); }
    // Decimal arredondado ao décimo de milésimo
    TMoeda LerMoeda(std::string_view tag, TTipoCampoXML tipo = ckDecimal2) { return TMoeda::DeReal(LerDecimal(tag, tipo)); }
    TDataHora LerDataHora(TTipoCampoXML tipo, std::string_view tag) { return std::get<TDataHora>(LerCampo(tipo, tag)); }

    const std::string& Grupo() const { return grupo_; }
    void DefinirGrupo(std::string grupo);
    // Texto extraído no nível (0 é o documento inteiro)
    std::string_view Nivel(int nivel) const;

private:
    std::string_view ConteudoDe(std::string_view tag, std::string_view tagParada);

    std::string grupo_;
    std::string grupoMaiusculo_;
    bool maiusculoValido_ = false;
    std::array<std::string, 11> niveis_;
};

}  // namespace quir
