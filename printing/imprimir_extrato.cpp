// imprimir-extrato: imprime o extrato de venda, resumido ou de cancelamento a partir dos
// arquivos XML do CF-e e do CFe-Canc, numa porta com o modelo de impressora escolhido.
#include <QCoreApplication>

#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"

using namespace quir;

namespace {

const char* const kAjuda =
    "Uso: imprimir-extrato [opções] --cfe ARQUIVO.xml [--canc ARQUIVO.xml]\n"
    "\n"
    "Imprime o extrato do CF-e-SAT numa impressora de cupom (reimpressão no campo e testes).\n"
    "\n"
    "Opções:\n"
    "  --cfe ARQ          XML do CF-e de venda (obrigatório)\n"
    "  --canc ARQ         XML do CFe-Canc; com ele imprime o extrato de cancelamento\n"
    "  --resumido         extrato resumido da venda (sem os itens)\n"
    "  --porta PORTA      porta da impressora: FILE:/caminho, TCP:ip:porta, /dev/ttyUSB0,\n"
    "                     RAW:fila... (padrão: saída em extrato.prn na pasta atual)\n"
    "  --modelo N         modelo: 0 texto, 1 EscPosEpson, 2 EscBematech, 3 EscDaruma,\n"
    "                     4 EscVox, 5 EscDiebold, 6 EscEpsonP2 (padrão 1)\n"
    "  --colunas N        colunas da fonte normal (padrão 48)\n"
    "  --pagina N         página de código: 0 nenhuma, 1 cp437, 2 cp850, 3 cp852, 4 cp860,\n"
    "                     5 UTF-8, 6 cp1252 (padrão 2)\n"
    "  --copias N         número de vias (padrão 1)\n"
    "  --duas-linhas      item em duas linhas\n"
    "  --sem-corte        pula linhas em vez de cortar o papel\n"
    "  --help             mostra esta ajuda\n"
    "\n"
    "Saída: 0 impresso; 1 erro nos argumentos ou nos arquivos; 2 erro da impressora.\n";

struct TOpcoes {
    std::string cfe, canc, porta = "FILE:extrato.prn";
    bool resumido = false, duasLinhas = false, semCorte = false;
    long long modelo = 1, colunas = 48, pagina = 2, copias = 1;
};

// Mensagens do sistema estão em CP1252; o terminal usa UTF-8
void Erro(const std::string& mensagem) { std::cerr << "imprimir-extrato: " << Cp1252ParaUtf8(mensagem) << "\n"; }

bool LerNumero(const char* texto, long long& destino) {
    const auto v = LerInteiro(texto);
    if (!v) return false;
    destino = *v;
    return true;
}

std::optional<TOpcoes> LerOpcoes(int argc, char** argv, bool& ajuda) {
    TOpcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* valor = i + 1 < argc ? argv[i + 1] : nullptr;
        auto texto = [&](std::string& d) { return valor ? (d = valor, ++i, true) : false; };
        auto numero = [&](long long& d) { return valor && LerNumero(valor, d) ? (++i, true) : false; };
        bool ok = true;
        if (a == "--help" || a == "-h") ajuda = true;
        else if (a == "--resumido") o.resumido = true;
        else if (a == "--duas-linhas") o.duasLinhas = true;
        else if (a == "--sem-corte") o.semCorte = true;
        else if (a == "--cfe") ok = texto(o.cfe);
        else if (a == "--canc") ok = texto(o.canc);
        else if (a == "--porta") ok = texto(o.porta);
        else if (a == "--modelo") ok = numero(o.modelo);
        else if (a == "--colunas") ok = numero(o.colunas) && o.colunas > 0 && o.colunas <= 1000;
        else if (a == "--pagina") ok = numero(o.pagina);
        else if (a == "--copias") ok = numero(o.copias) && o.copias >= 0 && o.copias <= 100;
        else ok = false;
        if (!ok) {
            Erro("argumento inválido: "_cp + a);
            return std::nullopt;
        }
    }
    return o;
}

std::string LerArquivo(const std::string& nome) {
    std::ifstream f(nome, std::ios::binary);
    if (!f) throw std::runtime_error("não foi possível abrir "_cp + nome);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

int Executar(const TOpcoes& o) {
    const auto modelo = ModeloPorIndice(o.modelo);
    const auto pagina = PaginaCodigoPorIndice(o.pagina);
    if (!modelo || !pagina) {
        Erro(!modelo ? "modelo inválido"_cp : "página de código inválida"_cp);
        return 1;
    }
    cfe::TCFe venda;
    cfecanc::TCFeCanc cancelamento;
    try {
        venda.InterpretarXML(LerArquivo(o.cfe));
        if (!o.canc.empty()) cancelamento.InterpretarXML(LerArquivo(o.canc));
    } catch (const std::exception& e) {
        Erro(e.what());
        return 1;
    }
    TQuirPosPrinter impressora;
    impressora.SetModelo(*modelo);
    impressora.SetPaginaDeCodigo(*pagina);
    impressora.SetColunasFonteNormal(static_cast<int>(o.colunas));
    impressora.SetPorta(o.porta);
    impressora.CortaPapel = !o.semCorte;
    TQuirSATExtratoESCPOS extrato;
    extrato.PosPrinter = &impressora;
    extrato.SetNumCopias(static_cast<int>(o.copias));
    extrato.ImprimeEmUmaLinha = !o.duasLinhas;
    try {
        if (!o.canc.empty())
            extrato.ImprimirExtratoCancelamento(venda, cancelamento);
        else if (o.resumido)
            extrato.ImprimirExtratoVendaResumido(venda);
        else
            extrato.ImprimirExtratoVenda(venda);
        impressora.Desativar();
    } catch (const std::exception& e) {
        Erro(e.what());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // As portas serial e TCP do Qt precisam do objeto de aplicação
    QCoreApplication aplicacao(argc, argv);
    bool ajuda = false;
    const auto opcoes = LerOpcoes(argc, argv, ajuda);
    if (ajuda) {
        std::cout << kAjuda;
        return 0;
    }
    if (!opcoes) return 1;
    if (opcoes->cfe.empty()) {
        Erro("informe o XML do CF-e com --cfe (veja --help)");
        return 1;
    }
    return Executar(*opcoes);
}
