/*
 * Loads the installation settings from an INI file into a TInstalacao, key by key, falling back on
 * built-in defaults, and keeps one process-wide copy. The table kChaves links each section and key
 * to a default, a pointer to the TInstalacao member it fills and a secret flag. InstalacaoPadrao,
 * LerInstalacao and OcultarSegredos all walk that same table, so a new entry there is defaulted,
 * read and, if marked secret, masked without other changes. Instalacao() reads
 * PastaPrograma()/Instalacao.ini on its first call and caches the result, and SetInstalacao
 * replaces that cache; the [Unidades] drive letters are read apart from the table.
 */
#include "comum/instalacao.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

using I = TInstalacao;

// Each entry holds section, key, UTF-8 default, member pointer, description and the secret flag;
// the flag alone decides whether OcultarSegredos masks that field's value.
const TChaveInstalacao kChaves[] = {
    {"Suporte", "PrefixoCredencial", "QRB", &I::prefixoCredencial,
     "Três letras da credencial de suporte do dia (prefixo + dia + mês + ano)", true},
    {"Banco", "SenhaSYSDBA", "masterkey", &I::senhaSYSDBA, "Senha do usuário SYSDBA do banco do PDV", true},
    {"Banco", "UsuarioValidacao", "TEC", &I::usuarioValidacao, "Usuário passado a PRO_VALIDACAO após conectar", false},
    {"Banco", "PrazoConexao", "15", &I::prazoConexao,
     "Segundos de espera ao abrir o banco antes de desistir (banco em uso por outro programa)", false},
    {"Banco", "PastaTravas", "", &I::pastaTravas,
     "Pasta de travas do Firebird embutido, a mesma em todos os programas que abrem o banco (vazio: a variável "
     "FIREBIRD_LOCK ou /tmp/firebird)",
     false},
    {"Codificacao", "Chave",
     R"KEY(u=|R9rHvcB48?>i,}G7WPxU_fTZYX2a[<jQ&5h@Joz+FDe63:$S{AK^gqk-O!m`pL*Vn1)C%bts.("'/wI;M#0y\l]d~NE)KEY",
     &I::chaveCodificacao, "Chave de 94 caracteres da codificação das colunas (a mesma do PDV)", true},
    {"Chaves", "ChavePublica",
     "72292456A323ED20C3D725473DE09D3D3BD73A01A469FB601AD3B68B8622FC335B8A472AD350F63E28DB6F104F7C0E2B95274922"
     "24386E1B0337945F2D684241F2D7372C4C4A15059AD1934595CADF158338CD5C3338384F9ECE0C7780B6C14D521F6406BE67F004"
     "0436B0E6E8DCCD54C671B0E62D9D6C9F0CE7686C1DC6C00E",
     &I::chavePublicaPadrao, "Chave pública padrão (256 hexadecimais)", false},
    {"Chaves", "ChavePrivada",
     "615211D99B7BC3EFB4F3883ADB301B6A1853B12B88BA2AEC888B98D4C29BB9907BBA83981E1F2C6311E18DC0F33F92D8EB1757FC"
     "879E72CE0EEA70998BC9D31ABC9EED94A48776BE497409864DC4E3E32232F62A08224D20465E47B1E803245FA97D603303D8C5AC"
     "E573CC185157CB718EF097ECD4F074026F8AD9442D8DC4D8",
     &I::chavePrivadaPadrao, "Chave privada padrão (256 hexadecimais)", true},
    {"SoftwareHouse", "CNPJ", "16716114000172", &I::shCNPJ, "CNPJ da software house (14 dígitos)", false},
    {"SoftwareHouse", "InscricaoMunicipal", "4417", &I::shInscricaoMunicipal, "Inscrição municipal (4 dígitos)", false},
    {"SoftwareHouse", "RazaoSocial", "Quiribel Softwares Ltda", &I::shRazaoSocial, "Razão social", false},
    {"SoftwareHouse", "Endereco", "Rua das Acácias, 120 - Centro - Belo Horizonte - MG", &I::shEndereco, "Endereço",
     false},
    {"SoftwareHouse", "Telefone", "(31) 3222-4417", &I::shTelefone, "Telefone", false},
    {"SoftwareHouse", "Contato", "Suporte Quiribel", &I::shContato, "Nome do contato", false},
    {"SoftwareHouse", "Site", "www.quiribel.com.br", &I::shSite, "Endereço na internet (rodapé do extrato)", false},
    {"SoftwareHouse", "NumeroLaudo", "QRB0042014", &I::numeroLaudo, "Número do laudo do PAF-ECF", false},
    {"SoftwareHouse", "MD5PdvExe", "DD606E0FC36BEC545A6293661048489B", &I::md5PdvExe, "MD5 esperado do PDV.EXE", false},
    {"SoftwareHouse", "MD5RelacaoTxt", "F2F3BF99C4F79D69F36FB073604FD8F4", &I::md5RelacaoTxt,
     "MD5 esperado do relacaoMD-5.TXT", false},
    {"SAT", "CodigoAtivacaoBematech", "bema1234", &I::codigoAtivacaoBematech,
     "Código de ativação de homologação do SAT Bematech (8 caracteres)", true},
    {"SAT", "CodigoAtivacaoDaruma", "daruma123", &I::codigoAtivacaoDaruma,
     "Código de ativação de homologação do SAT Daruma (9 caracteres)", true},
    {"SAT", "AssinaturaTeste", "ASSINATURA DE TESTES DA SOFTWARE HOUSE DO PDV", &I::assinaturaTeste,
     "Assinatura de teste da software house (homologação, 45 caracteres)", false},
    {"SAT", "CNPJClienteTeste", "11222333000181", &I::cnpjClienteTeste, "CNPJ do cliente da venda de teste", false},
    {"SAT", "SiteBematech", "www.bematech.com.br", &I::siteBematech, "Site impresso no extrato (SAT Bematech)", false},
    {"SAT", "SiteDaruma", "www.daruma.com.br", &I::siteDaruma, "Site impresso no extrato (SAT Daruma)", false},
    {"Bibliotecas", "Bematech", "C:\\Quir\\Pdv\\BEMAFI32.DLL", &I::bibliotecaBematech, "Biblioteca da ECF Bematech",
     false},
    {"Bibliotecas", "Daruma", "C:\\Quir\\Pdv\\DarumaFramework.dll", &I::bibliotecaDaruma, "Biblioteca da ECF Daruma",
     false},
    {"Bibliotecas", "Elgin", "C:\\Quir\\Pdv\\Elgin.DLL", &I::bibliotecaElgin, "Biblioteca da ECF Elgin", false},
    {"Bibliotecas", "Sweda", "C:\\Quir\\Pdv\\CONVECF.dll", &I::bibliotecaSweda, "Biblioteca da ECF Sweda", false},
    {"Bibliotecas", "Epson", "C:\\Quir\\Pdv\\InterfaceEpson.dll", &I::bibliotecaEpson, "Biblioteca da ECF Epson",
     false},
    {"Bibliotecas", "Chaves", "C:\\Quir\\Pdv\\sign_bema.dll", &I::bibliotecaChaves, "Biblioteca de geração de chaves",
     false},
    {"Relancamento", "Marcador", "", &I::marcadorRelancamento,
     "Arquivo cuja existência pede a execução a partir da pasta temporária (vazio: nunca)", false},
    {"Arquivos", "GrupoPDV", "", &I::grupoPDV,
     "Grupo que também lê os arquivos com segredos que o programa cria (PDV.INI, ImpFisc); vazio: só o dono", false},
};

// 4 << 20 is 4,194,304 bytes, the most SoComentarios reads of the file when deciding whether it
// has any content.
constexpr std::size_t kTamanhoMaximoInstalacao = std::size_t{4} << 20;

// A function-local static, so the cache is built on first use; an empty optional means the
// configuration has not been loaded or set yet.
std::optional<TInstalacao>& Atual() {
    static std::optional<TInstalacao> atual;
    return atual;
}

// Arquivo ausente, vazio ou só com linhas em branco e comentários
bool SoComentarios(const std::filesystem::path& arquivo) {
    // The error_code overload does not throw: when the file's status cannot be checked, exists
    // returns false and the file counts as having nothing in it.
    std::error_code erro;
    if (!std::filesystem::exists(arquivo, erro)) return true;
    // A line that trims to nothing, or starts with ';' or '#', is a comment; the first line of any
    // other kind means the file has content.
    for (const std::string& linha : Dividir(LerArquivoLimitado(arquivo, kTamanhoMaximoInstalacao), '\n')) {
        const std::string texto = Aparar(linha);
        if (!texto.empty() && texto[0] != ';' && texto[0] != '#') return false;
    }
    return true;
}

// Arquivo que existe e não serve: a razão, nomeando o arquivo; vazio quando serve
std::string ErroArquivoInstalacao(const std::filesystem::path& arquivo, const TArquivoIni& ini) {
    // The path goes to CP1252 because the message around it is built from CP1252 literals.
    const std::string nome = Utf8ParaCp1252(arquivo.string());
    if (!ini.ErroLeitura().empty())
        return "O Instalacao.ini ("_cp + nome + ") não pôde ser lido: "_cp + ini.ErroLeitura();
    // A read error is reported first; after that, a file with at least one section, or with
    // nothing but blanks and comments, is accepted, since every key then just keeps its default.
    // Only content with no recognised section is an error.
    if (ini.TemSecoes() || SoComentarios(arquivo)) return {};
    return "O Instalacao.ini ("_cp + nome + ") não é um arquivo INI: nenhuma seção [...] foi reconhecida."_cp;
}

}  // namespace

// The letter is case-folded before lookup. Example: 'd' with no D key in [Unidades] gives
// "/mnt/d", and 'c' gives "/"; a configured value is stored in CP1252 and converted to UTF-8 for
// the path.
std::filesystem::path TInstalacao::RaizUnidade(char letra) const {
    char maiuscula = static_cast<char>(std::toupper(static_cast<unsigned char>(letra)));
    auto it = unidades.find(maiuscula);
    if (it != unidades.end()) return Cp1252ParaUtf8(it->second);
    if (maiuscula == 'C') return "/";
    return std::filesystem::path("/mnt") / std::string(1, static_cast<char>(std::tolower(maiuscula)));
}

std::span<const TChaveInstalacao> ChavesInstalacao() { return kChaves; }

TInstalacao InstalacaoPadrao() {
    TInstalacao r;
    // Each default is written through its member pointer; unidades and erroArquivo have no table
    // entry and stay empty.
    for (const TChaveInstalacao& c : kChaves) r.*c.campo = Utf8ParaCp1252(c.padrao);
    return r;
}

TInstalacao LerInstalacao(const std::filesystem::path& arquivo) {
    // Starting from the defaults lets each LerTexto call below pass the default as its fallback
    // for a missing key.
    TInstalacao r = InstalacaoPadrao();
    TArquivoIni ini(arquivo);
    // Reading goes on whatever the message says, so the caller always receives a filled
    // TInstalacao and decides what to do with erroArquivo.
    r.erroArquivo = ErroArquivoInstalacao(arquivo, ini);
    for (const TChaveInstalacao& c : kChaves) r.*c.campo = ini.LerTexto(c.secao, c.chave, r.*c.campo);
    // Only letters with a key present are stored, so a key given with an empty value maps to an
    // empty path in RaizUnidade instead of the "/" or "/mnt" fallback.
    for (char letra = 'A'; letra <= 'Z'; ++letra) {
        std::string chave(1, letra);
        if (ini.ExisteChave("Unidades", chave)) r.unidades[letra] = ini.LerTexto("Unidades", chave, "");
    }
    return r;
}

const TInstalacao& Instalacao() {
    // The result is cached even when the file is missing or faulty, so the file is not read again
    // unless SetInstalacao replaces the cache.
    if (!Atual()) Atual() = LerInstalacao(PastaPrograma() / "Instalacao.ini");
    return *Atual();
}

// When the cache already holds a value, the optional assigns into that same object, so references
// returned earlier by Instalacao() see the new values.
void SetInstalacao(const TInstalacao& instalacao) { Atual() = instalacao; }

std::string OcultarSegredos(std::string texto) {
    constexpr std::size_t kMinimo = 4;
    std::vector<const std::string*> segredos;
    // The pointers refer to the cached TInstalacao and stay valid only while nothing replaces it
    // during this call.
    for (const TChaveInstalacao& c : kChaves)
        if (c.secreta && (Instalacao().*c.campo).size() >= kMinimo) segredos.push_back(&(Instalacao().*c.campo));
    // Os mais longos antes: um segredo dentro de outro não deixa pedaço à mostra
    std::sort(segredos.begin(), segredos.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
    // Example: with secrets "abcdefgh" and "cdef", "xabcdefghx" becomes "x******x"; replacing
    // "cdef" first would leave "ab******gh", and the longer secret would no longer match.
    for (const std::string* s : segredos) texto = TrocarTodos(texto, *s, kSegredoOculto);
    return texto;
}

}  // namespace quir
