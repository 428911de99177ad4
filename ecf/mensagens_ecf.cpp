/*
 * Turns fiscal-printer return codes and status strings into CP1252 text for the operator. Code
 * tables are constant arrays of code and UTF-8 text pairs, searched one entry at a time by
 * Procurar. MensagemRetorno first picks a table by the two-letter manufacturer code and then
 * searches it. Status strings of '0' and '1' characters are turned into a chain of phrases by
 * FrasesEstado, which walks a table of position, width and value entries in order. Nothing is
 * shared or cached, and each lookup converts its text again.
 */
#include "ecf/mensagens_ecf.h"

#include <algorithm>
#include <span>

#include "comum/paginacodigo.h"

namespace quir {
namespace {

// One code and its message; Procurar returns the first entry whose code matches, so the order
// within a table matters only if a code were repeated.
struct TMensagem {
    // Manufacturer return tables use 0 and negative codes, while the ST3 table uses positive codes
    // from 1 to 208 with gaps (7 and 8 are absent).
    int32_t codigo;
    // Converted by Utf8ParaCp1252 on every lookup, so the literal must stay valid UTF-8 for the
    // conversion to work.
    const char* texto;  // UTF-8 no fonte
};

// Ties the manufacturer code that MensagemRetorno compares against to its message table; the span
// is built from the array, so the table length travels with it.
struct TTabelaRetorno {
    const char* fabricante;
    std::span<const TMensagem> mensagens;
};

// Here code 0 has its own message, so a lookup with 0 for "BE" returns text rather than nullopt.
constexpr TMensagem kBematech[] = {
    {0, "Erro de Comunicação com a Impressora Fiscal!"},
    {-1, "Erro de Execução na Função. Verifique!"},
    {-2, "Parâmetro Inválido!"},
    {-4,
     "O Arquivo \"BemaFI32.INI\" não foi encontrado nos diretórios:\r\"C:\\Windows\\System\",\r\"C:\\Windows\\System32\".\rFavor verificar !"},
    {-5, "Erro ao Abrir a Porta de Comunicação com Impressora Fiscal!"},
    {-6, "Impressora Fiscal Desligada ou Desconectada!"},
};

// These texts already start with their own code, for example "-24: ", so the returned message
// shows the number without any formatting by the caller.
constexpr TMensagem kDaruma[] = {
    {-1, "-1: Erro de Comunicação com a Impressora Fiscal."},
    {-2, "-2: Parâmetro inválido passado no método."},
    {-3, "-3: Alíquota não programada no ECF."},
    {-4, "-4: A Chave ou Valor no Registry Não foi encontrado."},
    {-5, "-5: Erro ao Abrir a Porta de Comunicação com Impressora Fiscal."},
    {-6, "-6: Impressora Fiscal Desligada ou Desconectada."},
    {-8, "-8: Erro ao criar ou gravar no arquivo STATUS.TXT ou RETORNO.TXT."},
    {-11, "-11: Método não pode ser executado, impressora conectada não é uma MFD."},
    {-24, "-24: Forma de pagamento não programada."},
    {-25, "-25: Totalizador Não Fiscal Não Programado."},
    {-27, "-27: A Função Executou o Comando porém o ECF sinalizou Erro."},
    {-28, "-28: Time-Out, o Tempo esgotou e o Arquivo não foiu encontrado no Path passado como Parâmetro."},
    {-31, " -31: Forma de pagamento não finalizada."},
};

// Elgin: o código 0 vem da própria biblioteca (LeErroElgin)
constexpr TMensagem kElgin[] = {
    {-2, "Erro Nº -2 - Parâmetro inválido"},
    {-4, "Erro Nº -4 - Arquivo ini não encontrado ou parâmetro inválido para o nome da porta"},
    {-5, "Erro Nº -5 - Erro ao abrir a porta de comunicação"},
    {-27, "Erro Nº -27 - Status da impressora diferente de 6,0,0,0 (Ack, St1, St2 e St3)"},
};

// Matched by exact, case-sensitive string equality: "BE" finds the first table, but "be" or "BE "
// finds none and MensagemRetorno gives nullopt. A manufacturer missing from this array never gets
// a message, even if it has a table.
constexpr TTabelaRetorno kTabelas[] = {{"BE", kBematech}, {"DA", kDaruma}, {"EL", kElgin}};

// Keyed by the ST3 status value and reached only through MensagemST3Sweda; zero, negatives, 7, 8
// and anything above 208 find no entry.
constexpr TMensagem kST3Sweda[] = {
    {1, "COMANDO INVÁLIDO"},
    {2, "ERRO DESCONHECIDO"},
    {3, "NÚMERO DE PARÂMETRO INVÁLIDO"},
    {4, "TIPO DE PARÂMETRO INVÁLIDO"},
    {5, "TODAS ALÍQUOTAS JÁ PROGRAMADAS"},
    {6, "TOTALIZADOR NÃO FISCAL JÁ PROGRAMADO"},
    {9, "ECF OCUPADO"},
    {10, "IMPRESSORA EM ERRO"},
    {11, "IMPRESSORA SEM PAPEL"},
    {12, "IMPRESSORA COM CABEÇA LEVANTADA"},
    {13, "IMPRESSORA OFF LINE"},
    {14, "ALÍQUOTA NÃO PROGRAMADA"},
    {15, "TERMINADOR DE STRING FALTANDO"},
    {16, "ACRÉSCIMO OU DESCONTO MAIOR QUE O TOTAL DO CUPOM FISCAL"},
    {17, "CUPOM FISCAL SEM ITEM VENDIDO"},
    {18, "COMANDO NÃO EFETIVADO"},
    {19, "SEM ESPAÇO PARA NOVAS FORMAS DE PAGAMENTO"},
    {20, "FORMA DE PAGAMENTO NÃO PROGRAMADA"},
    {21, "ÍNDICE MAIOR QUE NÚMERO DE FORMA DE PAGAMENTO"},
    {22, "FORMAS DE PAGAMENTO ENCERRADAS"},
    {23, "CUPOM NÃO TOTALIZADO"},
    {24, "COMANDO MAIOR QUE 7Fh (127d)"},
    {25, "CUPOM FISCAL ABERTO E SEM ÍTEM"},
    {26, "CANCELAMENTO NÃO IMEDIATAMENTE APÓS"},
    {27, "CANCELAMENTO JÁ EFETUADO"},
    {28, "COMPROVANTE DE CRÉDITO OU DÉBITO NÃO PERMITIDO OU JÁ EMITIDO"},
    {29, "MEIO DE PAGAMENTO NÃO PERMITE TEF"},
    {30, "SEM COMPROVANTE NÃO FISCAL ABERTO"},
    {31, "COMPROVANTE DE CRÉDITO OU DÉBITO JÁ ABERTO"},
    {32, "REIMPRESSÃO NÃO PERMITIDA"},
    {33, "COMPROVANTE NÃO FISCAL JÁ ABERTO"},
    {34, "TOTALIZADOR NÃO FISCAL NÃO PROGRAMADO"},
    {35, "CUPOM NÃO FISCAL SEM ÍTEM VENDIDO"},
    {36, "ACRÉSCIMO E DESCONTO MAIOR QUE TOTAL CNF"},
    {37, "MEIO DE PAGAMENTO NÃO INDICADO"},
    {38, "MEIO DE PAGAMENTO DIFERENTE DO TOTAL DO RECEBIMENTO"},
    {39, "NÃO PERMITIDO MAIS DE UMA SANGRIA OU SUPRIMENTO"},
    {40, "RELATÓRIO GERENCIAL JÁ PROGRAMADO"},
    {41, "RELATÓRIO GERENCIAL NÃO PROGRAMADO"},
    {42, "RELATÓRIO GERENCIAL NÃO PERMITIDO"},
    {43, "MFD NÃO INICIALIZADA"},
    {44, "MFD AUSENTE"},
    {45, "MFD SEM NÚMERO DE SÉRIE"},
    {46, "MFD JÁ INICIALIZADA"},
    {47, "MFD LOTADA"},
    {48, "CUPOM NÃO FISCAL ABERTO"},
    {49, "MEMÓRIA FISCAL DESCONECTADA"},
    {50, "MEMÓRIA FISCAL SEM NÚMERO DE SÉRIE DA MFD"},
    {51, "MEMÓRIA FISCAL LOTADA"},
    {52, "DATA INICIAL INVÁLIDA"},
    {53, "DATA FINAL INVÁLIDA"},
    {54, "CONTADOR DE REDUÇÃO Z INICIAL INVÁLIDO"},
    {55, "CONTADOR DE REDUÇÃO Z FINAL INVÁLIDO"},
    {56, "ERRO DE ALOCAÇÃO"},
    {57, "DADOS DO RTC INCORRETOS"},
    {58, "DATA ANTERIOR AO ÚLTIMO DOCUMENTO EMITIDO"},
    {59, "FORA DE INTERVENÇÃO TÉCNICA"},
    {60, "EM INTERVENÇÃO TÉCNICA"},
    {61, "ERRO NA MEMÓRIA DE TRABALHO"},
    {62, "JÁ HOUVE MOVIMENTO NO DIA"},
    {63, "BLOQUEIO POR RZ"},
    {64, "FORMA DE PAGAMENTO ABERTA"},
    {65, "AGUARDANDO PRIMEIRO PROPRIETÁRIO"},
    {66, "AGUARDANDO RZ"},
    {67, "ECF OU LOJA IGUAL A ZERO"},
    {68, "CUPOM ADICIONAL NÃO PERMITIDO"},
    {69, "DESCONTO MAIOR QUE TOTAL VENDIDO EM ICMS"},
    {70, "RECEBIMENTO NÃO FISCAL NULO NÃO PERMITIDO"},
    {71, "ACRÉSCIMO OU DESCONTO MAIOR QUE TOTAL NÃO FISCAL"},
    {72, "MEMÓRIA FISCAL LOTADA PARA NOVO CARTUCHO"},
    {73, "ERRO DE GRAVAÇÃO NA MF"},
    {74, "ERRO DE GRAVAÇÃO NA MFD"},
    {75, "DADOS DO RTC ANTERIORES AO ÚLTIMO DOC ARMAZENADO"},
    {76, "MEMÓRIA FISCAL SEM ESPAÇO PARA GRAVAR LEITURAS DA MFD"},
    {77, "MEMÓRIA FISCAL SEM ESPAÇO PARA GRAVAR VERSAO DO SB"},
    {78, "DESCRIÇÃO IGUAL A DEFAULT NÃO PERMITIDO"},
    {79, "EXTRAPOLADO NÚMERO DE REPETIÇÕES PERMITIDAS"},
    {80, "SEGUNDA VIA DO COMPROVANTE DE CRÉDITO OU DÉBITO NÃO PERMITIDO"},
    {81, "PARCELAMENTO FORA DA SEQUÊNCIA"},
    {82, "COMPROVANTE DE CRÉDITO OU DÉBITO ABERTO"},
    {83, "TEXTO COM SEQUÊNCIA DE ESC INVÁLIDA"},
    {84, "TEXTO COM SEQUÊNCIA DE ESC INCOMPLETA"},
    {85, "VENDA COM VALOR NULO"},
    {86, "ESTORNO DE VALOR NULO "},
    {87, "FORMA DE PAGAMENTO DIFERENTE DO TOTAL DA SANGRIA"},
    {88, "REDUÇÃO NÃO PERMITIDA EM INTERVENÇÃO TÉCNICA"},
    {89, "AGUARDANDO RZ PARA ENTRADA EM INTERVENÇÃO TÉCNICA"},
    {90, "FORMA DE PAGAMENTO COM VALOR NULO NÃO PERMITIDO"},
    {91, "ACRÉSCIMO E DESCONTO MAIOR QUE VALOR DO ÍTEM"},
    {92, "AUTENTICAÇÃO NÃO PERMITIDA"},
    {93, "TIMEOUT NA VALIDAÇÃO"},
    {94, "COMANDO NÃO EXECUTADO EM IMPRESSORA BILHETE DE PASSAGEM"},
    {95, "COMANDO NÃO EXECUTADO EM IMPRESSORA DE CUPOM FISCAL"},
    {96, "CUPOM NÃO FISCAL FECHADO"},
    {97, "PARÂMETRO NÃO ASCII EM CAMPO ASCII"},
    {98, "PARÂMETRO NÃO ASCII NUMÉRICO EM CAMPO ASCII NUMÉRICO"},
    {99, "TIPO DE TRANSPORTE INVÁLIDO"},
    {100, "DATA E HORA INVÁLIDA"},
    {101, "SEM RELATÓRIO GERENCIAL OU COMPROVANTE DE CRÉDITO OU DÉBITO ABERTO"},
    {102, "NÚMERO DO TOTALIZADOR NÃO FISCAL INVÁLIDO"},
    {103, "PARÂMETRO DE ACRÉSCIMO OU DESCONTO INVÁLIDO"},
    {104, "ACRÉSCIMO OU DESCONTO EM SANGRIA OU SUPRIMENTO NÃO PERMITIDO"},
    {105, "NÚMERO DO RELATÓRIO GERENCIAL INVÁLIDO"},
    {106, "FORMA DE PAGAMENTO ORIGEM NÃO PROGRAMADA"},
    {107, "FORMA DE PAGAMENTO DESTINO NÃO PROGRAMADA"},
    {108, "ESTORNO MAIOR QUE FORMA PAGAMENTO"},
    {109, "CARACTER NUMÉRICO NA CODIFICAÇÃO GT NÃO PERMITIDO"},
    {110, "ERRO NA INICIALIZAÇÃO DA MF"},
    {111, "NOME DO TOTALIZADOR EM BRANCO NÃO PERMITIDO"},
    {112, "DATA E HORA ANTERIORES AO ÚLTIMO DOC ARMAZENADO"},
    {113, "PARÂMETRO DE ACRÉSCIMO OU DESCONTO INVÁLIDO"},
    {114, "ÍTEM ANTERIOR AOS TREZENTOS ÚLTIMOS"},
    {115, "ÍTEM NÃO EXISTE OU JÁ CANCELADO"},
    {116, "CÓDIGO COM ESPAÇOS NÃO PERMITIDO"},
    {117, "DESCRICAO SEM CARACTER ALFABÉTICO NÃO PERMITIDO"},
    {118, "ACRÉSCIMO MAIOR QUE VALOR DO ÍTEM"},
    {119, "DESCONTO MAIOR QUE VALOR DO ÍTEM"},
    {120, "DESCONTO EM ISS NÃO PERMITIDO"},
    {121, "ACRÉSCIMO EM ÍTEM JÁ EFETUADO"},
    {122, "DESCONTO EM ÍTEM JÁ EFETUADO"},
    {123, "ERRO NA MEMÓRIA FISCAL CHAMAR CREDENCIADO"},
    {124, "AGUARDANDO GRAVAÇÃO NA MEMÓRIA FISCAL"},
    {125, "CARACTER REPETIDO NA CODIFICAÇÃO DO GT"},
    {126, "VERSÃO JÁ GRAVADA NA MEMÓRIA FISCAL"},
    {127, "ESTOURO DE CAPACIDADE NO CHEQUE"},
    {128, "TIMEOUT NA LEITURA DO CHEQUE"},
    {129, "MÊS INVÁLIDO"},
    {130, "COORDENADA INVÁLIDA"},
    {131, "SOBREPOSIÇÃO DE TEXTO"},
    {132, "SOBREPOSIÇÃO DE TEXTO NO VALOR"},
    {133, "SOBREPOSIÇÃO DE TEXTO NO EXTENSO"},
    {134, "SOBREPOSIÇÃO DE TEXTO NO FAVORECIDO"},
    {135, "SOBREPOSIÇÃO DE TEXTO NA LOCALIDADE"},
    {136, "SOBREPOSIÇÃO DE TEXTO NO OPCIONAL"},
    {137, "SOBREPOSIÇÃO DE TEXTO NO DIA"},
    {138, "SOBREPOSIÇÃO DE TEXTO NO MÊS"},
    {139, "SOBREPOSIÇÃO DE TEXTO NO ANO"},
    {140, "USANDO MFD DE OUTRO ECF"},
    {141, "PRIMEIRO DADO DIFERENTE DE ESC OU 1C"},
    {142, "NÃO PERMITIDO ALTERAR SEM INTERVENÇÃO TÉCNICA"},
    {143, "DADOS DA ÚLTIMA RZ CORROMPIDOS"},
    {144, "COMANDO NÃO PERMITIDO NO MODO INICIALIZAÇÃO"},
    {145, "AGUARDANDO ACERTO DE RELÓGIO"},
    {146, "MFD JÁ INICIALIZADA PARA OUTRA MF"},
    {147, "AGUARDANDO ACERTO DO RELÓGIO OU DESBLOQUEIO PELO TECLADO"},
    {148, "VALOR FORMA DE PAGAMENTO MAIOR QUE MÁXIMO PERMITIDO"},
    {149, "RAZÃO SOCIAL EM BRANCO"},
    {150, "NOME DE FANTASIA EM BRANCO"},
    {151, "ENDEREÇO EM BRANCO"},
    {152, "ESTORNO DE CDC NÃO PERMITIDO"},
    {153, "DADOS DO PROPRIETÁRIO IGUAIS AO ATUAL"},
    {154, "ESTORNO DE FORMA DE PAGAMENTO NÃO PERMITIDO"},
    {155, " DESCRIÇÃO FORMA DE PAGAMENTO IGUAL JÁ PROGRAMADA"},
    {156, "ACERTO DE HORÁRIO DE VERÃO SÓ IMEDIATAMENTE APÓS RZ"},
    {157, "IT NÃO PERMITIDA MF RESERVADA PARA RZ"},
    {158, "SENHA CNPJ INVÁLIDA"},
    {159, "TIMEOUT NA INICIALIZAÇÃO DA NOVA MF"},
    {160, "NÃO ENCONTRADO DADOS NA MFD"},
    {161, "SANGRIA OU SUPRIMENTO DEVEM SER ÚNICOS NO CNF"},
    {162, "ÍNDICE DA FORMA DE PAGAMENTO NULO NÃO PERMITIDO"},
    {163, "UF DESTINO INVÁLIDA"},
    {164, "TIPO DE TRANSPORTE INCOMPATÍVEL COM UF DESTINO"},
    {165, "DESCRIÇÃO DO PRIMEIRO ÍTEM DO BILHETE DE PASSAGEM DIFERENTE DE \"TARIFA\""},
    {166, "AGUARDANDO IMPRESSÃO DE CHEQUE OU AUTENTICAÇÃO"},
    {167, "NÃO PERMITIDO PROGRAMAÇAO CNPJ IE COM ESPAÇOS EM BRANCO"},
    {168, "NÃO PERMITIDO PROGRAMAÇÃO UF COM ESPAÇOS EM BRANCO"},
    {169, "NÚMERO DE IMPRESSÕES DA FITA DETALHE NESTA INTERVENÇÃO TÉCNICA ESGOTADO"},
    {170, "CF JÁ SUBTOTALIZADO"},
    {171, "CUPOM NÃO SUBTOTALIZADO"},
    {172, "ACRÉSCIMO EM SUBTOTAL JÁ EFETUADO"},
    {173, "DESCONTO EM SUBTOTAL JÁ EFETUADO"},
    {174, "ACRÉSCIMO NULO NÃO PERMITIDO"},
    {175, "DESCONTO NULO NÃO PERMITIDO"},
    {176, "CANCELAMENTO DE ACRÉSCIMO OU DESCONTO EM SUBTOTAL NÃO PERMITIDO"},
    {177, "DATA INVÁLIDA"},
    {178, "VALOR DO CHEQUE NULO NÃO PERMITIDO"},
    {179, "VALOR DO CHEQUE INVÁLIDO"},
    {180, "CHEQUE SEM LOCALIDADE NÃO PERMITIDO"},
    {181, "CANCELAMENTO ACRÉSCIMO EM ÍTEM NÃO PERMITIDO"},
    {182, "CANCELAMENTO DESCONTO EM ÍTEM NÃO PERMITIDO"},
    {183, "NÚMERO MÁXIMO DE ÍTENS ATINGIDO"},
    {184, "NÚMERO DE ÍTEM NULO NÃO PERMITIDO"},
    {185, "MAIS QUE DUAS ALÍQUOTAS DIFERENTES NO BILHETE DE PASSAGEM NÃO PERMITIDO"},
    {186, "ACRÉSCIMO OU DESCONTO EM ITEM NÃO PERMITIDO"},
    {187, "CANCELAMENTO DE ACRÉSCIMO OU DESCONTO EM ITEM NÃO PERMITIDO"},
    {188, "CLICHE JÁ IMPRESSO"},
    {189, "TEXTO OPCIONAL DO CHEQUE EXCEDEU O MÁXIMO PERMITIDO"},
    {190, "IMPRESSÃO AUTOMÁTICA NO VERSO NÃO PERMITIDO NESTE EQUIPAMENTO"},
    {191, "TIMEOUT NA INSERÇÃO DO CHEQUE"},
    {192, "OVERFLOW NA CAPACIDADE DE TEXTO DO COMPROVANTE DE CRÉDITO OU DÉBITO"},
    {193, "PROGRAMAÇÃO DE ESPAÇOS ENTRE CUPONS MENOR QUE O MÍNIMO PERMITIDO"},
    {194, "EQUIPAMENTO NÃO POSSUI LEITOR DE CHEQUE"},
    {195, "PROGRAMAÇÃO DE ALÍQUOTA COM VALOR NULO NÃO PERMITIDO"},
    {196, "PARÂMETRO BAUD RATE INVÁLIDO"},
    {197, "CONFIGURAÇÃO PERMITIDA SOMENTE PELA PORTA DOS FISCO"},
    {198, "VALOR TOTAL DO ITEM EXCEDE 11 DÍGITOS"},
    {199, "PROGRAMAÇÃO DA MOEDA COM ESPAÇOS EM BRACO NÃO PERMITIDO"},
    {200, "CASAS DECIMAIS DEVEM SER PROGRAMADAS COM 2 OU 3"},
    {201, "NÃO PERMITE CADASTRAR USUÁRIOS DIFERENTES NA MESMA MFD"},
    {202, "IDENTIFICAÇÃO DO CONSUMIDOR NÃO PERMITIDA PARA SANGRIA OU SUPRIMENTO"},
    {203, "CASAS DECIMAIS EM QUANTIDADE MAIOR DO QUE A PERMITIDA"},
    {204, "CASAS DECIMAIS DO UNITÁRIO MAIOR DO QUE O PERMITIDA"},
    {205, "POSIÇÃO RESERVADA PARA ICMS"},
    {206, "POSIÇÃO RESERVADA PARA ISS"},
    {207, "TODAS AS ALÍQUOTAS COM A MESMA VINCULAÇÃO NÃO PERMITIDO"},
    {208, "DATA DE EMBARQUE ANTERIOR A DATA DE EMISSÃO"},
};

// Linear search over at most about two hundred entries; the result is a new CP1252 string, or
// nullopt when no entry has the code. Example: a search of the second return table for -24 returns
// its payment-form message, while -7 returns nullopt because that code is not listed.
std::optional<std::string> Procurar(std::span<const TMensagem> tabela, int32_t codigo) {
    auto achada = std::find_if(tabela.begin(), tabela.end(), [&](const TMensagem& m) { return m.codigo == codigo; });
    if (achada == tabela.end()) return std::nullopt;
    return Utf8ParaCp1252(achada->texto);
}

// Frase de um trecho do estado: o valor do trecho escolhe a frase; `outro` vale para os demais
struct TFraseEstado {
    // One-based, so FrasesEstado subtracts 1 before slicing; position 6 reads characters at
    // indexes 5 and 6 when the width is 2.
    int posicao;  // a partir de 1
    // Width of the slice. substr clips at the end of the string, so a status string that is too
    // short gives a shorter slice, which matches no value and falls to `outro`.
    int tamanho;
    // Up to seven values. Unused slots are null because aggregate initialization zero-fills them,
    // and the matching loop stops at the first null.
    const char* valores[7];
    // Parallel to `valores`: the phrase at index i is chosen when the slice equals value i.
    const char* frases[7];
    // Used when no value matches, including when the position lies past the end of the status
    // string; nullptr means that nothing is appended in that case.
    const char* outro;
};

// Entries are in ascending position order, which gives the order of the output phrases; positions
// 5, 7, 13 and 14 are not reported. Example: for "01000..." position 1 is '0', giving "Impressora
// Online - ", and position 2 is '1', giving "Erro de impressão - ".
constexpr TFraseEstado kEstadoImpressora[] = {
    {1, 1, {"1"}, {"Impressora Offline - "}, "Impressora Online - "},
    {2, 1, {"1"}, {"Erro de impressão - "}, nullptr},
    {3, 1, {"1"}, {"Tampa superior aberta - "}, nullptr},
    {4, 1, {"1"}, {"Gaveta = 1 - "}, "Gaveta = 0 - "},
    {6,
     2,
     {"00", "01", "10", "11"},
     {"Estação recibo - ", "Estação cheque - ", "Estação Autenticação - ", "Leitura do MICR - "},
     nullptr},
    {8, 1, {"1"}, {"Aguardando retirada do papel - "}, nullptr},
    {9, 1, {"1"}, {"Aguardando inserção do papel - "}, nullptr},
    {10, 1, {"1"}, {"Sensor inferior da estação de cheque Acionado - "}, nullptr},
    {11, 1, {"1"}, {"Sensor superior da estação do cheque Acionado - "}, nullptr},
    {12, 1, {"1"}, {"Sensor de autenticação Acionado - "}, nullptr},
    {15, 1, {"1"}, {"Sem papel - "}, nullptr},
    {16, 1, {"1"}, {"Pouco papel - "}, nullptr},
};

// clang-format off
constexpr TFraseEstado kEstadoFiscal[] = {
    {1, 2, {"00", "10", "11"}, {"Modo bloqueado - ", "Modo manufatura (Não-Fiscalizado) - ", "Modo Fiscalizado - "}, nullptr},
    {4, 1, {"1"}, {"Modo de Intervenção Técnica - "}, "Modo de operação normal - "},
    {5, 2, {"00", "01", "10", "11"},
     {"Memória Fiscal em operação normal - ", "Memória Fiscal em esgotamento - ", "Memória Fiscal cheia - ",
      "Erro de leitura/escrita da Memória Fiscal - "},
     nullptr},
    {9, 1, {"1"}, {"Período de vendas aberto - "}, "Período de vendas fechado - "},
    {13, 4, {"0000", "0001", "0010", "0011", "0100", "1000", "1001"},
     {"Documento fechado - ", "Cupom Fiscal aberto - ", "Comprovante de Crédito ou Débito - ",
      "Estorno de Comprovante de Crédito ou Débito - ", "Relatório Gerencial - ", "Comprovante Não-Fiscal - ",
      "Cheque ou autenticação - "},
     nullptr},
};
// clang-format on

std::string FrasesEstado(std::span<const TFraseEstado> tabela, std::string_view estado) {
    std::string texto;
    for (const TFraseEstado& f : tabela) {
        // The guard keeps `posicao - 1` below the string size, so substr cannot throw
        // out_of_range. A position beyond the string yields an empty slice, so with status "1" the
        // drawer entry at position 4 falls back to "Gaveta = 0 - ".
        std::string_view trecho = static_cast<std::size_t>(f.posicao) <= estado.size()
                                      ? estado.substr(f.posicao - 1, f.tamanho)
                                      : std::string_view();
        const char* frase = f.outro;
        // The bound of 7 keeps the index inside the fixed arrays even when all seven values are
        // filled, as in the 4-character document-state entry.
        for (int i = 0; i < 7 && f.valores[i]; ++i)
            if (trecho == f.valores[i]) frase = f.frases[i];
        // Each chosen phrase is converted separately and appended; a null phrase, meaning no match
        // and no fallback, adds nothing.
        if (frase) texto += Utf8ParaCp1252(frase);
    }
    return texto;
}

}  // namespace

// The code is appended in decimal by std::to_string, sign included, so -99 ends the text with
// "código -99".
std::string MensagemCodigoDesconhecido(int32_t codigo) {
    return "Erro não identificado da impressora fiscal: código "_cp + std::to_string(codigo);
}

// Returns nullopt both for an unknown manufacturer and for a known manufacturer with an unlisted
// code, so callers cannot tell these cases apart. Example: ("EL", -27) returns the status message,
// while ("EL", 0) returns nullopt.
std::optional<std::string> MensagemRetorno(std::string_view fabricante, int32_t codigo) {
    for (const TTabelaRetorno& tabela : kTabelas)
        if (fabricante == tabela.fabricante) return Procurar(tabela.mensagens, codigo);
    return std::nullopt;
}

// The ST3 value is passed unchanged; any value not in the table gives nullopt.
std::optional<std::string> MensagemST3Sweda(int32_t st3) { return Procurar(kST3Sweda, st3); }

// Characters are not checked, so anything other than the value string at a position takes that
// entry's fallback phrase, or no phrase at all.
std::string EstadoImpressoraEpson(std::string_view estado) { return FrasesEstado(kEstadoImpressora, estado); }

// Same walk over the fiscal table; the 4-character document state must match one of its seven
// listed patterns exactly, or it produces no phrase.
std::string EstadoFiscalEpson(std::string_view estado) { return FrasesEstado(kEstadoFiscal, estado); }

}  // namespace quir
