#pragma once
// Verificação da estação, só de leitura: uma linha por conferência (banco, "PDV.INI", registro
// do caixa, SAT, impressora de extrato, código de ativação), cada uma com o que foi visto e, na
// reprovada, o que o técnico deve fazer. A linha de comando e a janela mostram a mesma lista.
#include <filesystem>
#include <string>
#include <vector>

namespace quir::verificacao {

struct TLinhaVerificacao {
    std::string nome;  // "SAT desbloqueado"
    bool passou = false;
    std::string detalhe;   // o que foi visto (CP1252)
    std::string conselho;  // só na reprovada: o que fazer (CP1252)
};

// Prazo da diferença entre o relógio do SAT e o da estação, e da última comunicação com a SEFAZ
inline constexpr double kMinutosRelogio = 5;
inline constexpr double kDiasSemComunicacao = 5;

// Confere a estação da pasta do programa ("PDV.INI", banco, equipamentos); nunca lança
std::vector<TLinhaVerificacao> VerificarEstacao();

// Todas passaram
bool EstacaoAprovada(const std::vector<TLinhaVerificacao>& linhas);

// Uma linha como o técnico a lê: "✓ nome: detalhe" e, na reprovada, o conselho na linha seguinte
// (UTF-8 para as marcas; o resto em CP1252)
std::string TextoLinha(const TLinhaVerificacao& linha);

}  // namespace quir::verificacao
