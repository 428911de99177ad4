#pragma once
// Operações de texto sobre textos CP1252 (um byte por caractere).
#include <string>
#include <string_view>
#include <vector>

namespace quir {

// Remove das pontas os caracteres de controle e brancos (código <= 32)
std::string Aparar(std::string_view s);

// Maiúsculas/minúsculas só de A-Z
std::string Maiusculas(std::string_view s);
std::string Minusculas(std::string_view s);
// Maiúsculas/minúsculas também das letras acentuadas do CP1252
std::string MaiusculasAnsi(std::string_view s);
unsigned char MaiusculaAnsi(unsigned char c);
// Letra acentuada do CP1252 (C0 a FF) sem o acento ("ã" é "a", "Ç" é "C"); os outros como estão
unsigned char SemAcentoAnsi(unsigned char c);

// Compara sem diferenciar maiúsculas (A-Z e letras acentuadas do CP1252)
bool IguaisSemCaixa(std::string_view a, std::string_view b);

// Troca todas as ocorrências de de por para
std::string TrocarTodos(std::string_view s, std::string_view de, std::string_view para);

// Divide pelo separador; n separadores dão n+1 partes
std::vector<std::string> Dividir(std::string_view s, char separador);
// As linhas num texto só, cada uma terminada em CR LF
std::string JuntarLinhas(const std::vector<std::string>& linhas);
// Toda quebra de linha (CR LF, CR sozinho, LF) vira LF
std::string QuebrasLF(std::string_view s);

bool ComecaCom(std::string_view s, std::string_view prefixo);
bool TerminaCom(std::string_view s, std::string_view sufixo);

}  // namespace quir
