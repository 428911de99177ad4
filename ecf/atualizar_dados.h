#pragma once
// " Atualizar Dados" da página da ECF: lê a impressora conectada e devolve o que a página
// mostra. A janela desabilita os botões, limpa os campos de série, caixa, modelo, código
// nacional e GT, chama AtualizarDadosECF, marca o rádio do fabricante, preenche os campos
// quando a leitura foi aceita e reabilita os botões.
#include <functional>
#include <optional>
#include <string>

#include "comum/moeda.h"
#include "db/dados_ecf.h"
#include "ecf/impressora_fiscal.h"

namespace quir {

// Textos dos campos do grupo " Dados da Impressora" (e dos repetidos em " Dados do PAF-ECF")
struct TCamposDadosECF {
    std::string Modelo;          // edt_Modelo
    std::string NumeroSerie;     // edt_Numero_Serie
    std::string NumeroCaixa;     // edt_Numero_Caixa
    std::string CodigoNacional;  // edt_CodigoNacional
    std::string GrandeTotal;     // edt_VlrGT_IF e edt_VlrGT_PAF: o GT que o registro grava (com o F1)
    std::string VendaBruta;      // edt_Vlr_Venda_Bruta_IF e edt_Vlr_Venda_Bruta_Paf
    std::string CRO;             // edt_CRO_IF e edt_CRO_PAF
    std::string CRZ;             // edt_CRZ_IF e edt_CRZ_PAF
    std::string MFD;             // edt_MFD: "SIM" ou "NÃO"
};

struct TResultadoAtualizacao {
    std::string Fabricante;                 // rádio a marcar ("BE", "DA", "EL", "SW", "EP")
    std::optional<TCamposDadosECF> Campos;  // vazio: leitura não aceita, a página não mostra nada
    bool EncerrarPrograma = false;          // terminar ao fim da ação, sem a sequência de fechamento
};

// Passos de outras partes da página, rodados no meio da leitura
struct TPassosAtualizacao {
    std::function<void()> MostrarChaves;       // ação " Chaves"
    std::function<void()> ConsultarAliquotas;  // consulta das alíquotas
};

// Leitura aceita: ao menos 8 algarismos no número de série, ou "EMULADOR"
bool LeituraAceita(const TDadosECF& dados);
TCamposDadosECF CamposDadosECF(const TDadosECF& dados);
// Valor com o separador decimal do sistema, sem milhar, só as casas necessárias
std::string TextoMoeda(const TMoeda& valor);

// A leitura da impressora (preparação, modelo, série, código nacional, contadores e caixa), a mesma
// do botão e do registro; os campos quando a leitura foi aceita. Os dados deixam de ser velhos.
std::optional<TCamposDadosECF> LeDadosECF(TImpressoraFiscal& ecf);

// Erros lançados durante a leitura são mostrados ao operador com seu próprio texto (um texto do
// sistema em inglês, explicado em português, fica como detalhe); o cursor de espera volta em
// qualquer caso
TResultadoAtualizacao AtualizarDadosECF(TImpressoraFiscal& ecf, const TPassosAtualizacao& passos);

}  // namespace quir
