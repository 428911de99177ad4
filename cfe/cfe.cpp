/*
 * Implements TCFe's life cycle. Limpar resets every group. LimparParaNovaVenda keeps the station
 * data and empties the sale. MontarXML runs a TCFeW writer with this object's formatting options
 * and caches the UTF-8 result in XMLAtual. InterpretarXML checks the size, converts the text,
 * fills the object through a TCFeR reader and caches the text it was given. The file methods wrap
 * these two directions.
 */
#include "cfe/cfe.h"

#include "cfe/cfe_escrita.h"
#include "cfe/cfe_leitura.h"
#include "cfe/conferencia.h"
#include "cfe/xml_util.h"

namespace quir::cfe {

bool TEntrega::Vazia() const {
    // True only when all six text fields are empty; the writer then leaves out the entrega group
    // entirely.
    return xLgr.empty() && nro.empty() && xCpl.empty() && xBairro.empty() && xMun.empty() && UF.empty();
}

void TCFe::Limpar() {
    infCFe = {};
    ide = {};
    Emit = {};
    LimparParaNovaVenda();
}

void TCFe::LimparParaNovaVenda() {
    // The cached XML and file name are dropped, so ObterXML rebuilds after a new sale.
    XMLAtual.clear();
    NomeArquivoAtual.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    // cUF, modelo, nserieSAT, CNPJ, signAC, numeroCaixa and tpAmb survive into the next sale.
    ide.DataHoraEmissao = {};
    ide.cDV = 0;
    ide.assinaturaQRCODE.clear();
    Dest = {};
    Entrega = {};
    Det.Clear();
    Total = {};
    Pagto.Clear();
    Pagto.vTroco = {};
    InfAdic.infCpl.clear();
    InfAdic.obsFisco.Clear();
    signature.Limpar();
}

std::string TCFe::MontarXML(bool apenasDadosDeVenda) {
    TCFeW escritor(*this);
    quir::TGeradorOpcoes& o = escritor.Gerador.Opcoes;
    o.RetirarAcentos = RetirarAcentos;
    o.RetirarEspacos = RetirarEspacos;
    o.IdentarXML = IdentarXML;
    o.TamanhoIdentacao = TamanhoIdentacao;
    // AjustarTagNro goes to the writer's own options, while the other four settings go to its
    // generator.
    escritor.Opcoes.AjustarTagNro = AjustarTagNro;
    escritor.MontarDocumento(apenasDadosDeVenda);
    XMLAtual = XMLParaUTF8(escritor.Gerador.ArquivoFormatoXML);
    return XMLAtual;
}

// Returns the cache as it stands, which is sale-only data if the last call was MontarXML(true). A
// full document is built only when the cache is empty.
std::string TCFe::ObterXML() { return XMLAtual.empty() ? MontarXML(false) : XMLAtual; }

void TCFe::InterpretarXML(const std::string& texto) {
    ConferirTamanhoDocumento(texto.size());
    TCFeR leitor(*this);
    leitor.Leitor.SetArquivo(XMLParaNativo(texto));
    leitor.LerDocumento();
    // The cache keeps the text exactly as received, not the converted form given to the reader.
    XMLAtual = texto;
}

bool TCFe::CarregarArquivo(const std::string& nome) {
    InterpretarXML(LerArquivoComCRLF(nome));
    NomeArquivoAtual = nome;
    return true;
}

bool TCFe::GravarArquivo(const std::string& nome) {
    // Writes the cached XML when present; otherwise it builds the full document first.
    GravarTextoEmArquivo(nome, ObterXML());
    NomeArquivoAtual = nome;
    return true;
}

}  // namespace quir::cfe
