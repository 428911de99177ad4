#pragma once
// Modelo de impressora: o que cada tag vira em bytes. A classe base é o modelo "Texto"
// (texto puro, sem códigos de controle).
#include <string>
#include <vector>

#include "printing/tipos_impressora.h"

namespace quir {

class TQuirPosPrinter;

class TQuirPosPrinterClass {
public:
    explicit TQuirPosPrinterClass(TQuirPosPrinter& impressora);
    virtual ~TQuirPosPrinterClass() = default;
    TQuirPosPrinterClass(const TQuirPosPrinterClass&) = delete;
    TQuirPosPrinterClass& operator=(const TQuirPosPrinterClass&) = delete;

    std::string ModeloStr = "Texto";
    TQuirPosComandos Cmd;
    TQuirPosRazaoColunaFonte RazaoColunaFonte;
    std::vector<std::string> TagsNaoSuportadas;

    // Bloco tratado pelo modelo; devolver o conteúdo igual significa "não tratado"
    virtual std::string TraduzirBlocoModelo(const std::string& tag, const std::string& conteudo);
    virtual std::string GerarCodBarras(const std::string& tag, const std::string& conteudo);
    virtual std::string GerarQRCode(const std::string& dados);
    virtual std::string GerarEspacoLinhas(uint8_t espaco);
    virtual std::string GerarPaginaCodigo(TQuirPosPaginaCodigo pagina);
    // Página que a impressora tem: a pedida, ou a 850 quando o modelo troca de página por comando
    // e não tem comando para a pedida (o texto nela sairia com os acentos trocados)
    TQuirPosPaginaCodigo PaginaDisponivel(TQuirPosPaginaCodigo pagina);
    virtual std::string GerarLogo();
    virtual std::string GerarGaveta(int gaveta);
    virtual std::string GerarInicializacao();
    virtual std::string GerarPuloLinhas(int linhas);
    virtual std::string GerarFonte(TQuirPosFonte atributo, bool ligar);
    virtual std::string GerarConfigModoPagina();
    virtual void ConfigurarModelo();
    virtual void LerStatusModelo(TQuirPosStatus& status);
    // Linhas "chave=valor" terminadas em CR LF
    virtual std::string LerInfoModelo();

    bool Suporta(const std::string& tag) const;

protected:
    TQuirPosPrinter& impressora_;
};

}  // namespace quir
