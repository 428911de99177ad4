// Comandos do SAT: os botões do painel, o registro, a venda de teste e o cancelamento, pelas
// mesmas rotinas da janela, sobre o "PDV.INI" da estação lido como a janela lê
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/cli/comandos.h"
#include "app/cli/estacao.h"
#include "app/cli/falha.h"
#include "cfe/conferencia.h"
#include "cfe/leitor.h"
#include "cfe/xml_util.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/extrato_pagina_sat.h"
#include "sat/conselhos_sat.h"
#include "sat/erro.h"
#include "sat/paginas_sat.h"
#include "sat/rede_ini.h"
#include "sat/registro_sat.h"

namespace quir::cli {
namespace {

namespace fs = std::filesystem;
using sat::TFabricanteSAT;

fs::path ArquivoPdvIni() { return PastaPrograma() / "PDV.INI"; }

// --fabricante do SAT; sem ela, o gravado no PDV.INI, como a janela abre
TFabricanteSAT FabricanteSAT(const std::optional<std::string>& nome, const std::string& gravado) {
    if (!nome) return sat::FabricanteSATDoCodigo(gravado);
    const std::string n = MaiusculasAnsi(Aparar(*nome));
    if (n == "BEMATECH" || n == "BE") return TFabricanteSAT::Bematech;
    if (n == "DARUMA" || n == "DA") return TFabricanteSAT::Daruma;
    throw EFalhaComando(TCodigoSaida::Argumentos, "fabricante de SAT desconhecido: " + *nome + " (bematech ou daruma)");
}

// Linha do status ("NSERIE.........: 900009237") como campo do resultado
void CampoStatus(QJsonObject& status, const std::string& linha) {
    const auto separador = linha.find(": ");
    if (separador == std::string::npos) return;
    std::string rotulo = linha.substr(0, separador);
    rotulo.erase(rotulo.find_last_not_of('.') + 1);
    status.insert(QString::fromStdString(rotulo), Json(linha.substr(separador + 2)));
}

// Venda gravada mais recente da pasta de vendas (os testes fim a fim ficam de fora)
std::optional<fs::path> UltimaVendaGravada(const fs::path& pasta) {
    std::optional<fs::path> ultima;
    fs::file_time_type quando{};
    std::error_code erro;
    for (auto it = fs::recursive_directory_iterator(pasta, erro); !erro && it != fs::recursive_directory_iterator();
         it.increment(erro)) {
        const std::string nome = it->path().filename().string();
        if (!it->is_regular_file() || !ComecaCom(nome, "AD") || !TerminaCom(nome, ".xml") ||
            TerminaCom(nome, "-teste.xml"))
            continue;
        const auto momento = it->last_write_time();
        if (!ultima || momento > quando || (momento == quando && it->path() > *ultima)) {
            ultima = it->path();
            quando = momento;
        }
    }
    return ultima;
}

// Arquivo dado na linha de comando; inexistente, EFalhaComando(Argumentos) (o que existe e não é
// arquivo comum é recusado pela leitura, com a razão)
const std::string& ArquivoExistente(const std::string& arquivo) {
    std::error_code erro;
    if (!fs::exists(arquivo, erro))
        throw EFalhaComando(TCodigoSaida::Argumentos, "Arquivo não encontrado: "_cp + arquivo);
    return arquivo;
}

// Documento devolvido pelo equipamento: a chave e o arquivo gravado
void MostrarDocumento(TContexto& c, const std::string& tipo, const std::string& chave, const std::string& arquivo) {
    c.saida.Resultado().insert("chave", Json(chave));
    c.saida.Resultado().insert("arquivo", Json(arquivo));
    c.saida.Texto(tipo + " " + chave + " gravado em " + arquivo);
}

struct TSessaoSAT {
    explicit TSessaoSAT(TContexto& c);

    // "&Inicializar" com a configuração lida
    void Inicializar();
    // "&Consultar Número de Série": série, ambiente e código do caixa, como na janela
    void ConsultarStatus();
    // O que o técnico faz na janela antes de ativar, vincular, vender ou registrar: inicializa,
    // consulta o status, escolhe empresa e estabelecimento e preenche os dados do emitente
    void PrepararEmitente();
    // Depois da troca do código: a linha do SAT registrado no banco recebe o código novo, como
    // a janela faz; banco que não abre ou linha que não é atualizada encerram como erro do banco
    void AtualizarCodigoRegistrado(const std::string& codigo);
    // A resposta no resultado; outro código encerra o comando como recusado, com o conselho
    void Responder(int esperado);
    // Extrato na impressora de cupom do "PDV.INI", com progresso
    void Imprimir(void (sat::TQuirSAT::*impressao)());
    // Extrato de um documento já autorizado e gravado em `arquivo`: a falha da impressão não
    // desfaz o documento e encerra com um código próprio (o script segue para o cancelamento)
    void ImprimirAutorizado(void (sat::TQuirSAT::*impressao)(), const std::string& arquivo);
    // Houve comando ao equipamento desde a contagem dada
    bool EnviouComando(int comandosAntes) const { return comandos > comandosAntes; }
    sat::TOrigemEmitente Origem() const;
    sat::TTelaRegistroSAT TelaRegistro() const;

    TContexto& c;
    sat::TValoresPaginaSAT v;
    TFabricanteSAT fabricante;
    std::string numeroSerie, codigoAtivacao, assinatura;
    TDM dm;
    std::optional<TEstacaoBanco> banco;
    TQuirPosPrinter impressora;
    TQuirSATExtratoESCPOS extrato;
    sat::TQuirSAT sat;  // depois do extrato: avisa o extrato ao ser destruído
    int comandos = 0;   // comandos enviados ao equipamento
};

TSessaoSAT::TSessaoSAT(TContexto& contexto) : c(contexto) {
    dm.LeConfiguracaoPDV();
    fabricante = FabricanteSAT(c.argumentos.fabricante, dm.DadosECF.Fabricante);
    v.modoSAT = true;
    v.codigoAtivacao = Instalacao().codigoAtivacaoBematech;
    sat::LerPdvIniSAT(ArquivoPdvIni(), v, fabricante);
    // um código vazio ou de homologação é o de homologação do fabricante, o mesmo com que a
    // ativação de homologação ativa o equipamento (um código real fica)
    if (fabricante != TFabricanteSAT::Nenhum && sat::CodigoAtivacaoDeHomologacao(v.codigoAtivacao))
        v.codigoAtivacao = sat::PadroesFabricanteSAT(fabricante).codigoAtivacao;
    if (c.argumentos.fabricante) {
        v.nomeDLL = sat::NomeDLLFabricanteSAT(fabricante);
        dm.DadosECF.Fabricante = fabricante == TFabricanteSAT::Daruma ? "DA" : "BE";
    }
    sat.Rede = sat::RedeDoIni(v.rede);
    sat::LigarChavesSAT(
        sat, c.operador, [this] { return v.codigoAtivacao; }, [this] { return v.swhAssinatura; }, codigoAtivacao,
        assinatura);
    sat.OnGravarLog = [this](const std::string& linha, bool&) {
        if (ComecaCom(linha, "NumeroSessao:") && linha.find(" - Comando:") != std::string::npos) ++comandos;
        c.saida.Log(linha);
    };
    sat.OnConsultarSAT = [](std::string&) {};
    sat.OnConsultaStatusOperacional = [](std::string&) {};
    PadroesExtratoSAT(impressora, extrato);
    extrato.SetQuirSAT(&sat);
}

void TSessaoSAT::Inicializar() {
    sat::AplicarConfiguracaoSAT(v, sat);
    sat.Inicializar();
}

void TSessaoSAT::ConsultarStatus() {
    numeroSerie.clear();
    const sat::TStatusPainelSAT status = sat::ConsultarStatusPainelSAT(sat);
    QJsonObject campos;
    for (const std::string& linha : status.linhas) {
        c.saida.Texto(linha);
        CampoStatus(campos, linha);
    }
    c.saida.Resultado().insert("status", campos);
    if (status.falha) std::rethrow_exception(status.falha);
    numeroSerie = status.numeroSerie;
    v.ambiente = status.ambiente;
    c.saida.Resultado().insert("numeroSerie", Json(numeroSerie));
    const bool homologacao = v.ambiente == taHomologacao;
    c.saida.Resultado().insert("ambiente", homologacao ? "homologacao" : "producao");
    c.saida.Texto(homologacao ? "Ambiente: homologação (equipamento de teste)"_cp : "Ambiente: produção"_cp);
}

sat::TOrigemEmitente TSessaoSAT::Origem() const {
    return {numeroSerie, v.ambiente, fabricante, banco ? banco->estabelecimento : std::nullopt};
}

void TSessaoSAT::PrepararEmitente() {
    Inicializar();
    ConsultarStatus();
    banco = AbrirBanco(dm, c.operador, kModoSAT, {c.argumentos.empresa, c.argumentos.estabelecimento});
    sat::PreencherDadosEmitente(v, Origem(), c.operador, {});
}

void TSessaoSAT::AtualizarCodigoRegistrado(const std::string& codigo) {
    banco = AbrirBanco(dm, c.operador, kModoSAT, {c.argumentos.empresa, c.argumentos.estabelecimento});
    if (!sat::AtualizarCodigoAtivacaoRegistrado(dm, c.operador, sat, numeroSerie, codigo))
        throw EFalhaComando(TCodigoSaida::Banco, "");
}

void TSessaoSAT::Responder(int esperado) {
    const auto& r = sat.Resposta;
    QJsonObject& resultado = c.saida.Resultado();
    resultado.insert("numeroSessao", r.numeroSessao);
    // como o equipamento manda: cinco algarismos, em texto ("06004")
    resultado.insert("codigoDeRetorno", Json(sat::CodigoSATComZeros(r.codigoDeRetorno)));
    resultado.insert("mensagemRetorno", Json(r.mensagemRetorno));
    const std::string resposta = sat::CodigoSATComZeros(r.codigoDeRetorno) + " - " + r.mensagemRetorno;
    if (r.codigoDeRetorno == esperado) {
        c.saida.Texto("Resposta do SAT: " + resposta);
        return;
    }
    // o equipamento já estava como o comando o deixaria: com --se-necessario, está feito
    constexpr int kJaFeito[] = {4003, 16002, 17005};
    if (c.argumentos.seNecessario &&
        std::find(std::begin(kJaFeito), std::end(kJaFeito), r.codigoDeRetorno) != std::end(kJaFeito)) {
        resultado.insert("jaFeito", true);
        c.saida.Texto("Resposta do SAT: " + resposta + " (nada a fazer: --se-necessario)");
        return;
    }
    if (r.RetornoStr.empty()) throw EFalhaComando(TCodigoSaida::SemResposta, "O SAT não respondeu ao comando."_cp);
    if (const auto conselho = sat::ConselhoSAT(r.codigoDeRetorno))
        resultado.insert("conferir", Json(conselho->conferir));
    if (const auto linha = sat::LinhaConselhoSAT(r.codigoDeRetorno)) c.saida.Log(*linha);
    throw EFalhaComando(TCodigoSaida::Recusado, "O SAT recusou: " + resposta);
}

void TSessaoSAT::Imprimir(void (sat::TQuirSAT::*impressao)()) {
    ConfigurarExtratoSAT(impressora, extrato, v, fabricante);
    c.operador.RotuloEspera = "Imprimindo o extrato em " + v.impressoraPorta;
    {
        const TCursorEspera espera(c.operador);
        (sat.*impressao)();
        impressora.Desativar();
    }
    c.saida.Resultado().insert("impressora", Json(v.impressoraPorta));
    c.saida.Texto("Extrato impresso em " + v.impressoraPorta);
}

void TSessaoSAT::ImprimirAutorizado(void (sat::TQuirSAT::*impressao)(), const std::string& arquivo) {
    try {
        Imprimir(impressao);
    } catch (const std::exception& e) {
        c.saida.Resultado().insert("extratoImpresso", false);
        throw EFalhaComando(TCodigoSaida::ExtratoNaoImpresso,
                            "O extrato não foi impresso (o documento foi autorizado e está gravado em "_cp + arquivo +
                                "): " + e.what());
    }
    c.saida.Resultado().insert("extratoImpresso", true);
}

sat::TTelaRegistroSAT TSessaoSAT::TelaRegistro() const {
    sat::TTelaRegistroSAT t;
    t.origem = Origem();
    t.empresa = banco->empresa;
    if (banco->estabelecimento) t.estabelecimento = banco->estabelecimento->codigo;
    t.textoEmpresa = banco->textoEmpresa;
    t.textoEstabelecimento = banco->TextoEstabelecimento();
    t.textoAmbiente = sat::NomesAmbienteSAT[v.ambiente == taHomologacao ? 1 : 0];
    t.textoModelo = sat::NomesModeloSAT[static_cast<std::size_t>(v.modelo)];
    t.textoNumeroCaixa = std::to_string(v.numeroCaixa);
    t.textoPaginaCodigo = std::to_string(v.paginaDeCodigo);
    t.pdvIni = ArquivoPdvIni();
    return t;
}

// ---- Comandos ----

void Status(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    s.ConsultarStatus();
    s.Responder(10000);
}

template <std::string (sat::TQuirSAT::*Comando)(), int Esperado>
void ComandoSimples(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    (s.sat.*Comando)();
    s.Responder(Esperado);
}

// Como na janela: só com a confirmação
void Bloquear(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    if (!sat::BloquearSATConfirmado(c.operador, s.sat)) throw OperacaoNaoConfirmada();
    s.Responder(16000);
}

void Ativar(TContexto& c) {
    TSessaoSAT s(c);
    s.PrepararEmitente();
    if (!sat::AtivarPainelSAT(s.sat, c.operador, s.v, {})) throw EFalhaComando(TCodigoSaida::NaoConcluido, "");
    s.Responder(4000);
    // o equipamento de homologação é ativado com o CNPJ de teste do fabricante, não o da loja
    c.saida.Resultado().insert("cnpj", Json(s.v.emitCNPJ));
    if (s.v.ambiente == taHomologacao)
        c.saida.Texto("SAT de homologação: ativado com o CNPJ de teste "_cp + s.v.emitCNPJ +
                      ", não com o do estabelecimento."_cp);
}

void Associar(TContexto& c) {
    TSessaoSAT s(c);
    s.PrepararEmitente();
    if (!sat::AssociarAssinaturaPainelSAT(s.sat, c.operador, s.v, s.banco->estabelecimento.has_value(), {}))
        throw EFalhaComando(TCodigoSaida::NaoConcluido, "");
    s.Responder(13000);
}

// "&Consultar Número Sessão"; um erro antes de qualquer comando é do número informado
void Sessao(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    c.operador.Respostas.entradas.push_back(c.parametros.at(0));
    const int antes = s.comandos;
    try {
        sat::ConsultarNumeroSessaoSAT(c.operador, s.sat);
    } catch (const sat::EQuirSATErro& erro) {
        if (!s.EnviouComando(antes)) throw EFalhaComando(TCodigoSaida::Argumentos, erro.what());
        throw;
    }
    const int codigo = s.sat.Resposta.codigoDeRetorno;
    if (codigo == 6000) c.saida.Resultado().insert("arquivo", Json(s.sat.CFe.NomeArquivoAtual));
    if (codigo == 7000) c.saida.Resultado().insert("arquivo", Json(s.sat.CFeCanc.NomeArquivoAtual));
    // A resposta é a da sessão consultada; só os erros da própria consulta (11xxx) e a falta de
    // resposta recusam
    constexpr int kRecusa = -1;
    s.Responder(codigo / 1000 == 11 || codigo == 0 ? kRecusa : codigo);
}

void Logs(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    const fs::path arquivo = sat::ArquivoLogEquipamento(PastaPrograma() / s.v.arqLog);
    sat::ExtrairLogsSAT(s.sat, arquivo);
    s.Responder(sat::RetornoLogsExtraidos);
    c.saida.Resultado().insert("arquivo", QString::fromStdString(arquivo.string()));
    c.saida.Texto("Log do equipamento gravado em "_cp + Utf8ParaCp1252(arquivo.string()));
}

void TrocarCodigo(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    const TArgumentos& a = c.argumentos;
    for (const std::string& resposta : {a.codigoAtual.value_or(s.v.codigoAtivacao), a.tipoCodigo.value_or("1")})
        c.operador.Respostas.entradas.push_back(resposta);
    if (a.codigoNovo) c.operador.Respostas.entradas.push_back(*a.codigoNovo);
    const int antes = s.comandos;
    const auto novo = sat::TrocarCodigoAtivacaoSAT(c.operador, s.sat, s.v.codigoAtivacao);
    if (!s.EnviouComando(antes)) throw EFalhaComando(TCodigoSaida::NaoConcluido, "Troca do código cancelada."_cp);
    s.Responder(sat::RetornoCodigoTrocado);
    if (!novo) return;
    s.v.codigoAtivacao = *novo;
    c.saida.Log("Código de Ativação trocado com sucesso"_cp);
    sat::GravarPdvIniSAT(ArquivoPdvIni(), s.v);
    s.AtualizarCodigoRegistrado(*novo);
}

void RedeLer(TContexto& c) {
    TSessaoSAT s(c);
    const std::string xml = sat::MascararRede(s.sat.Rede.ObterXML());
    c.saida.Resultado().insert("xml", Json(xml));
    c.saida.Texto(xml);
}

// Texto do arquivo dado na linha de comando (um documento do SAT); o que não pôde ser lido,
// ou não passou na conferência, encerra sem enviar nada
std::string LerArquivoDado(const std::string& arquivo, const std::function<std::string(const std::string&)>& ler) {
    ArquivoExistente(arquivo);
    try {
        return ler(arquivo);
    } catch (const EFalhaComando&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw EFalhaComando(TCodigoSaida::Argumentos, e.what() + ": nada foi enviado ao equipamento."_cp);
    }
}

// Configuração de rede do arquivo: o que não é um documento de rede (sem o grupo config) é
// recusado antes de qualquer envio
std::string DocumentoDeRede(const std::string& arquivo) {
    return LerArquivoDado(arquivo, [](const std::string& nome) {
        std::string texto = LerArquivoComCRLF(nome);
        TLeitor leitor;
        leitor.SetArquivo(texto);
        if (leitor.ExtrairGrupo(1, "config").empty())
            throw EErroArquivoXML("O arquivo "_cp + nome +
                                  " não é uma configuração de rede do SAT (não tem o grupo <config>)"_cp);
        return texto;
    });
}

// Venda a cancelar: só um CF-e autorizado inteiro; outro arquivo é recusado antes de qualquer envio
void ConferirVenda(const std::string& arquivo) {
    LerArquivoDado(arquivo, [](const std::string& nome) {
        try {
            return cfe::LerDocumentoCompleto(nome, cfe::TTipoDocumento::CFe);
        } catch (const cfe::EDocumentoInvalido& e) {
            throw cfe::EDocumentoInvalido("O arquivo "_cp + nome + " não é uma venda autorizada inteira: "_cp +
                                          e.what());
        }
    });
}

void RedeConfigurar(TContexto& c) {
    TSessaoSAT s(c);
    if (!c.parametros.empty()) s.sat.Rede.InterpretarXML(DocumentoDeRede(c.parametros[0]));
    s.Inicializar();
    s.sat.ConfigurarInterfaceDeRede();
    s.Responder(12000);
}

// Venda de teste gerada como "&Gerar XML de Venda" (com o preenchimento do emitente antes)
std::string GerarVenda(TSessaoSAT& s) {
    sat::PreencherDadosEmitente(s.v, s.Origem(), s.c.operador, {});
    const std::string xml = sat::GerarVendaTesteSAT(s.sat, s.v);
    s.c.saida.Log("Venda Gerada");
    return xml;
}

void FimAFim(TContexto& c) {
    TSessaoSAT s(c);
    s.PrepararEmitente();
    s.sat.TesteFimAFim(GerarVenda(s));
    s.Responder(9000);
    c.saida.Resultado().insert("chave", Json(s.sat.CFe.infCFe.ID));
}

void VendaTeste(TContexto& c) {
    TSessaoSAT s(c);
    s.PrepararEmitente();
    s.sat.EnviarDadosVenda(GerarVenda(s));
    s.Responder(6000);
    MostrarDocumento(c, "CF-e", s.sat.CFe.infCFe.ID, s.sat.CFe.NomeArquivoAtual);
    if (c.argumentos.imprimir) s.ImprimirAutorizado(&sat::TQuirSAT::ImprimirExtratoVenda, s.sat.CFe.NomeArquivoAtual);
}

// A venda dada na linha de comando ou, sem ela, a última gravada na pasta de vendas
fs::path VendaEscolhida(TSessaoSAT& s) {
    const fs::path pastaVendas = s.sat.ConfigArquivos.PastaCFeVenda();
    const auto venda = s.c.parametros.empty() ? UltimaVendaGravada(pastaVendas)
                                              : std::optional<fs::path>(s.c.parametros[0]);
    if (!venda)
        throw EFalhaComando(
            TCodigoSaida::Argumentos,
            "Nenhuma venda gravada em "_cp + Utf8ParaCp1252(pastaVendas.string()) + ": informe o XML da venda.");
    return *venda;
}

// Venda autorizada cuja resposta não chegou ao disco: a sessão gravada antes do envio é
// consultada e a venda gravada como o envio gravaria; sem sessão gravada, nada a recuperar
void Recuperar(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    if (!s.sat.RecuperarUltimaVenda()) throw EFalhaComando(TCodigoSaida::NaoConcluido, sat::NenhumaVendaARecuperar());
    s.Responder(6000);
    MostrarDocumento(c, "CF-e", s.sat.CFe.infCFe.ID, s.sat.CFe.NomeArquivoAtual);
    if (c.argumentos.imprimir) s.ImprimirAutorizado(&sat::TQuirSAT::ImprimirExtratoVenda, s.sat.CFe.NomeArquivoAtual);
}

void Cancelar(TContexto& c) {
    TSessaoSAT s(c);
    s.Inicializar();
    const auto venda = std::optional<fs::path>(VendaEscolhida(s));
    ConferirVenda(venda->string());
    const std::string pedido = sat::GerarCancelamentoSAT(s.sat, venda->string());
    s.sat.CancelarUltimaVenda(s.sat.CFeCanc.infCFe.chCanc, pedido);
    s.Responder(7000);
    c.saida.Resultado().insert("venda", QString::fromStdString(venda->string()));
    MostrarDocumento(c, "Cancelamento", s.sat.CFeCanc.infCFe.ID, s.sat.CFeCanc.NomeArquivoAtual);
    if (c.argumentos.imprimir)
        s.ImprimirAutorizado(&sat::TQuirSAT::ImprimirExtratoCancelamento, s.sat.CFeCanc.NomeArquivoAtual);
}

// "Testar Impressão": o extrato de um CF-e autorizado gravado, sem comando ao equipamento
void TestarImpressao(TContexto& c) {
    TSessaoSAT s(c);
    sat::AplicarConfiguracaoSAT(s.v, s.sat);
    const std::string venda = VendaEscolhida(s).string();
    s.sat.CFe.InterpretarXML(LerArquivoDado(
        venda, [](const std::string& nome) { return cfe::LerDocumentoCompleto(nome, cfe::TTipoDocumento::CFe); }));
    s.sat.CFe.NomeArquivoAtual = venda;
    c.saida.Resultado().insert("venda", QString::fromStdString(venda));
    s.Imprimir(&sat::TQuirSAT::ImprimirExtratoVenda);
}

void Registrar(TContexto& c) {
    TSessaoSAT s(c);
    s.PrepararEmitente();
    const sat::TResultadoRegistroSAT r = sat::RegistrarSAT(s.dm, c.operador, s.v, s.TelaRegistro());
    if (!r.registrado) throw EFalhaComando(TCodigoSaida::NaoConcluido, "");
    FecharComoAJanela(s.dm, c.operador, [&s] { sat::GravarPdvIniSAT(ArquivoPdvIni(), s.v); });
    QJsonObject& resultado = c.saida.Resultado();
    resultado.insert("registrado", true);
    resultado.insert("empresa", Json(s.dm.CodigoEmpresa));
    resultado.insert("estabelecimento", Json(s.dm.CodigoEstabelecimento));
    resultado.insert("caixa", QString::number(s.v.numeroCaixa));  // texto, como em registros
}

constexpr TComando kComandos[] = {
    {"sat status", "", 0, 0, false, true, Status,
     "mostra a série, o ambiente e o estado do SAT (\"Consultar Número de Série\")"},
    {"sat consultar", "", 0, 0, false, true, ComandoSimples<&sat::TQuirSAT::ConsultarSAT, 8000>,
     "pergunta ao SAT se ele está em operação (ConsultarSAT)"},
    {"sat sessao", "N", 1, 1, false, true, Sessao, "consulta a sessão N (grava a venda ou o cancelamento dela)"},
    {"sat logs", "", 0, 0, false, true, Logs, "extrai o log do equipamento para o arquivo de log da seção [SAT]"},
    {"sat rede ler", "", 0, 0, false, true, RedeLer, "mostra o XML de rede da seção [Rede] (senhas como ******)"},
    {"sat ativar", "", 0, 0, true, true, Ativar, "ativa o SAT com o CNPJ e a UF do estabelecimento"},
    {"sat associar", "", 0, 0, true, true, Associar,
     "vincula ao SAT a assinatura da software house (\"Associar Assinatura\")"},
    {"sat bloquear", "", 0, 0, true, true, Bloquear,
     "bloqueia o SAT: ele para de emitir cupons até ser desbloqueado; pergunta antes (BloquearSAT)"},
    {"sat desbloquear", "", 0, 0, true, true, ComandoSimples<&sat::TQuirSAT::DesbloquearSAT, 17000>,
     "devolve o SAT bloqueado à emissão de cupons (DesbloquearSAT)"},
    {"sat trocar-codigo", "", 0, 0, true, true, TrocarCodigo,
     "troca o código de ativação (--codigo-atual, --tipo-codigo, --codigo-novo); grava o PDV.INI"},
    {"sat rede configurar", "[ARQ]", 0, 1, true, true, RedeConfigurar,
     "envia a rede do arquivo XML ARQ ou, sem ele, a da seção [Rede]"},
    {"sat fim-a-fim", "", 0, 0, true, true, FimAFim,
     "manda a venda de teste ao SAT sem gerar cupom, para provar a comunicação (teste fim a fim)"},
    {"sat venda-teste", "", 0, 0, true, true, VendaTeste,
     "gera e envia a venda de teste; --imprimir imprime o extrato"},
    {"sat recuperar", "", 0, 0, false, true, Recuperar,
     "grava a última venda enviada cuja resposta não chegou ao disco; --imprimir imprime o extrato"},
    {"sat cancelar", "[ARQ]", 0, 1, true, true, Cancelar,
     "cancela a venda do XML ARQ ou, sem ele, a última gravada; --imprimir imprime o extrato"},
    {"sat testar-impressao", "[ARQ]", 0, 1, false, true, TestarImpressao,
     "imprime o extrato do CF-e do XML ARQ ou, sem ele, da última venda gravada (\"Testar Impressão\")"},
    {"sat registrar", "", 0, 0, true, true, Registrar, "registra o SAT em PDV_IMPFISCAL (\"Registrar SAT\")"},
};

}  // namespace

std::span<const TComando> ComandosSAT() { return kComandos; }

}  // namespace quir::cli
