#pragma once
// O terminal do técnico: textos do sistema (CP1252, CR LF) para a tela em UTF-8 e o que ele
// digita de volta, e o pouco que depende da plataforma (há alguém no terminal? ler sem eco).
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quir::cli {

// Conjunto de caracteres do terminal (o do locale: LC_ALL, LC_CTYPE, LANG)
enum class TCharsetTerminal { Utf8, Latin1, Ascii };
// O deste processo, lido uma vez; um locale que não está instalado vale pelo nome
// ("pt_BR.ISO-8859-1"), que diz como o terminal do técnico mostra
TCharsetTerminal CharsetDoTerminal();
// Pelo nome do charset ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"...); um desconhecido é ASCII
TCharsetTerminal CharsetPeloNome(std::string_view nome);

// CP1252 com CR LF ou CR sozinho para UTF-8 com LF (o documento JSON e os arquivos)
std::string ParaUtf8(std::string_view texto);
// UTF-8 para o charset do terminal: o que ele não tem é transliterado ("ç" -> "c", "✓" -> "OK")
std::string Utf8ParaTerminal(std::string_view utf8, TCharsetTerminal charset = CharsetDoTerminal());
// CP1252 com CR LF para o terminal
std::string ParaTerminal(std::string_view texto);
// O que foi digitado, para CP1252: UTF-8 válido é convertido; outros bytes (um terminal em
// ISO-8859-1, mesmo com o locale dizendo UTF-8) valem como estão
std::string DoTerminal(std::string_view texto, TCharsetTerminal charset = CharsetDoTerminal());

// A entrada e a saída de erros são um terminal (um técnico pode responder)
bool EntradaInterativa();
bool ErrosNoTerminal();

// Uma linha da entrada padrão sem eco na tela; nullopt no fim da entrada
std::optional<std::string> LerLinhaSemEco(std::istream& entrada);
// Devolve o eco ao terminal se um pedido sem eco estiver em andamento (pedido de fim)
void RestaurarTerminal();

}  // namespace quir::cli
