#pragma once
// Os comandos: nome, parâmetros, se grava (e pede a credencial de suporte), se precisa da pasta
// do PDV e o que faz. Cada comando roda as rotinas da janela; termina normalmente quando fez o
// trabalho e lança EFalhaComando quando não.
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/argumentos.h"
#include "app/cli/operador_terminal.h"
#include "app/cli/saida.h"

namespace quir::cli {

struct TContexto {
    const TArgumentos& argumentos;
    std::vector<std::string> parametros;  // as palavras depois do nome do comando (CP1252)
    TOperadorTerminal& operador;
    TSaidaComando& saida;
    std::istream* entrada = nullptr;   // a entrada padrão, para valores secretos
    std::ostream* terminal = nullptr;  // a saída de erros, para o convite
};

struct TComando {
    std::string_view nome;  // "sat status"
    std::string_view uso;   // parâmetros, para a ajuda ("N", "[ARQ]")
    int minimo, maximo;     // quantos parâmetros aceita
    bool grava;             // muda equipamento, banco ou "PDV.INI": pede a credencial
    bool estacao;           // precisa do "PDV.INI" na pasta
    void (*executar)(TContexto&);
    std::string_view descricao;
};

// --fabricante da impressora fiscal pelo nome ou pelo código ("BE"...); nullopt sem a opção;
// desconhecido, EFalhaComando(Argumentos)
std::optional<std::string> CodigoFabricanteECF(const std::optional<std::string>& nome);

std::span<const TComando> ComandosSAT();
std::span<const TComando> ComandosECF();
std::span<const TComando> ComandosProgramacaoECF();
std::span<const TComando> ComandosBanco();
std::span<const TComando> ComandosPdvIni();
std::span<const TComando> ComandosGerais();
std::span<const TComando> ComandosVerificacao();

}  // namespace quir::cli
