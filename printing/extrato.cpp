/*
 * Builds the CF-e SAT receipt (full sale, summary sale or cancellation) as a list of tagged text
 * lines and sends them to a POS printer. TQuirSATExtratoClass holds the settings and a two-way
 * link to a TQuirSAT, whose sale and cancellation documents are used when none are passed in. In
 * TQuirSATExtratoESCPOS, Iniciar must run first: it picks the documents, checks that a
 * cancellation belongs to its sale, activates the printer and empties linhas_. The section methods
 * then append to linhas_ in print order, and Enviar copies them to the printer buffer once per
 * copy. Widths come from the printer's condensed, normal and expanded column counts.
 */
#include "printing/extrato.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "printing/posprinter.h"
#include "printing/tags.h"
#include "sat/quirsat.h"

namespace quir {

namespace {

// Máscara com "#" para cada dígito
std::string Mascarar(const std::string& digitos, const char* mascara) {
    // Each '#' takes the next digit and every other mask character is copied as is, so digitos
    // needs at least as many characters as the mask has '#'. Example: "12345678000190" with the
    // CNPJ mask gives "12.345.678/0001-90".
    std::string r;
    std::size_t i = 0;
    for (const char* m = mascara; *m; ++m) r += *m == '#' ? digitos[i++] : *m;
    return r;
}

std::string FormatarCNPJ(const std::string& s) {
    return Mascarar(ZerosAte(SomenteNumeros(s), 14), "##.###.###/####-##");
}

std::string FormatarCPF(const std::string& s) { return Mascarar(ZerosAte(SomenteNumeros(s), 11), "###.###.###-##"); }

std::string FormatarCNPJouCPF(const std::string& s) {
    const std::string d = SomenteNumeros(s);
    if (d.empty()) return "";
    // Exactly 14 digits are formatted as a CNPJ; any other non-empty count goes through the CPF
    // mask.
    return d.size() == 14 ? FormatarCNPJ(d) : FormatarCPF(d);
}

// A value of up to five digits is taken as the prefix and gets "000" appended; for example, 12345
// becomes "12345-000". Longer values are brought to eight digits before the split.
std::string FormatarCEP(int cep) {
    std::string d = std::to_string(cep);
    if (d.size() < 5) d = ZerosAte(d, 5);
    if (d.size() == 5)
        d += "000";
    else
        d = ZerosAte(d, 8);
    return d.substr(0, 5) + "-" + d.substr(5, 3);
}

// Preenche com brancos à direita ou corta no tamanho
std::string Ajustar(const std::string& s, std::size_t tamanho) {
    // Cuts to the size first, then pads with blanks, so the result always has exactly tamanho
    // characters.
    std::string r = s.substr(0, tamanho);
    r.resize(tamanho, ' ');
    return r;
}

std::string BrancosEsquerda(const std::string& s, std::size_t tamanho) {
    // Right-aligns by adding blanks on the left; a longer text is returned whole, not cut.
    return s.size() >= tamanho ? s : std::string(tamanho - s.size(), ' ') + s;
}

std::string DataHoraExtrato(TDataHora dh) { return FormatarDataHora("dd/mm/yyyy hh:nn:ss", dh); }

std::string NomePagamento(TCodigoMP mp) {
    static const char* const nomes[] = {
        "Dinheiro",         "Cheque",        "Cartão de Crédito", "Cartão de Débito", "Crédito Loja",
        "Vale Alimentação", "Vale Refeição", "Vale Presente",     "Vale Combustível", "Outros"};
    // The payment code's enum value indexes the table; any value past its end prints as "Outros".
    const auto i = static_cast<std::size_t>(mp);
    return i < std::size(nomes) ? Utf8ParaCp1252(nomes[i]) : std::string("Outros");
}

// Bruto holds the value with four implied decimals, so 2.5 is 25000 and leaves a remainder of
// 5000, while 3 is 30000 and leaves none.
bool TemParteFracionaria(const TMoeda& v) { return v.Bruto() % 10000 != 0; }

// Colunas da descrição que ainda dizem o que é o item: menos que isso (ou nenhuma), a descrição
// vai para uma linha própria
constexpr int kColunasMinimasDescricao = 12;

// Example: with 8 free columns, "ARROZ" (5 characters) fits, since it needs only min(5, 12) = 5. A
// 20-character description needs at least 12 columns.
bool DescricaoCabe(int espaco, const std::string& descricao) {
    return espaco > 0 && espaco >= std::min(static_cast<int>(descricao.size()), kColunasMinimasDescricao);
}

}  // namespace

// ---------------------------------------------------------------- configurações

TQuirSATExtratoClass::TQuirSATExtratoClass()
    : SoftwareHouse("Quiribel Softwares"),
      Site(Instalacao().shSite),
      MsgAppQRCode(
          "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)"_cp) {
}

// Clears the SAT's back pointer only when it still points here, so the SAT is not left pointing at
// a destroyed object.
TQuirSATExtratoClass::~TQuirSATExtratoClass() {
    if (quirSAT_ && quirSAT_->Extrato == this) quirSAT_->Extrato = nullptr;
}

// Keeps the link one-to-one. The old SAT loses its pointer to this object, and any other extrato
// the new SAT pointed to loses its SAT before this one takes its place. Passing the current SAT
// does nothing.
void TQuirSATExtratoClass::SetQuirSAT(sat::TQuirSAT* sat) {
    if (sat == quirSAT_) return;
    if (quirSAT_ && quirSAT_->Extrato == this) quirSAT_->Extrato = nullptr;
    quirSAT_ = sat;
    if (!sat) return;
    if (auto* anterior = dynamic_cast<TQuirSATExtratoClass*>(sat->Extrato); anterior && anterior != this)
        anterior->quirSAT_ = nullptr;
    sat->Extrato = this;
}

// Both kinds of slash become backslashes before the folder is split off. An empty folder becomes
// the program folder, a separator is added only when missing, and an empty file name becomes the
// sale ID plus ".pdf" when a SAT is linked.
std::string TQuirSATExtratoClass::NomeArquivo() const {
    const std::string nome = TrocarTodos(nomeArquivo_, "/", "\\");
    const auto barra = nome.rfind('\\');
    std::string pasta = barra == std::string::npos ? "" : nome.substr(0, barra + 1);
    std::string arquivo = Aparar(barra == std::string::npos ? nome : nome.substr(barra + 1));
    if (pasta.empty()) pasta = PastaPrograma().string();
    if (!TerminaCom(pasta, "\\") && !TerminaCom(pasta, "/")) pasta += "\\";
    if (arquivo.empty() && quirSAT_) arquivo = quirSAT_->CFe.infCFe.ID + ".pdf";
    return pasta + arquivo;
}

std::string TQuirSATExtratoClass::CalcularConteudoQRCode(const std::string& chave, TDataHora dataHora,
                                                         const TMoeda& total, const std::string& cnpjCpf,
                                                         const std::string& assinatura) {
    // The fields are joined with '|': key, emission time as yyyymmddhhnnss, total with two
    // decimals, trimmed consumer document, and signature. The separators are swapped compared with
    // Valor, which prints the receipt's own amounts.
    return chave + "|" + FormatarDataHora("yyyymmddhhnnss", dataHora) + "|" + FormatarNumero("0.00", total, '.', ',') +
           "|" + Aparar(cnpjCpf) + "|" + assinatura;
}

// A null document falls back to the one held by the linked SAT, and the fallback throws when no
// SAT is linked. cfeCanc_ is set only for teCancelamento; for other types it keeps whatever it
// held before.
void TQuirSATExtratoClass::PrepararDocumentos(cfe::TCFe* venda, cfecanc::TCFeCanc* cancelamento, TTipoExtrato tipo) {
    auto exigirSAT = [this] {
        if (!quirSAT_) throw std::runtime_error("Componente QuirSAT não atribuído"_cp);
    };
    if (!venda) {
        exigirSAT();
        venda = &quirSAT_->CFe;
    }
    cfe_ = venda;
    if (tipo == teCancelamento) {
        if (!cancelamento) {
            exigirSAT();
            cancelamento = &quirSAT_->CFeCanc;
        }
        cfeCanc_ = cancelamento;
    }
    tipo_ = tipo;
}

// Only digits are compared, so letters around the key in either field do not matter. An ID with no
// digits never matches.
bool CancelamentoDaVenda(const cfe::TCFe& venda, const cfecanc::TCFeCanc& cancelamento) {
    const std::string chave = SomenteNumeros(venda.infCFe.ID);
    return !chave.empty() && SomenteNumeros(cancelamento.infCFe.chCanc) == chave;
}

std::string MensagemCancelamentoDeOutraVenda(const cfe::TCFe& venda, const cfecanc::TCFeCanc& cancelamento) {
    return "O CFe-Canc não é o cancelamento desta venda: chCanc \""_cp + cancelamento.infCFe.chCanc +
           "\", chave da venda \"CFe" + venda.infCFe.ID + "\". O extrato de cancelamento não foi impresso."_cp;
}

// ---------------------------------------------------------------- formatação

std::string AjustarLinha(std::string texto, int largura) {
    // Text without '|' is cut or padded to the width. Otherwise the leftover blanks are shared
    // between the gaps, with the extra ones going to the last gaps. Example: "a|b|c" at width 10
    // leaves 7 blanks for 2 gaps, giving 3 and then 4.
    const auto w = static_cast<std::size_t>(std::max(largura, 0));
    texto = texto.substr(0, w);
    const auto barras = static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '|'));
    if (barras == 0) {
        texto.resize(w, ' ');
        return texto;
    }
    texto = Aparar(texto);
    const auto partes = Dividir(texto, '|');
    std::size_t tamanho = 0;
    for (const auto& p : partes) tamanho += p.size();
    // When the parts already reach the width, no blanks are added and the line can be longer than
    // the width.
    const std::size_t falta = w > tamanho ? w - tamanho : 0;
    const std::size_t lacunas = partes.size() - 1;
    std::string r = partes[0];
    for (std::size_t i = 1; i < partes.size(); ++i) {
        // As últimas (falta mod lacunas) lacunas levam um branco a mais
        const bool mais = i > lacunas - falta % lacunas;
        r += std::string(falta / lacunas + (mais ? 1 : 0), ' ') + partes[i];
    }
    return r;
}

// Wraps at blanks using 1-based positions. Example: "abc def" at width 5 ends the first piece at
// the blank in position 4 and gives "abc \r\ndef". The blank stays at the end of the line, and the
// next line skips leading blanks.
std::string QuebrarLinhas(std::string texto, int largura) {
    texto = TrocarTodos(texto, "\r\n", "\n");
    if (largura <= 0) return texto;
    const std::size_t n = texto.size();
    const auto w = static_cast<std::size_t>(largura);
    auto em = [&texto](std::size_t pos) { return texto[pos - 1]; };  // posição a partir de 1
    std::string r;
    std::size_t p = 1;
    while (p <= n) {
        // A break is added only when the previous piece did not already end in a newline.
        if (p > 1 && em(p - 1) != '\n') r += '\n';
        std::size_t e = p + w - 1;
        if (e < n) {
            // When the character just past the width is a blank, it joins this line, so the whole
            // width is used for the word.
            if (em(e + 1) == ' ') {
                ++e;
            } else {
                std::size_t b = e;
                while (b > p && em(b) != ' ') --b;
                // With no blank inside the piece, the word is cut hard at the width.
                if (b > p) e = b;
            }
        }
        // A newline inside the piece ends it there, newline included.
        if (const auto lf = texto.find('\n', p); lf != std::string::npos && lf + 1 < e) e = lf + 1;
        r += texto.substr(p - 1, e - p + 1);
        p = e + 1;
        while (p <= n && em(p) == ' ') ++p;
    }
    // Internal line breaks are plain "\n" while wrapping; all of them become CRLF only at the end.
    return TrocarTodos(r, "\n", "\r\n");
}

// ---------------------------------------------------------------- extrato ESC/POS

int TQuirSATExtratoESCPOS::W() const { return PosPrinter->ColunasFonteCondensada(); }
int TQuirSATExtratoESCPOS::E() const { return PosPrinter->ColunasFonteExpandida(); }
int TQuirSATExtratoESCPOS::N() const { return PosPrinter->ColunasFonteNormal(); }

// Texto do documento: com as tags traduzidas, nenhum "<" dele vira comando da impressora
std::string TQuirSATExtratoESCPOS::Literal(const std::string& texto) const {
    return PosPrinter->TraduzirTags() ? TextoLiteral(texto) : texto;
}

std::string TQuirSATExtratoESCPOS::Valor(const TMoeda& v, const char* padrao) const {
    return FormatarNumero(padrao, v, ',', '.');
}

// PrepararDocumentos runs first because the cancellation check reads cfe_ and cfeCanc_ only after
// any SAT fallback. Each check throws before Ativar, so a bad call sends nothing to the printer.
void TQuirSATExtratoESCPOS::Iniciar(cfe::TCFe* cfe, cfecanc::TCFeCanc* canc, TTipoExtrato tipo) {
    PrepararDocumentos(cfe, canc, tipo);
    if (!PosPrinter) throw std::runtime_error("Componente PosPrinter não associado"_cp);
    if (tipo == teCancelamento && !CancelamentoDaVenda(*cfe_, *cfeCanc_))
        throw std::runtime_error(MensagemCancelamentoDeOutraVenda(*cfe_, *cfeCanc_));
    PosPrinter->Ativar();
    linhas_.clear();
}

void TQuirSATExtratoESCPOS::ImprimirExtratoVenda(cfe::TCFe* cfe) {
    Iniciar(cfe, nullptr, teVenda);
    Cabecalho(cfe_->ide.nCFe);
    Itens();
    Totais(true);
    Pagamentos();
    ObservacoesFisco();
    DadosEntrega();
    Observacoes(true);
    Rodape(true, false);
    Enviar();
}

void TQuirSATExtratoESCPOS::ImprimirExtratoVendaResumido(cfe::TCFe* cfe) {
    Iniciar(cfe, nullptr, teResumido);
    Cabecalho(cfe_->ide.nCFe);
    Totais(false);
    Pagamentos();
    ObservacoesFisco();
    DadosEntrega();
    Observacoes(false);
    Rodape(true, false);
    Enviar();
}

// The header carries the cancellation's number. The sale's footer is printed without a cut, and
// the cancellation block that follows does the cut.
void TQuirSATExtratoESCPOS::ImprimirExtratoCancelamento(cfe::TCFe* cfe, cfecanc::TCFeCanc* canc) {
    Iniciar(cfe, canc, teCancelamento);
    Cabecalho(cfeCanc_->ide.nCFe);
    Totais(false);
    Rodape(false, true);
    BlocoCancelamento();
    Enviar();
}

void TQuirSATExtratoESCPOS::Cabecalho(int numero) {
    const auto& emitente = cfe_->Emit;
    const auto& ender = emitente.EnderEmit;
    linhas_.push_back("</zera></ce></logo>");
    linhas_.push_back("<n>" + Literal(emitente.xFant) + "</n>");
    linhas_.push_back("<c>" + Literal(emitente.xNome));
    linhas_.push_back(Literal(QuebrarLinhas(Aparar(ender.xLgr) + " " + ender.nro + " " + ender.xCpl + " " +
                                                ender.xBairro + "-" + ender.xMun + "-" + FormatarCEP(ender.CEP),
                                            W())));
    std::string doc = "</ce><c>CNPJ:" + FormatarCNPJ(emitente.CNPJ) + " IE:" + Literal(Aparar(emitente.IE));
    if (const auto im = Aparar(emitente.IM); !im.empty() && im != "0") doc += " IM:" + Literal(im);
    linhas_.push_back(doc);
    linhas_.push_back("</linha_simples>");
    const std::string titulo = "CUPOM FISCAL ELETRÔNICO - SAT</n>"_cp;
    // In the test environment, the number is shown as 000000, followed by the TESTE banner and
    // three rows of '>' as wide as the normal font.
    if (cfe_->ide.tpAmb == taHomologacao) {
        const std::string setas(static_cast<std::size_t>(std::max(N(), 0)), '>');
        linhas_.insert(linhas_.end(),
                       {"</fn></ce><n>Extrato No. 000000", titulo, " ", " = T E S T E =", " ", setas, setas, setas});
    } else {
        linhas_.push_back("</fn></ce><n>Extrato No. " + ZerosAte(std::to_string(numero), 6));
        linhas_.push_back(titulo);
    }
    const std::string consumidor = Aparar(cfe_->Dest.CNPJCPF);
    // The consumer line appears when a document is present, or when ImprimeCPFNaoInformado asks
    // for it anyway.
    if (!consumidor.empty() || ImprimeCPFNaoInformado) {
        linhas_.push_back("</linha_simples>");
        linhas_.push_back("</ae><c>CPF/CNPJ do Consumidor: " +
                          (consumidor.empty() ? "CONSUMIDOR NÃO IDENTIFICADO"_cp : FormatarCNPJouCPF(consumidor)));
    }
    if (!Aparar(cfe_->Dest.xNome).empty()) linhas_.push_back("Razão Social/Nome: "_cp + Literal(cfe_->Dest.xNome));
}

void TQuirSATExtratoESCPOS::Itens() {
    linhas_.push_back("</ae><c></linha_simples>");
    linhas_.push_back(AjustarLinha("#|COD|DESC|QTD|UN|VL UN R$|(VLTR R$)*|VL ITEM R$", W()));
    linhas_.push_back("</linha_simples>");
    for (const auto& det : cfe_->Det) Item(det);
}

void TQuirSATExtratoESCPOS::Item(const cfe::TDetCollectionItem& det) {
    const auto& prod = det.Prod;
    const std::string num = ZerosAte(std::to_string(det.nItem), 3);
    const std::string ean = Aparar(prod.cEAN);
    // The EAN is printed instead of the product code only when the option is on and the EAN is not
    // blank.
    const std::string cod = UsaCodigoEanImpressao && !ean.empty() ? ean : Aparar(prod.cProd);
    const std::string desc = Aparar(prod.xProd);
    const std::string un = Aparar(prod.uCom);
    const std::string mascaraQtd = Mask_qCom.empty() ? ",0.00" : Mask_qCom;
    // Whole quantities print with no decimals: 3 (raw 30000) becomes "3", while 2.5 goes through
    // the quantity mask.
    const std::string qtd = TemParteFracionaria(prod.qCom) ? FormatarNumero(mascaraQtd, prod.qCom, ',', '.')
                                                           : std::to_string(prod.qCom.Bruto() / 10000);
    // Fuel prices always use three decimals, whatever Mask_vUnCom holds.
    const std::string mascaraPreco = prod.EhCombustivel ? ",0.000" : (Mask_vUnCom.empty() ? ",0.00" : Mask_vUnCom);
    const std::string preco = FormatarNumero(mascaraPreco, prod.vUnCom, ',', '.');
    const std::string trib = det.Imposto.vItem12741 > TMoeda{} ? " (" + Valor(det.Imposto.vItem12741) + ") " : " ";
    const std::string valor = Valor(prod.vProd);
    // A descrição ocupa o que sobra da linha ("[DesProd] " conta nove colunas a mais)
    const std::string s = num + " " + cod + " " + "[DesProd] " + qtd + " " + un + " X " + preco + trib + valor;
    // The placeholder "[DesProd] " has 10 characters, and the description needs one blank after
    // it, hence +9. Example: with W() = 48 and s at 40 characters, 30 columns are taken and 17
    // remain for the description.
    const int espaco = W() - static_cast<int>(s.size()) + 9;
    // No papel estreito a descrição não cabe na linha do item: vai inteira numa linha, e os valores
    // na seguinte, como no item em duas linhas
    if (ImprimeEmUmaLinha && DescricaoCabe(espaco, desc)) {
        // The description is cut or padded to exactly the free space, so the value ends at the
        // right edge.
        const std::string d = Ajustar(desc, static_cast<std::size_t>(espaco));
        linhas_.push_back("</ae><c>" + num + " " + Literal(cod) + " " + Literal(d) + " " + qtd + " " + Literal(un) +
                          " X " + preco + trib + valor);
    } else {
        linhas_.push_back("</ae><c>" + num + " " + Literal(cod) + " " + Literal(desc));
        // em colunas, ou junto quando as colunas passariam da largura e cortariam o valor
        std::string valores = Ajustar(qtd, 15) + " " + Ajustar(un, 6) + " X " + Ajustar(preco, 13);
        // The fixed columns take 38 characters (15 + 1 + 6 + 3 + 13). If those plus the tax and
        // value pass the width, the compact form is used.
        if (static_cast<int>(valores.size() + trib.size() + valor.size()) > W())
            valores = qtd + " " + un + " X " + preco;
        linhas_.push_back("</ae><c>" + Literal(AjustarLinha(valores + "|" + trib + valor, W())));
    }
    // With both a discount and an addition, the addition line adds to the discounted value.
    // Example: vProd 10,00, vDesc 1,00 and vOutro 0,50 print 9,00 and then 9,50.
    if (ImprimeDescAcrescItem) {
        TMoeda liquido = prod.vProd;
        if (prod.vDesc > TMoeda{}) {
            liquido = prod.vProd - prod.vDesc;
            linhas_.push_back("</ae><c>" + AjustarLinha("desconto " + BrancosEsquerda(Valor(prod.vDesc, "-,0.00"), 15) +
                                                            "|" + Valor(liquido),
                                                        W()));
        }
        if (prod.vOutro > TMoeda{})
            linhas_.push_back("</ae><c>" +
                              AjustarLinha("acréscimo "_cp + BrancosEsquerda(Valor(prod.vOutro, "+,0.00"), 15) + "|" +
                                               Valor(liquido + prod.vOutro),
                                           W()));
    }
    const auto& issqn = det.Imposto.ISSQN;
    // The ISSQN lines appear only when a deduction was given.
    if (issqn.vDeducISSQN > TMoeda{}) {
        linhas_.push_back(AjustarLinha("Dedução para ISSQN|"_cp + Valor(issqn.vDeducISSQN, "-,0.00"), W()));
        linhas_.push_back(AjustarLinha("Base de cálculo ISSQN|"_cp + Valor(issqn.vBC), W()));
    }
}

void TQuirSATExtratoESCPOS::Totais(bool completo) {
    const auto& t = cfe_->Total;
    // Item discounts and subtotal discounts are added together, and so are the additions. The
    // subtotal line appears only when either total is positive.
    if (completo) {
        const TMoeda d = t.ICMSTot.vDesc + t.DescAcrEntr.vDescSubtot;
        const TMoeda a = t.ICMSTot.vOutro + t.DescAcrEntr.vAcresSubtot;
        const TMoeda zero{};
        if (d > zero || a > zero) linhas_.push_back("<c>" + AjustarLinha("Subtotal|" + Valor(t.ICMSTot.vProd), W()));
        if (d > zero) linhas_.push_back("<c>" + AjustarLinha("Descontos|" + Valor(d, "-,0.00"), W()));
        if (a > zero) linhas_.push_back("<c>" + AjustarLinha("Acréscimos|"_cp + Valor(a, "+,0.00"), W()));
    }
    // TOTAL is spread over the expanded-font width, because the expanded font is on for this line.
    linhas_.push_back("</ae></fn><e>" + AjustarLinha("TOTAL R$|" + Valor(t.vCFe), E()) + "</e>");
}

void TQuirSATExtratoESCPOS::Pagamentos() {
    for (const auto& mp : cfe_->Pagto)
        linhas_.push_back("<c>" + AjustarLinha(NomePagamento(mp.cMP) + "|" + Valor(mp.vMP), W()));
    // Change is printed only when positive.
    if (cfe_->Pagto.vTroco > TMoeda{})
        linhas_.push_back("<c>" + AjustarLinha("Troco R$|" + Valor(cfe_->Pagto.vTroco), W()));
}

void TQuirSATExtratoESCPOS::ObservacoesFisco() {
    const bool simples = cfe_->Emit.cRegTrib == RTSimplesNacional;
    // The blank spacer appears only when at least one line follows it.
    if (cfe_->InfAdic.obsFisco.Count() > 0 || simples) linhas_.push_back("<c> ");
    if (simples) linhas_.push_back("<c>ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (const auto& obs : cfe_->InfAdic.obsFisco) linhas_.push_back("<c>" + Literal(obs.xCampo + "-" + obs.xTexto));
}

void TQuirSATExtratoESCPOS::DadosEntrega() {
    const auto& e = cfe_->Entrega;
    const std::string partes[] = {Aparar(e.xLgr), Aparar(e.nro), Aparar(e.xCpl), Aparar(e.xBairro), Aparar(e.xMun)};
    // The section is skipped when every address part is blank after trimming. The recipient line
    // uses the consumer's name.
    if (std::all_of(std::begin(partes), std::end(partes), [](const std::string& s) { return s.empty(); })) return;
    linhas_.push_back("</fn></linha_simples>");
    linhas_.push_back("DADOS PARA ENTREGA");
    linhas_.push_back("<c>" +
                      Literal(partes[0] + " " + partes[1] + " " + partes[2] + " " + partes[3] + " " + partes[4]));
    linhas_.push_back(Literal(cfe_->Dest.xNome));
}

void TQuirSATExtratoESCPOS::Observacoes(bool completo) {
    bool titulo = false;
    // The title is written once, just before the first observation that is present.
    auto escreverTitulo = [&] {
        if (titulo) return;
        linhas_.push_back("</fn></linha_simples>");
        linhas_.push_back("OBSERVAÇÕES DO CONTRIBUINTE"_cp);
        titulo = true;
    };
    if (const auto inf = Aparar(cfe_->InfAdic.infCpl); !inf.empty()) {
        escreverTitulo();
        // Each ';' in the additional information starts a new line.
        linhas_.push_back("<c>" + Literal(TrocarTodos(inf, ";", "\r\n")));
    }
    const TMoeda tributos = cfe_->Total.vCFeLei12741;
    if (!ImprimeMsgOlhoNoImposto || !(tributos > TMoeda{})) return;
    escreverTitulo();
    // The asterisk note matches the "(VLTR R$)*" column, which only the full receipt prints.
    if (completo) linhas_.push_back("<c>*Valor aproximado dos tributos do item");
    linhas_.push_back("<c>" + AjustarLinha("Valor aproximado dos tributos deste cupom R$ |<n>" + Valor(tributos), W()));
    linhas_.push_back("</n>(conforme Lei Fed. 12.741/2012)");
}

void TQuirSATExtratoESCPOS::CodigoDeBarras(const std::string& chave, bool umaLinhaPermitida) {
    const auto& naoSuportadas = PosPrinter->TagsNaoSuportadas();
    // Code128c is used unless the printer lists it among its unsupported tags.
    const bool c128c = std::find(naoSuportadas.begin(), naoSuportadas.end(), "<code128c>") == naoSuportadas.end();
    const std::string b = c128c ? "code128c" : "code128";
    // rSim forces one line. rAuto uses one line only with code128c and when the caller allows it.
    // Otherwise the key is split into its first 22 characters and the next 22; anything past 44 is
    // not printed.
    const bool umaLinha = ImprimeChaveEmUmaLinha == TAutoSimNao::rSim ||
                          (ImprimeChaveEmUmaLinha == TAutoSimNao::rAuto && c128c && umaLinhaPermitida);
    auto linha = [&](const std::string& parte) { linhas_.push_back("<" + b + ">" + Literal(parte) + "</" + b + ">"); };
    if (umaLinha) {
        linha(chave);
        return;
    }
    linha(chave.substr(0, 22));
    // A key of 22 characters or fewer still gets a second, empty barcode line.
    linha(chave.size() > 22 ? chave.substr(22, 22) : "");
}

void TQuirSATExtratoESCPOS::LinhaQRCode(const std::string& conteudo) {
    if (!ImprimeQRCode) return;
    linhas_.push_back("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>" + Literal(conteudo) +
                      "</qrcode>");
}

// Chave em grupos de quatro; sem brancos quando não cabe na linha
static std::string TextoChave(const std::string& chave, int largura) {
    // Example: "12345678" becomes "1234 5678" (9 characters); at width 8 the digits are returned
    // without blanks.
    const std::string d = SomenteNumeros(chave);
    std::string r;
    for (std::size_t i = 0; i < d.size(); i += 4) r += (i ? " " : "") + d.substr(i, 4);
    return static_cast<int>(r.size()) > largura ? d : r;
}

void TQuirSATExtratoESCPOS::Rodape(bool cortar, bool cancelado) {
    const std::string& chave = cfe_->infCFe.ID;
    linhas_.push_back("</fn></linha_simples>");
    if (cancelado) linhas_.push_back("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>"_cp);
    linhas_.push_back("</ce>SAT No. <n>" + std::to_string(cfe_->ide.nserieSAT) + "</n>");
    linhas_.push_back(DataHoraExtrato(cfe_->ide.DataHoraEmissao));
    // The key is printed as text only when ConfigBarras.MostrarCodigo is off.
    if (!PosPrinter->ConfigBarras.MostrarCodigo) linhas_.push_back("<c>" + TextoChave(chave, W()) + "</fn>");
    // One line is allowed only when the key fits the normal-font width with two columns to spare.
    CodigoDeBarras(chave, static_cast<int>(chave.size()) <= N() - 2);
    LinhaQRCode(CalcularConteudoQRCode(chave, cfe_->ide.DataHoraEmissao, cfe_->Total.vCFe, cfe_->Dest.CNPJCPF,
                                       cfe_->ide.assinaturaQRCODE));
    // The QR Code app message and the software house lines are left out of the cancelled sale's
    // footer.
    if (!cancelado) {
        if (!MsgAppQRCode.empty()) linhas_.push_back("</ce><c>" + QuebrarLinhas(MsgAppQRCode, W()));
        if (!SoftwareHouse.empty() || !Site.empty()) linhas_.push_back("</linha_simples>");
        if (!SoftwareHouse.empty()) linhas_.push_back("</ce><c>" + SoftwareHouse);
        if (!Site.empty()) linhas_.push_back("</ce><c>" + Site);
    }
    linhas_.push_back("</zera>");
    if (cortar) Cortar();
}

void TQuirSATExtratoESCPOS::BlocoCancelamento() {
    const auto& canc = *cfeCanc_;
    const std::string& chave = canc.infCFe.ID;
    linhas_.push_back("</fn></linha_simples>");
    linhas_.push_back("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>"_cp);
    // The SAT number comes from the sale, while the key, date, total, consumer and signature come
    // from the cancellation.
    linhas_.push_back("</ce>SAT No. <n>" + std::to_string(cfe_->ide.nserieSAT) + "</n>");
    linhas_.push_back(DataHoraExtrato(canc.ide.DataHoraEmissao));
    if (!PosPrinter->ConfigBarras.MostrarCodigo) linhas_.push_back("<c>" + TextoChave(chave, W()) + "</fn>");
    CodigoDeBarras(chave, true);
    LinhaQRCode(CalcularConteudoQRCode(chave, canc.ide.DataHoraEmissao, canc.Total.vCFe, canc.Dest.CNPJCPF,
                                       canc.ide.assinaturaQRCODE));
    if (!MsgAppQRCode.empty()) linhas_.push_back("</ce><c>" + QuebrarLinhas(MsgAppQRCode, W()));
    linhas_.push_back("</zera>");
    Cortar();
}

void TQuirSATExtratoESCPOS::Cortar() {
    linhas_.push_back(PosPrinter->CortaPapel ? "</corte_total>" : "</pular_linhas>");
}

void TQuirSATExtratoESCPOS::Enviar() {
    // ultimas_ keeps a copy of the lines after linhas_ is cleared. Each copy adds every line to
    // the buffer again before printing; with zero copies nothing is printed, but the lines are
    // still cleared.
    ultimas_ = linhas_;
    for (int copia = 0; copia < NumCopias(); ++copia) {
        for (const auto& l : linhas_) PosPrinter->Buffer().Adicionar(l);
        PosPrinter->Imprimir("", false, true, true, 1);
    }
    linhas_.clear();
}

}  // namespace quir
