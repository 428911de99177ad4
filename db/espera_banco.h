#pragma once
// Aviso da espera por um banco que ainda não abriu (em uso por outro programa), para quem mostra
// o progresso ao operador
#include <chrono>
#include <functional>

namespace quir {

// Chamado a cada segundo sem resposta da abertura, na linha de quem abre, com o tempo decorrido e
// o prazo ([Banco] PrazoConexao), e uma última vez com `fim` quando a espera acaba (aberto, erro
// ou prazo esgotado); nada é chamado quando a abertura responde em menos de um segundo
using TAvisoEsperaBanco = std::function<void(std::chrono::seconds decorrido, std::chrono::seconds prazo, bool fim)>;
void AvisarEsperaBanco(TAvisoEsperaBanco aviso);

}  // namespace quir
