#pragma once
// Prazo do comando inteiro: uma chamada de biblioteca de equipamento não tem como ser
// interrompida, então o programa termina quando o prazo passa, depois de avisar.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quir::cli {

class TPrazoComando {
public:
    // `esgotado` roda noutra linha de execução e não volta (termina o programa)
    TPrazoComando(std::chrono::seconds prazo, std::function<void()> esgotado);
    ~TPrazoComando();
    TPrazoComando(const TPrazoComando&) = delete;
    TPrazoComando& operator=(const TPrazoComando&) = delete;

private:
    std::mutex trava_;
    std::condition_variable sinal_;
    bool concluido_ = false;
    std::thread vigia_;
};

}  // namespace quir::cli
