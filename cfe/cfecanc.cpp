/*
 * Implements the life cycle of the cancellation model: clearing it, building its XML through
 * TCFeCancW, parsing text through TCFeCancR and saving to a file. XMLAtual caches the last text
 * built or parsed, so ObterXML and GravarArquivo reuse it until LimparSessao empties it or
 * MontarXML runs again.
 */
#include "cfe/cfecanc.h"

#include "cfe/cfecanc_escrita.h"
#include "cfe/cfecanc_leitura.h"
#include "cfe/conferencia.h"
#include "cfe/xml_util.h"

namespace quir::cfecanc {

void TCFeCanc::Limpar() {
    infCFe.versao = 0;
    infCFe.ID.clear();
    infCFe.chCanc.clear();
    ide = {};
    Emit = {};
    LimparSessao();
}

// Clears only the listed per-document ide fields, Dest, Total, obsFisco and the signature; infCFe,
// Emit and the other ide fields are kept for the next document.
void TCFeCanc::LimparSessao() {
    XMLAtual.clear();
    NomeArquivoAtual.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    ide.DataHoraEmissao = {};
    ide.cDV = 0;
    ide.assinaturaQRCODE.clear();
    Dest = {};
    Total = {};
    InfAdic.obsFisco.Clear();
    signature.Limpar();
}

std::string TCFeCanc::MontarXML(bool apenasDadosDoPedido) {
    TCFeCancW escritor(*this);
    quir::TGeradorOpcoes& o = escritor.Gerador.Opcoes;
    o.RetirarAcentos = RetirarAcentos;
    o.RetirarEspacos = RetirarEspacos;
    o.IdentarXML = IdentarXML;
    o.TamanhoIdentacao = TamanhoIdentacao;
    escritor.MontarDocumento(apenasDadosDoPedido);
    XMLAtual = escritor.Gerador.ArquivoFormatoXML;
    return XMLAtual;
}

// With nothing cached, builds the full form, not the request form.
std::string TCFeCanc::ObterXML() { return XMLAtual.empty() ? MontarXML(false) : XMLAtual; }

void TCFeCanc::InterpretarXML(const std::string& texto) {
    // The size limit is checked before any conversion or parsing, so oversized text throws without
    // being read.
    cfe::ConferirTamanhoDocumento(texto.size());
    TCFeCancR leitor(*this);
    leitor.Leitor.SetArquivo(XMLParaNativo(texto));
    leitor.LerDocumento();
    // Caches the caller's text as given, not the converted copy handed to the reader.
    XMLAtual = texto;
}

bool TCFeCanc::GravarArquivo(const std::string& nome) {
    GravarTextoEmArquivo(nome, ObterXML());
    NomeArquivoAtual = nome;
    return true;
}

}  // namespace quir::cfecanc
