/*
 * Fills a TCFeCanc from the XML held in Leitor. LerDocumento clears the model, then reads infCFe,
 * ide, emit, dest, total, infAdic and the signature in turn; each ExtrairGrupo call makes that
 * group the one later Ler calls read from. A group the document lacks leaves the cleared values,
 * and the result is always true.
 */
#include "cfe/cfecanc_leitura.h"

#include "cfe/cfe_leitura.h"
#include "cfe/xml_util.h"

namespace quir::cfecanc {

bool TCFeCancR::LerDocumento() {
    CFeCanc.Limpar();
    LerInfCFe();
    cfe::LerGrupoIde(Leitor, CFeCanc.ide);
    LerEmit();
    if (!Leitor.ExtrairGrupo(1, "dest").empty()) CFeCanc.Dest.CNPJCPF = Leitor.LerCNPJCPF();
    if (!Leitor.ExtrairGrupo(1, "total").empty()) CFeCanc.Total.vCFe = Leitor.LerMoeda("vCFe");
    if (!Leitor.ExtrairGrupo(1, "infAdic").empty()) {
        // obsFisco occurrences are numbered from 1, and the loop stops at the first missing one.
        for (int k = 1; !Leitor.ExtrairGrupo(2, "obsFisco", {}, k).empty(); ++k) {
            auto& obs = CFeCanc.InfAdic.obsFisco.Add();
            obs.xCampo = Leitor.LerAtributo("xCampo");
            obs.xTexto = Leitor.LerTexto("xTexto");
        }
    }
    CFeCanc.signature.Ler(Leitor);
    return true;
}

void TCFeCancR::LerInfCFe() {
    if (Leitor.ExtrairGrupo(1, "infCFe").empty()) return;
    TInfCFe& i = CFeCanc.infCFe;
    // Id is stored without the "CFe" prefix, while chCanc keeps whatever the attribute holds.
    i.ID = cfe::ChaveSemPrefixo(Leitor.LerAtributo("Id"));
    i.versao = TextoParaDecimal(Leitor.LerAtributo("versao"), 0);
    i.chCanc = Leitor.LerAtributo("chCanc");
    i.dEmi(Leitor.LerDataHora(ckDataCompacta, "dEmi"));
    i.hEmi(Leitor.LerDataHora(ckHoraCompacta, "hEmi"));
}

void TCFeCancR::LerEmit() {
    if (Leitor.ExtrairGrupo(1, "emit").empty()) return;
    TEmit& e = CFeCanc.Emit;
    e.CNPJ = Leitor.LerCNPJCPF();
    e.xNome = Leitor.LerTexto("xNome");
    e.xFant = Leitor.LerTexto("xFant");
    e.IE = Leitor.LerTexto("IE");
    e.IM = Leitor.LerTexto("IM");
    cfe::LerGrupoEnderEmit(Leitor, e.EnderEmit);
}

}  // namespace quir::cfecanc
