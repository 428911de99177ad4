#pragma once
// Funções de apoio do gerador e do leitor de XML: acentos, entidades, preenchimento, números,
// UTF-8, arquivos e as conferências de UF, município, CNPJ e CPF.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "comum/moeda.h"

namespace quir {

// Falha ao ler ou gravar um arquivo de documento (mensagem em CP1252)
class EErroArquivoXML : public std::runtime_error {
public:
    explicit EErroArquivoXML(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

std::string RemoverAcentos(std::string_view texto);
std::string CodificarEntidadesXML(std::string_view texto);
std::string DesfazerEntidadesXML(std::string_view texto);
// Entidades desfeitas sem aparar os brancos do começo e do fim
std::string DesfazerEntidadesExato(std::string_view texto);
std::string PrepararTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos);

bool EhNumerico(std::string_view s);

std::string MascaraDecimal(int casas);
std::string FormatarDecimal(char separador, std::string_view mascara, double valor);
std::string FormatarDecimal(char separador, std::string_view mascara, TMoeda valor);
// Aceita '.' e ',' como separador decimal; vazio ou ilegível dá o padrão
double TextoParaDecimal(std::string_view s, double padrao);
std::string SeVazioEntao(std::string_view novo, std::string_view antigo);

// A declaração XML do começo do texto diz encoding UTF-8 (aspas simples ou duplas, qualquer
// caixa), ou o texto começa pela marca de UTF-8
bool DeclaraUTF8(std::string_view texto);
// Texto CP1252 para UTF-8 com a declaração de UTF-8 na frente, no lugar da que ele tinha (se
// ainda não declarar UTF-8)
std::string XMLParaUTF8(std::string_view texto);
// Documento de fora para CP1252, sem a declaração: em UTF-8 quando não declara codificação (XML
// 1.0) ou declara UTF-8; uma codificação latina declarada (windows-1252, ISO-8859-1) fica como está
std::string XMLParaNativo(std::string_view texto);

std::string AjustarNumeroEndereco(bool ativo, std::string_view nro);
// lista: itens separados e cercados por '|'
bool ComecaComItem(std::string_view tag, std::string_view lista);

void GravarTextoEmArquivo(const std::string& nome, std::string_view texto);
// Linhas do arquivo (CR LF, LF ou CR), cada uma seguida de CR LF
std::string LerArquivoComCRLF(const std::string& nome);
// Cada linha do texto seguida de CR LF
std::string LinhasComCRLF(std::string_view texto);

bool CodigoUFValido(int codigo);
bool SiglaUFValida(std::string_view sigla);
bool CodigoMunicipioValido(long long codigo);
bool CNPJValido(std::string_view v);
bool CPFValido(std::string_view v);
// Chave de acesso do CF-e: 44 dígitos, o último o verificador (módulo 11) dos outros
bool ChaveAcessoValida(std::string_view chave);

}  // namespace quir
