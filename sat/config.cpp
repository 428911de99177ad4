/*
 * Normalises the values that the SAT settings keep private: the code page flag, the linked month
 * and day folder split, and the three XML folders. Folder text is cleaned when it is stored, and
 * the getters turn an empty value into a default folder under the program's directory.
 */
#include "sat/config.h"

#include "comum/caminhos.h"
#include "comum/texto.h"

namespace quir::sat {
namespace {

// Trims the text, then removes every trailing backslash or slash, so "C:\XML\" becomes "C:\XML".
// Input made only of separators ends up empty, which makes PastaOuPadrao pick the default folder.
std::string LimparPasta(const std::string& pasta) {
    std::string r = Aparar(pasta);
    while (!r.empty() && (r.back() == '\\' || r.back() == '/')) r.pop_back();
    return r;
}

// An empty folder gives PastaPrograma() / padrao. Any other value goes through MapearCaminho.
std::filesystem::path PastaOuPadrao(const std::string& pasta, const char* padrao) {
    return pasta.empty() ? PastaPrograma() / padrao : MapearCaminho(pasta);
}

}  // namespace

void TQuirSATConfig::EhUTF8(bool ligado) {
    if (ligado)
        paginaDeCodigo_ = 65001;
    else if (paginaDeCodigo_ == 65001)
        paginaDeCodigo_ = 0;
}

void TQuirSATConfigArquivos::SepararPorMes(bool ligado) {
    porMes_ = ligado;
    if (!ligado) porDia_ = false;
}

void TQuirSATConfigArquivos::SepararPorDia(bool ligado) {
    porDia_ = ligado;
    if (ligado) porMes_ = true;
}

std::filesystem::path TQuirSATConfigArquivos::PastaCFeVenda() const { return PastaOuPadrao(pastaVenda_, "Vendas"); }
std::filesystem::path TQuirSATConfigArquivos::PastaCFeCancelamento() const {
    return PastaOuPadrao(pastaCancelamento_, "Cancelamentos");
}
std::filesystem::path TQuirSATConfigArquivos::PastaEnvio() const { return PastaOuPadrao(pastaEnvio_, "Enviado"); }
void TQuirSATConfigArquivos::PastaCFeVenda(const std::string& pasta) { pastaVenda_ = LimparPasta(pasta); }
void TQuirSATConfigArquivos::PastaCFeCancelamento(const std::string& pasta) { pastaCancelamento_ = LimparPasta(pasta); }
void TQuirSATConfigArquivos::PastaEnvio(const std::string& pasta) { pastaEnvio_ = LimparPasta(pasta); }

}  // namespace quir::sat
