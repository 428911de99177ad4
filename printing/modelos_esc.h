#pragma once
// Modelos de impressora ESC/POS e ESC/P2: tabelas de comandos e operações de cada família.
#include <span>
#include <string>
#include <vector>

#include "printing/modelo.h"

namespace quir {

// Famílias com tabela de comandos própria (EscElgin usa a de EscBematech)
enum class TFamiliaComandos { Texto, EscEpsonP2, EscPosEpson, EscDiebold, EscBematech, EscDaruma };

// Tabela de comandos e tags não suportadas de uma família
TQuirPosComandos ComandosDaFamilia(TFamiliaComandos familia);
std::vector<std::string> TagsNaoSuportadasDaFamilia(TFamiliaComandos familia);
// Sistema de código de barras: tag, código do sistema no comando e prefixo do Code 128
struct TSistemaBarras {
    const char* tag;
    int codigo;
    const char* subtipo;
};
// Sistemas do GS k (ESC/POS) e do ESC b (Daruma); a primeira tag de cada código é a canônica
std::span<const TSistemaBarras> SistemasCodBarrasEscPos();
std::span<const TSistemaBarras> SistemasCodBarrasDaruma();
// Bytes a partir de texto hexadecimal ("1B 40")
std::string Hex(std::string_view texto);

// Uma consulta de status: comando, bytes esperados e o que cada bit quer dizer
struct TBitStatus {
    int indiceByte;
    uint8_t mascara;  // todos os bits da máscara
    bool ligados;     // true: presentes; false: todos ausentes
    TQuirPosTipoStatus status;
};
struct TConsultaStatus {
    std::string comando;
    int bytes;
    std::vector<TBitStatus> bits;
};

class TQuirEscEpsonP2 : public TQuirPosPrinterClass {
public:
    explicit TQuirEscEpsonP2(TQuirPosPrinter& impressora);
};

class TQuirEscPosEpson : public TQuirPosPrinterClass {
public:
    explicit TQuirEscPosEpson(TQuirPosPrinter& impressora);
    std::string GerarCodBarras(const std::string& tag, const std::string& conteudo) override;
    std::string GerarQRCode(const std::string& dados) override;
    std::string GerarPaginaCodigo(TQuirPosPaginaCodigo pagina) override;
    std::string GerarLogo() override;
    std::string GerarGaveta(int gaveta) override;
    std::string GerarFonte(TQuirPosFonte atributo, bool ligar) override;
    std::string GerarConfigModoPagina() override;
    void LerStatusModelo(TQuirPosStatus& status) override;
    std::string LerInfoModelo() override;

protected:
    TQuirEscPosEpson(TQuirPosPrinter& impressora, TFamiliaComandos familia);
};

class TQuirEscDiebold : public TQuirEscPosEpson {
public:
    explicit TQuirEscDiebold(TQuirPosPrinter& impressora);
    std::string GerarCodBarras(const std::string& tag, const std::string& conteudo) override;
    std::string GerarQRCode(const std::string& dados) override;
    std::string GerarLogo() override;
    std::string LerInfoModelo() override;
};

class TQuirEscBematech : public TQuirPosPrinterClass {
public:
    explicit TQuirEscBematech(TQuirPosPrinter& impressora);
    std::string GerarCodBarras(const std::string& tag, const std::string& conteudo) override;
    std::string GerarQRCode(const std::string& dados) override;
    std::string GerarPaginaCodigo(TQuirPosPaginaCodigo pagina) override;
    std::string GerarLogo() override;
    std::string GerarGaveta(int gaveta) override;
    std::string GerarInicializacao() override;
    void LerStatusModelo(TQuirPosStatus& status) override;
    std::string LerInfoModelo() override;
};

class TQuirEscElgin : public TQuirEscBematech {
public:
    explicit TQuirEscElgin(TQuirPosPrinter& impressora);
    std::string GerarQRCode(const std::string& dados) override;
    void LerStatusModelo(TQuirPosStatus& status) override;
};

class TQuirEscDaruma : public TQuirPosPrinterClass {
public:
    explicit TQuirEscDaruma(TQuirPosPrinter& impressora);
    std::string GerarCodBarras(const std::string& tag, const std::string& conteudo) override;
    std::string GerarQRCode(const std::string& dados) override;
    std::string GerarLogo() override;
    std::string GerarGaveta(int gaveta) override;
    std::string GerarInicializacao() override;
    void ConfigurarModelo() override;
    void LerStatusModelo(TQuirPosStatus& status) override;
    std::string LerInfoModelo() override;

    bool Configurado = false;
    // Comando de modo da Daruma: "1" ou "0"
    static std::string ComandoModo(char modo);
};

}  // namespace quir
