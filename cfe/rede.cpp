#include "cfe/rede.h"

#include "cfe/conferencia.h"
#include "cfe/rede_escrita.h"
#include "cfe/rede_leitura.h"
#include "cfe/xml_util.h"
#include "comum/arquivo.h"

namespace quir {

// O equipamento escreve "WPA-ENTERPRISE" para WPAENTERPRISE
TSegSemFio SegDoTexto(std::string_view texto) {
    std::string s;
    for (char c : texto)
        if (c != '-' && c != '_' && c != ' ') s += c;
    return CodigoValor<TSegSemFio>(s);
}

std::string TRede::ObterXML() const {
    TRedeW escritor(*this);
    escritor.Gerador.Opcoes.IdentarXML = true;
    escritor.Gerador.Opcoes.TamanhoIdentacao = 3;
    escritor.MontarDocumento();
    return escritor.Gerador.ArquivoFormatoXML;
}

void TRede::InterpretarXML(const std::string& texto) {
    cfe::ConferirTamanhoDocumento(texto.size());
    TRedeR leitor(*this);
    leitor.Leitor.SetArquivo(XMLParaNativo(texto));
    leitor.LerDocumento();
}

bool TRede::CarregarArquivo(const std::string& nome) {
    InterpretarXML(LerArquivoComCRLF(nome));
    return true;
}

// O arquivo leva as senhas da rede: gravado como os arquivos com segredos da instalação
bool TRede::GravarArquivo(const std::string& nome) const {
    GravarArquivoInteiro(nome, LinhasComCRLF(ObterXML()));
    return true;
}

}  // namespace quir
